#include "devicemodel/operations/settings/SettingsOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kSendATACommand{"OPERATION_SEND_ATA_COMMAND", kKindRead, kFlagsOnDemand, "SendATACommandFilter"};
const OperationRow kSendSMPCommand{"OPERATION_SEND_SMP_COMMAND", kKindRead, kFlagsOnDemand, "SendSMPCommandFilter"};
const OperationRow kWriteBMICCommand{
    "OPERATION_WRITE_BMIC_COMMAND", kKindWrite, kFlagsAutomatic, "WriteBMICCommandFilter"};
const OperationRow kWriteBusRescanType{"OPERATION_WRITE_BUS_RESCAN_TYPE", kKindWrite, kFlagsAutomatic, ""};
const OperationRow kWriteCacheSettings{
    "OPERATION_WRITE_CACHE_SETTINGS", kKindWrite, kFlagsAutomatic, "WriteCacheSettingsFilter"};
const OperationRow kWriteDeviceBlink{
    "OPERATION_WRITE_DEVICE_BLINK", kKindWrite, kFlagsAutomatic, "WriteDeviceBlinkFilter"};
const OperationRow kWriteSCSICommand{
    "OPERATION_WRITE_SCSI_COMMAND", kKindWrite, kFlagsAutomatic, "WriteSCSICommandFilter"};
const OperationRow kWriteSetCapabilityMask{
    "OPERATION_WRITE_SET_CAPABILITY_MASK", kKindWrite, kFlagsAutomatic, "WriteSetCapabilityMaskFilter"};
const OperationRow kWriteStorageReenumerate{
    "OPERATION_WRITE_REENUMERATE", kKindWrite, kFlagsAutomatic, "WriteStorageReenumerateFilter"};
const OperationRow kReadBMICData{"OPERATION_READ_BMIC_DATA", kKindWrite, kFlagsAutomatic, "ReadBMICDataFilter"};
const OperationRow kWriteClearControllerConfigBMIC{"OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC",
    kKindWrite, kFlagsAutomatic, "WriteClearControllerConfigBMICFilter"};
const OperationRow kWriteClearRIS{"OPERATION_WRITE_CLEAR_RIS", kKindWrite, kFlagsAutomatic, "WriteClearRISFilter"};
const OperationRow kWriteDisableOBDRMode{
    "OPERATION_WRITE_DISABLE_OBDR_MODE", kKindWrite, kFlagsAutomatic, "WriteDisableOBDRModeFilter"};
const OperationRow kWriteEnableErasedDrive{
    "OPERATION_WRITE_ENABLE_ERASED_DRIVE", kKindWrite, kFlagsAutomatic, "WriteEnableErasedDriveFilter"};
const OperationRow kWriteEnableOBDRMode{
    "OPERATION_WRITE_ENABLE_OBDR_MODE", kKindWrite, kFlagsAutomatic, "WriteEnableOBDRModeFilter"};
const OperationRow kWriteEraseDrive{
    "OPERATION_WRITE_ERASE_DRIVE", kKindWrite, kFlagsAutomatic, "WriteEraseDriveFilter"};
const OperationRow kWriteFlushDisableCache{
    "OPERATION_WRITE_FLUSH_DISABLE_CACHE", kKindWrite, kFlagsAutomatic, "FlushDisableCacheFilter"};
const OperationRow kWriteManageAdvancedControllerParameters{"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
    kKindWrite, kFlagsAutomatic, "WriteManageAdvancedControllerParametersFilter"};
const OperationRow kWriteManageArrayAccelerator{
    "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", kKindWrite, kFlagsAutomatic, "WriteManageArrayAcceleratorFilter"};
const OperationRow kWriteManageControllerParameters{"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
    kKindWrite, kFlagsAutomatic, "WriteManageControllerParametersFilter"};
const OperationRow kWriteModifyRIS{
    "OPERATION_WRITE_MODIFY_RIS", kKindWrite, kFlagsAutomatic, "WriteClearSmartTripInRISFilter"};
const OperationRow kWriteRedo{"OPERATION_WRITE_REDO", kKindWrite, kFlagsAutomatic, "WriteRedoFilter"};
const OperationRow kWriteSetBootController{
    "OPERATION_WRITE_SET_BOOT_CONTROLLER", kKindWrite, kFlagsAutomatic, "WriteSetBootControllerFilter"};
const OperationRow kWriteSetBootDevice{
    "OPERATION_WRITE_SET_BOOT_DEVICE", kKindWrite, kFlagsAutomatic, "WriteSetBootDeviceFilter"};
const OperationRow kWriteSetBootVolume{
    "OPERATION_WRITE_SET_BOOT_VOLUME", kKindWrite, kFlagsAutomatic, "WriteSetBootVolumeFilter"};
const OperationRow kWriteSetHBAMode{
    "OPERATION_WRITE_SET_HBA_MODE", kKindWrite, kFlagsAutomatic, "WriteSetHBAModeFilter"};
const OperationRow kWriteSetInjectFault{
    "OPERATION_WRITE_INJECT_FAULT", kKindWrite, kFlagsAutomatic, "WriteSetInjectFaultFilter"};
const OperationRow kWriteSetPortMode{
    "OPERATION_WRITE_SET_PORT_MODE", kKindWrite, kFlagsAutomatic, "WriteSetPortModeFilter"};
const OperationRow kWriteSetPowerMode{
    "OPERATION_WRITE_SET_POWER_MODE", kKindWrite, kFlagsAutomatic, "WriteSetPowerModeFilter"};
const OperationRow kWriteSetSEPConfigurationMode{
    "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE", kKindWrite, kFlagsAutomatic, "WriteSetSEPConfigurationModeFilter"};
const OperationRow kWriteSetSEPZoning{
    "OPERATION_WRITE_SET_SEP_ZONING", kKindWrite, kFlagsAutomatic, "WriteSetSEPZoningFilter"};
const OperationRow kWriteSetSplitReadCache{
    "OPERATION_WRITE_SET_SPLIT_READCACHE", kKindWrite, kFlagsAutomatic, "WriteSetGlobalEVsFilter"};
const OperationRow kWriteStopDriveErase{
    "OPERATION_WRITE_STOP_DRIVE_ERASE", kKindWrite, kFlagsAutomatic, "WriteStopDriveEraseFilter"};
const OperationRow kWriteUndo{"OPERATION_WRITE_UNDO", kKindWrite, kFlagsAutomatic, "WriteUndoFilter"};

} // namespace Operations
