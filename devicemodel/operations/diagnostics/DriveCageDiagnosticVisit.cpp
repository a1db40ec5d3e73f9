// The diagnostic visit of a drive cage: the controller's bus parameters of
// the box the cage was reported under.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/structures/dumpers/BusParametersDump.h"

#include <cstdint>

namespace Operations {

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage& cage)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(cage, "ATTR_VALUE_TYPE_DRIVE_CAGE", result);
    // The second byte addresses the high half of the box number.
    const std::uint8_t high = cage.GetIdByte1();
    const std::uint8_t low = cage.GetIdByte0();
    DumpSenseBusParameters(*this, cage, root, &high, &low);
    return result;
}

} // namespace Operations
