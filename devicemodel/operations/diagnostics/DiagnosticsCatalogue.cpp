#include "devicemodel/operations/diagnostics/DiagnosticsOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kReadConfigurationData{
    "OPERATION_READ_CONFIGURATION_DATA", kKindRead, kFlagsOnDemand, "ReadConfigurationDataFilter"};
const OperationRow kReadDeviceDiagnosticInfo{"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", kKindRead, kFlagsOnDemand, ""};

} // namespace Operations
