#include "devicemodel/operations/read/ReadOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kReadArrayControllerBootableStatus{
    "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", kKindRead, kFlagsAutomatic, "ReadArrayControllerBootableStatus"};
const OperationRow kReadArrayControllerInfo{
    "OPERATION_READ_ARRAY_CONTROLLER_INFO", kKindRead, kFlagsAutomaticAndBottomUp, ""};
const OperationRow kReadArrayInfo{"OPERATION_READ_ARRAY_INFO", kKindRead, kFlagsAutomaticAndBottomUp, ""};
const OperationRow kReadBMICCommand{"OPERATION_READ_BMIC_COMMAND", kKindWrite, kFlagsOnDemand, "ReadBMICCommandFilter"};
const OperationRow kReadDeviceLEDInfo{"OPERATION_READ_DEVICE_LED_INFO", kKindWrite, kFlagsAutomatic, ""};
const OperationRow kReadExpandRebuildInfo{
    "OPERATION_READ_EXPAND_REBUILD_INFO", kKindRead, kFlagsOnDemand, "ReadExpandRebuildInfoFilter"};
const OperationRow kReadExtendedInfo{
    "OPERATION_READ_EXTENDED_INFO", kKindRead, kFlagsAutomatic, "ReadExtendedInfoFilter"};
const OperationRow kReadLogicalDriveInfo{
    "OPERATION_READ_LOGICAL_DRIVE_INFO", kKindRead, kFlagsAutomaticAndBottomUp, ""};
const OperationRow kReadPhysicalDriveInfo{"OPERATION_READ_PHYSICAL_DRIVE_INFO", kKindRead, kFlagsAutomatic, ""};
const OperationRow kReadSCSICommand{"OPERATION_READ_SCSI_COMMAND", kKindWrite, kFlagsOnDemand, "ReadSCSICommandFilter"};

} // namespace Operations
