#include "devicemodel/operations/maintenance/MaintenanceOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kReadDebugLog{"OPERATION_READ_DEBUG_LOG", kKindWrite, kFlagsOnDemand, "ReadDebugLogFilter"};
const OperationRow kReadPMSData{"OPERATION_READ_PMS_DATA", kKindWrite, kFlagsOnDemand, "ReadPMSDataFilter"};
const OperationRow kReadPhysicalDriveExtInfo{
    "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", kKindWrite, kFlagsAutomatic, "ReadPhysicalDriveExtInfoFilter"};
const OperationRow kReadSEPInfo{"OPERATION_READ_SEP_INFO", kKindWrite, kFlagsAutomatic, "ReadSEPInfoFilter"};
const OperationRow kReadSSDCacheStats{
    "OPERATION_READ_SSD_CACHE_STATS", kKindWrite, kFlagsOnDemand, "ReadSSDCacheStatsFilter"};
const OperationRow kWriteFailPhysicalDrive{"OPERATION_WRITE_FAIL_PHYSICAL_DRIVE", kKindWrite, kFlagsAutomatic, ""};
const OperationRow kWriteRecoverCacheModule{
    "OPERATION_WRITE_RECOVER_CACHE_MODULE", kKindWrite, kFlagsAutomatic, "WriteRecoverCacheModuleFilter"};
const OperationRow kWriteRefreshLogicalDrives{
    "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES", kKindWrite, kFlagsAutomatic, "WriteRefreshLogicalDrivesFilter"};
const OperationRow kWriteRescanPhysicalDrives{
    "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", kKindWrite, kFlagsAutomatic, "WriteRescanPhysicalDrivesFilter"};
const OperationRow kWriteSetPMSState{
    "OPERATION_WRITE_SET_PMS_STATE", kKindWrite, kFlagsAutomatic, "WriteSetPMSStateFilter"};
const OperationRow kWriteAlignLogicalDrives{
    "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", kKindWrite, kFlagsAutomatic, "WriteAlignLogicalDrivesFilter"};
const OperationRow kWriteDeleteArray{
    "OPERATION_WRITE_DELETE_ARRAY", kKindWrite, kFlagsAutomatic, "DeleteableArrayFilter"};
const OperationRow kWriteDeleteLogicalDrive{
    "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "FilterDeleteableLogicalDrive"};
const OperationRow kWriteExtendLogicalDrive{
    "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteExtendLogicalDriveFilter"};
const OperationRow kWriteManageLogicalDriveAcceleration{"OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION",
    kKindWrite, kFlagsAutomatic, "WriteManageLogicalDriveAccelerationFilter"};
const OperationRow kWriteMigrateLogicalDrive{
    "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteMigrateLogicalDriveFilter"};
const OperationRow kWriteMoveLogicalDrive{
    "OPERATION_WRITE_MOVE_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteMoveLogicalDriveFilter"};
const OperationRow kWriteReenableLogicalDrive{
    "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteReenableLogicalDriveFilter"};
const OperationRow kWriteRemoveArrayGaps{
    "OPERATION_WRITE_REMOVE_ARRAY_GAPS", kKindWrite, kFlagsAutomatic, "WriteRemoveGapsFilter"};
const OperationRow kWriteRenumberLogicalDrive{
    "OPERATION_WRITE_REORDER_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteRenumberLogicalDriveFilter"};
const OperationRow kWriteSetLogicalDriveName{
    "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME", kKindWrite, kFlagsAutomatic, "WriteSetLogicalDriveNameFilter"};

} // namespace Operations
