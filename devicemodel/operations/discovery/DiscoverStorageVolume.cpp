#include "devicemodel/operations/discovery/DiscoverStorageVolume.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DiskExtent.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/StorageVolume.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DiskGeometry.h"
#include "devicemodel/sysmod/DiskPartitions.h"

#include <cstdint>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;
namespace Field = SysMod::AddressField;

void SetText(Core::Device& device, const char* name, const std::string& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

void PublishGeometry(Core::Device& volume, const SysMod::DiskGeometry& geometry)
{
    struct Entry {
        int bit;
        const char* name;
        std::uint64_t value;
    };
    // The order in which the attributes are published.
    const Entry entries[] = {
        {1, "ATTR_NAME_BLOCK_SIZE", geometry.logicalBlockSize},
        {3, "ATTR_NAME_CYLINDERS", static_cast<std::uint64_t>(geometry.cylinders)},
        {4, "ATTR_NAME_HEADS", geometry.tracksPerCylinder},
        {5, "ATTR_NAME_SECTORS", geometry.sectorsPerTrack},
        {0, "ATTR_NAME_USEABLE_BLOCKS", geometry.blockCount},
        {2, "ATTR_NAME_NATIVE_BLOCK_SIZE", geometry.physicalBlockSize},
        {6, "ATTR_NAME_VOLUME_BUS_ID", geometry.pathId},
        {7, "ATTR_NAME_VOLUME_TARGET_ID", geometry.targetId},
        {8, "ATTR_NAME_VOLUME_LUN_ID", geometry.lun},
    };
    for (const Entry& entry : entries) {
        if ((geometry.validFlags >> entry.bit) & 1u)
            SetText(volume, entry.name, Common::UInt64ToString(entry.value));
    }
}

} // namespace

const char* VolumeBusTypeValue(const std::string& busTypeText)
{
    if (busTypeText == "RAID")
        return "ATTR_VALUE_VOLUME_BUS_TYPE_RAID";
    if (busTypeText == "SCSI" || busTypeText == "SCSIPT")
        return "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI";
    if (busTypeText == "ATA")
        return "ATTR_VALUE_VOLUME_BUS_TYPE_ATA";
    if (busTypeText == "NVME")
        return "ATTR_VALUE_VOLUME_BUS_TYPE_NVME";
    return "ATTR_VALUE_VOLUME_BUS_TYPE_OTHER";
}

Core::OperationReturn DiscoverAdapterVolumes(Core::DevicePublisher& publisher, Core::Device& adapter,
                                             const std::string& adapterAddress)
{
    const SysMod::AddressList disks = SysMod::GetAdapterDeviceAddresses(adapterAddress);
    for (auto it = disks.Begin(); it != disks.End(); ++it) {
        const std::string& address = *it;
        SysMod::DeviceAddressFields fields;
        SysMod::SplitDeviceAddress(address, fields);
        Core::DevicePtr volume(new Schema::StorageVolume(address, fields[Field::UniqueId], fields[Field::Model],
                                                         fields[Field::SerialNumber]));
        SetText(*volume, "ATTR_NAME_DRIVE_ACCESS_NAME", fields[Field::DiskPath]);
        SetText(*volume, "ATTR_NAME_VOLUME_DISK_ID", fields[Field::DeviceNumber]);
        SetText(*volume, "ATTR_NAME_VOLUME_BUS_TYPE", VolumeBusTypeValue(fields[Field::BusType]));
        SetText(*volume, "ATTR_NAME_VOLUME_IN_USE",
                fields[Field::InUse] == "YES" ? "ATTR_VALUE_VOLUME_IN_USE_TRUE" : "ATTR_VALUE_VOLUME_IN_USE_FALSE");
        SysMod::DiskGeometry geometry;
        if (SysMod::ReadDiskGeometry(address, geometry))
            PublishGeometry(*volume, geometry);
        AddChildToParent(publisher, adapter, volume);
    }
    return Core::OperationReturn();
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller)
{
    return DiscoverAdapterVolumes(*this, controller, controller.GetScsiAddress());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter)
{
    return DiscoverAdapterVolumes(*this, adapter, adapter.GetScsiAddress());
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume)
{
    SysMod::DiskExtentList partitions;
    SysMod::ListDiskPartitions(volume.GetScsiAddress(), partitions);
    for (auto it = partitions.Begin(); it != partitions.End(); ++it) {
        Core::DevicePtr extent(
            new Schema::DiskExtent(it->partitionNumber, it->startingSector, it->sectorCount, it->volumePaths));
        if (it->partitionStyle == "GPT") {
            SetText(*extent, "ATTR_NAME_DISK_EXTENT_GUID", it->partitionIdentifier);
            SetText(*extent, "ATTR_NAME_DISK_EXTENT_TYPE_GUID", it->partitionType);
        }
        static_cast<Core::DeviceSubscriber&>(volume).AddChild(extent);
    }
    return Core::OperationReturn();
}

} // namespace Operations
