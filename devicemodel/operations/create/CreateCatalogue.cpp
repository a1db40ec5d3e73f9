#include "devicemodel/operations/create/CreateOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kReadSEPConfigurationMode{
    "OPERATION_READ_SEP_CONFIGURATION_MODE", kKindRead, kFlagsOnDemand, "ReadSEPConfigurationModeFilter"};
const OperationRow kReadSEPZoning{"OPERATION_READ_SEP_ZONING", kKindRead, kFlagsOnDemand, "ReadSEPZoningFilter"};
const OperationRow kWriteAutoConfigureStorage{
    "OPERATION_WRITE_AUTO_CONFIGURE_STORAGE", kKindWrite, kFlagsAutomatic, "WriteAutoConfigureStorageFilter"};
const OperationRow kWriteClearConfiguration{
    "OPERATION_WRITE_CLEAR_CONFIGURATION", kKindWrite, kFlagsAutomatic, "DeleteableConfigurationFilter"};
const OperationRow kWriteConfigureUnassignedPhysicalDrive{"OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE",
    kKindWrite, kFlagsAutomatic, "FilterConfigureUnassignedPhysicalDrive"};
const OperationRow kWriteConfigureUnusedSpace{
    "OPERATION_WRITE_CONFIGURE_UNUSED_SPACE", kKindWrite, kFlagsAutomatic, "FilterWriteConfigureUnusedSpace"};
const OperationRow kWriteCreateArray{"OPERATION_WRITE_CREATE_ARRAY", kKindWrite, kFlagsAutomatic, "FilterCreateArray"};
const OperationRow kWriteCreateArrayAndR0{
    "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", kKindWrite, kFlagsAutomatic, "FilterCreateArray"};
const OperationRow kWriteCreateArrayClone{
    "OPERATION_WRITE_CLONE_ARRAY", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionRecoverPasswordFilter"};
const OperationRow kWriteCreateCachingArray{
    "OPERATION_WRITE_CREATE_CACHING_ARRAY", kKindWrite, kFlagsAutomatic, "WriteCreateCachingArrayFilter"};
const OperationRow kWriteCreateCachingLogicalDrive{"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
    kKindWrite, kFlagsAutomatic, "WriteCreateCachingLogicalDriveFilter"};
const OperationRow kWriteCreateLogicalDrive{
    "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", kKindWrite, kFlagsAutomatic, "FilterCreateLogicalDrive"};
const OperationRow kWriteDeleteSSDCaching{
    "OPERATION_WRITE_DELETE_SSD_CACHING", kKindWrite, kFlagsAutomatic, "WriteDeleteSSDCachingFilter"};
const OperationRow kWriteManageSSDCaching{
    "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", kKindWrite, kFlagsAutomatic, "WriteManageSSDCachingFilter"};
const OperationRow kWriteSetSpareMode{"OPERATION_WRITE_SET_SPARE_MODE", kKindWrite, kFlagsAutomatic, "SpareModeFilter"};
const OperationRow kWriteSetVolumeMixFlag{
    "OPERATION_WRITE_SET_VOLUME_MIX_FLAG", kKindWrite, kFlagsAutomatic, "VolumeVisibilityFilter"};
const OperationRow kWriteSetVolumeVisibility{
    "OPERATION_WRITE_SET_VOLUME_VISIBILITY", kKindWrite, kFlagsAutomatic, "VolumeVisibilityFilter"};

} // namespace Operations
