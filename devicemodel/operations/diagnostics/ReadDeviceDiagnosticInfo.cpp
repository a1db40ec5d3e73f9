#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"

#include "devicemodel/structures/TypeProxy.h"

namespace Operations {

ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo()
{
    // Registers once per process; later calls find the table filled.
    RegisterStandardTypeProxies();
}

} // namespace Operations
