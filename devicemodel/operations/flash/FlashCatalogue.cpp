#include "devicemodel/operations/flash/FlashOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kPhysicalDriveWriteDeferredUpdate{
    "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE", kKindWrite, kFlagsAutomatic, "PhysicalDriveWriteDeferredUpdateFilter"};
const OperationRow kReadNVRAM{"OPERATION_READ_NVRAM", kKindWrite, kFlagsAutomatic, "ReadNVRAMFilter"};
const OperationRow kSenseDeferredUpdate{
    "OPERATION_SENSE_DEFERRED_UPDATE_STATUS", kKindRead, kFlagsAutomatic, "SenseDeferredUpdateFilter"};
const OperationRow kWriteBackgroundActivity{
    "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE", kKindWrite, kFlagsAutomatic, "WriteBackgroundActivityFilter"};
const OperationRow kWriteFlashArrayControllerFirmware{"OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE",
    kKindWrite, kFlagsAutomatic, "WriteFlashArrayControllerFirmwareFilter"};
const OperationRow kWriteFlashBackplanePIC{
    "OPERATION_WRITE_FLASH_BACKPLANE_PIC", kKindWrite, kFlagsAutomatic, "WriteFlashBackplanePICFilter"};
const OperationRow kWriteFlashDriveOrrinCarrier{
    "OPERATION_WRITE_FLASH_DRIVE_ORRIN_CARRIER", kKindWrite, kFlagsAutomatic, "WriteFlashDriveOrrinCarrierFilter"};
const OperationRow kWriteFlashFBWC{"OPERATION_WRITE_FLASH_FBWC", kKindWrite, kFlagsAutomatic, "WriteFlashFBWCFilter"};
const OperationRow kWriteFlashNVRAM{
    "OPERATION_WRITE_FLASH_NVRAM", kKindWrite, kFlagsAutomatic, "WriteFlashNVRAMFilter"};
const OperationRow kWriteFlashPhysicalDrive{
    "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE", kKindWrite, kFlagsAutomatic, "WriteFlashPhysicalDriveFilter"};
const OperationRow kWriteFlashSEPFirmware{
    "OPERATION_WRITE_FLASH_SEP_FIRMWARE", kKindWrite, kFlagsAutomatic, "WriteFlashSEPFirmwareFilter"};
const OperationRow kWriteFlashSESFirmware{
    "OPERATION_WRITE_FLASH_SES_FIRMWARE", kKindWrite, kFlagsAutomatic, "WriteFlashSESFirmwareFilter"};
const OperationRow kWriteFlashTapeDrive{
    "OPERATION_WRITE_FLASH_TAPE_DRIVE", kKindWrite, kFlagsAutomatic, "WriteFlashTapeDriveFilter"};
const OperationRow kWriteResetSEP{"OPERATION_WRITE_RESET_SEP", kKindWrite, kFlagsAutomatic, "WriteResetSEPFilter"};
const OperationRow kWriteSoftResetArrayController{
    "OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER", kKindWrite, kFlagsAutomatic, ""};
const OperationRow kWriteToggleActiveRomImage{
    "OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE", kKindWrite, kFlagsAutomatic, "WriteToggleActiveRomImageFilter"};

} // namespace Operations
