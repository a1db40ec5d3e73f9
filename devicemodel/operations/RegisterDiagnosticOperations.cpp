#include "devicemodel/operations/Registration.h"

#include "devicemodel/operations/diagnostics/DiagnosticsOperations.h"
#include "devicemodel/operations/maintenance/MaintenanceOperations.h"

namespace Operations {

namespace {

const RegistrationRow kDiagnosticOperationRows[] = {
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteRefreshLogicalDrives>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadConfigurationData>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadPMSData>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteRescanPhysicalDrives>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadDebugLog>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteRecoverCacheModule>, false},
    {"ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetPMSState>, false},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_EXPANDER", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadSSDCacheStats>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteFailPhysicalDrive>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadPhysicalDriveExtInfo>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<ReadPhysicalDriveExtInfo>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<ReadSEPInfo>, false},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_HBA", NewCreator<ReadDeviceDiagnosticInfo>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<ReadDeviceDiagnosticInfo>, false},
};

} // namespace

std::span<const RegistrationRow> DiagnosticOperationRows()
{
    return kDiagnosticOperationRows;
}

void RegisterDiagnosticOperations()
{
    bool& registered = GetRegistrationFlags().diagnosticOperations;
    if (registered)
        return;
    registered = true;

    RegisterRows(kDiagnosticOperationRows);
}

} // namespace Operations
