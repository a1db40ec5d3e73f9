#include "devicemodel/operations/Registration.h"

#include "devicemodel/operations/create/CreateOperations.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/maintenance/MaintenanceOperations.h"
#include "devicemodel/operations/settings/SettingsOperations.h"
#include "devicemodel/operations/transform/TransformOperations.h"

namespace Operations {

namespace {

// Grouped by device type; nothing runs by itself, so the order has no effect
// on what devices have.
const RegistrationRow kConfigurationOperationRows[] = {
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteAutoConfigureStorage>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteClearConfiguration>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteClearControllerConfigBMIC>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteConfigureUnassignedPhysicalDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArrayAndR0>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArrayClone>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateCachingArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteManageAdvancedControllerParameters>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteManageArrayAccelerator>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteManageControllerParameters>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetBootVolume>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetBootController>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetHBAMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetSplitReadCache>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionManageUser>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionResetRoles>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionFirmwareLock>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionPasswords>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionModeKeyName>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionModeMixedVols>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionModeKeyManager>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionModeEnable>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionOneButtonSetup>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionReturnToFactory>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionLogin>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionLogout>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionKEK>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionRekey>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionRecoveryParams>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionRecoverPassword>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionSetServerName>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionRescanKeys>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionBootPassword>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionEnableBootPassword>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionRemoveBootPassword>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionUnlockVolumes>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionLocalKEKCache>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionForeignLocalKeyImport>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetEncryptionControllerPasswordSkip>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetPowerMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetPortMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetInjectFault>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteClearRIS>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadBMICData>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteUndo>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteRedo>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSetSpareMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteEraseDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteFlushDisableCache>, false},
    {"ATTR_VALUE_TYPE_PORT", NewCreator<WriteSetPortMode>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteSetBootVolume>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteSetBootDevice>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteSetEncryptionModeServer>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteClearEncryptionModeServer>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteDisableOBDRMode>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteEnableOBDRMode>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteConfigureUnusedSpace>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateCachingLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteRemoveArrayGaps>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteAlignLogicalDrives>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteDeleteArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteEraseDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteExpandArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteJoinArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteManageSpareDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteMirrorArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteReplaceArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteMoveArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteHealArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteDeleteArrayDrive>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteShrinkArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSplitArray>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSetVolumeVisibility>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateSplitMirrorBackup>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteManageSplitMirrorBackup>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteManageLogicalDriveAcceleration>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSetEncryptionRekey>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteManageDataDrives>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSetEncryptionEncode>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSetEncryptionDisableOnUnit>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteSetEncryptionDriveOptions>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteCreateCachingLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteEnableErasedDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteEraseDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteExtendLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteMigrateLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteMoveLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteReenableLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteRenumberLogicalDrive>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetLogicalDriveName>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteStopDriveErase>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetVolumeVisibility>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetVolumeMixFlag>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteManageSSDCaching>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteSSDCaching>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionRekey>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionEncode>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionDisableOnUnit>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionCryptoErase>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionDriveOptions>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSetEncryptionVolatileKey>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSetEncryptionVolatileKey>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSetEncryptionDriveOptions>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteClearRIS>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteClearControllerConfigBMIC>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteEnableErasedDrive>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteEraseDrive>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteStopDriveErase>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteModifyRIS>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSetEncryptionRekey>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSetEncryptionEncode>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSetEncryptionDisableOnUnit>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<ReadSEPConfigurationMode>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteSetSEPConfigurationMode>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<ReadSEPZoning>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteSetSEPZoning>, false},
};

} // namespace

std::span<const RegistrationRow> ConfigurationOperationRows()
{
    return kConfigurationOperationRows;
}

void RegisterConfigurationOperations()
{
    bool& registered = GetRegistrationFlags().configurationOperations;
    if (registered)
        return;
    registered = true;

    RegisterRows(kConfigurationOperationRows);
}

} // namespace Operations
