#include "devicemodel/operations/Registration.h"

#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/ReadOperations.h"
#include "devicemodel/operations/settings/SettingsOperations.h"

namespace Operations {

namespace {

// Rows that run by themselves come first in their class's list, in this
// order; the others wait for a front end to enable them.
const RegistrationRow kDeviceOperationRows[] = {
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<DiscoverArrayController>, true},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<DiscoverHostBusAdapter>, true},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteAllowedControllerDiscovery>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteBusRescanType>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteSetCapabilityMask>, false},
    {"ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<WriteCacheSettings>, false},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<ReadArrayInfo>, true},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<DiscoverLogicalDrive>, true},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<AssociationArrayPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadArrayControllerInfo>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadArrayControllerBootableStatus>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPorts>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverArray>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverStorageEnclosure>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverExpander>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverSEP>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverTapeDrive>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverExternalArrayController>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverRemoteVolumes>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverStorageVolume>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<AssociationArrayControllerPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadDeviceLEDInfo>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadBMICCommand>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCacheSettings>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteBMICCommand>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteStorageReenumerate>, false},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<DiscoverPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<DiscoverTapeDrive>, true},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_EXPANDER", NewCreator<DiscoverPhy>, false},
    {"ATTR_VALUE_TYPE_EXPANDER", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_EXPANDER", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadLogicalDriveInfo>, true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadExpandRebuildInfo>, true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<DiscoverMirrorGroup>, true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<DiscoverParityGroup>, true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_MIRROR_GROUP", NewCreator<AssociationMirrorGroupPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_PARITY_GROUP", NewCreator<AssociationParityGroupPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadPhysicalDriveInfo>, true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<AssociationPhysicalDrivePhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<DiscoverPhy>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadExtendedInfo>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<SendATACommand>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<ReadExtendedInfo>, true},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<SendATACommand>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_PORT", NewCreator<AssociationPortDevice>, true},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<DiscoverPhy>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<ReadSCSICommand>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteSCSICommand>, false},
    {"ATTR_VALUE_TYPE_EXPANDER", NewCreator<SendSMPCommand>, false},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverDriveCage>, true},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverNonOrrinArrayPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverExpander>, false},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverSEP>, false},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<WriteDeviceBlink>, false},
    {"ATTR_VALUE_TYPE_HBA", NewCreator<DiscoverStorageEnclosure>, true},
    {"ATTR_VALUE_TYPE_HBA", NewCreator<DiscoverNonOrrinArrayPhysicalDrive>, true},
    {"ATTR_VALUE_TYPE_HBA", NewCreator<DiscoverStorageVolume>, true},
    {"ATTR_VALUE_TYPE_STORAGE_VOLUME", NewCreator<AssociationStorageVolumeDevice>, true},
    {"ATTR_VALUE_TYPE_STORAGE_VOLUME", NewCreator<DiscoverDiskExtent>, true},
    {"ATTR_VALUE_TYPE_REMOTE_VOLUME", NewCreator<AssociationRemoteVolumeExternalController>, true},
};

} // namespace

std::span<const RegistrationRow> DeviceOperationRows()
{
    return kDeviceOperationRows;
}

void RegisterDeviceOperations()
{
    bool& registered = GetRegistrationFlags().deviceOperations;
    if (registered)
        return;
    registered = true;

    RegisterRows(kDeviceOperationRows);
    RegisterIllegalRequestStatus(0x24, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB");
    RegisterIllegalRequestStatus(0x26, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST");
}

} // namespace Operations
