// The operating system's disks in the tree of the default simulated machine:
// storage volumes under the controllers and adapters, their extents, and
// the links to the logical drives and drives they are.
#include "devicemodel/operations/discovery/DiscoverStorageVolume.h"
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/DiskExtent.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/StorageVolume.h"

#include <map>

namespace DiscoveryTest {

namespace StorageVolumeTree {

constexpr const char* kVolume = "ATTR_VALUE_TYPE_STORAGE_VOLUME";
constexpr const char* kExtent = "ATTR_VALUE_TYPE_DISK_EXTENT";
constexpr const char* kHba = "ATTR_VALUE_TYPE_HBA";
constexpr const char* kHbaDrive = "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";
constexpr const char* kLink = "ASSOCIATION_STORAGE_VOLUME_DEVICE";

// Registers the device types and hangs on each parent type the discoveries that find its children:
// root to adapter, adapter to enclosure and drive, controller or adapter to volume, volume to
// extent. A test calls UseMachine first and BuildTree second, then reads the finished tree.
class VolumeTree : public ConfigurationTree {
protected:
    bool UsesControllerRead() const override { return true; }

    void SetUp() override
    {
        ConfigurationTree::SetUp();
        using namespace Operations;
        // A type registered here is registered before the first Add that hangs an operation on it;
        // kHba, for example, is in place before its enclosure, drive and volume discoveries
        // follow.
        Register<Schema::HostBusAdapter>(kHba);
        Register<Schema::NonOrrinArrayPhysicalDrive>(kHbaDrive);
        Register<Schema::StorageVolume>(kVolume);
        Register<Schema::DiskExtent>(kExtent);
        Add<DiscoverHostBusAdapter>("ATTR_VALUE_TYPE_MOD_ROOT");
        Add<DiscoverNonOrrinArrayPhysicalDrive>(kHba);
        // Drives behind an enclosure processor sit in its enclosure.
        Register<Schema::StorageEnclosure>("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        Add<DiscoverStorageEnclosure>(kHba);
        // The same drive discovery is hung on the adapter and on the enclosure, so a drive can
        // turn up at either level. Volume links have to reach both.
        Add<DiscoverNonOrrinArrayPhysicalDrive>("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        Add<ReadLogicalDriveInfo>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Add<DiscoverStorageVolume>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverStorageVolume>(kHba);
        Add<DiscoverDiskExtent>(kVolume);
        // The association is an operation of the volume, not of the drive. It starts from one
        // volume and looks for the device behind it, so it needs the drives to be in the tree.
        Add<AssociationStorageVolumeDevice>(kVolume);
    }

    // Searches the adapters directly under the root and gives an empty pointer when none has the
    // identifier, so callers assert on the result before they use it.
    Core::DevicePtr Adapter(const std::string& uniqueId) const
    {
        for (const Core::DevicePtr& child : Children(root_, kHba)) {
            if (child->GetUniqueId() == uniqueId)
                return child;
        }
        return Core::DevicePtr();
    }

    // Gives the first device of the link. A missing association and one without devices both come
    // back as an empty pointer, and further devices are not looked at, so this does not prove that
    // a link has one member.
    static Core::DevicePtr LinkedDevice(const Core::DevicePtr& device)
    {
        Core::DeviceAssociationPtr link = device->GetAssociation(kLink);
        if (!link || link->DevicesBegin() == link->DevicesEnd())
            return Core::DevicePtr();
        return *link->DevicesBegin();
    }
};

TEST_F(VolumeTree, LogicalDrivesShownToTheSystemAreLinkedBothWays)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    const auto volumes = Children(controller, kVolume);
    // Without this check a controller with no volumes would pass, because the loop below would not
    // run.
    ASSERT_FALSE(volumes.empty());
    for (const Core::DevicePtr& volume : volumes) {
        SCOPED_TRACE(volume->GetUniqueId());
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_VOLUME_BUS_TYPE"), "ATTR_VALUE_VOLUME_BUS_TYPE_RAID");
        // The access name is the Windows device path with the disk number appended: disk 14 reads
        // \\.\PhysicalDrive14 once the escapes are resolved.
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME"),
                  "\\\\.\\PhysicalDrive" + volume->GetValueFor("ATTR_NAME_VOLUME_DISK_ID"));
        const Core::DevicePtr logicalDrive = LinkedDevice(volume);
        // Both lookups below go through this pointer, so a missing link has to end the test here.
        ASSERT_TRUE(logicalDrive);
        EXPECT_EQ(logicalDrive->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        EXPECT_EQ(logicalDrive->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"),
                  volume->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"));
        const Core::DevicePtr back = LinkedDevice(logicalDrive);
        // Compares addresses, not identifiers: the way back must lead to the very object the loop
        // started from.
        EXPECT_EQ(back.get(), volume.get());
    }
}

TEST_F(VolumeTree, ABootDiskBehindAnAdapterHasItsGeometryAndPartitions)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr adapter = Adapter("HBA:0_23_0");
    ASSERT_TRUE(adapter);
    const auto volumes = Children(adapter, kVolume);
    // The exact count also guards the access to the first element below.
    ASSERT_EQ(volumes.size(), 1u);
    const Core::DevicePtr& volume = volumes[0];
    // The sizes fit together: 503316480 blocks of 512 bytes are 257698037760 bytes, which is 240
    // GiB.
    const AttributeTexts expected = {
        {"ATTR_NAME_DRIVE_ACCESS_NAME", "\\\\.\\PhysicalDrive14"},
        {"ATTR_NAME_VOLUME_DISK_ID", "14"},
        {"ATTR_NAME_VOLUME_BUS_TYPE", "ATTR_VALUE_VOLUME_BUS_TYPE_ATA"},
        {"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"},
        {"ATTR_NAME_BLOCK_SIZE", "512"},
        {"ATTR_NAME_USEABLE_BLOCKS", "503316480"},
        {"ATTR_NAME_VOLUME_SERIAL_NUMBER", "OSA1E9F0002"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(volume->GetValueFor(name), value) << name;
    // The system's reserved partition (number 2) is left out; GPT extents
    // carry their GUIDs, unmounted ones read "Offline".
    std::vector<std::string> extents;
    for (const Core::DevicePtr& extent : Children(volume, kExtent)) {
        // One line per extent, made of number, offset and mount point. Read as 512-byte blocks,
        // offset 2048 lies 1 MiB into the disk, and the last offset, 419670016, is below the
        // 503316480 useable blocks.
        extents.push_back(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER") + " " +
                          extent->GetValueFor("ATTR_NAME_DISK_EXTENT_OFFSET") + " " +
                          extent->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"));
        // 32 characters are the 16 bytes of a GUID in hexadecimal, without dashes or braces.
        EXPECT_EQ(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_GUID").size(), 32u);
        EXPECT_EQ(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_TYPE_GUID").size(), 32u);
    }
    // Comparing whole vectors checks count and order as well as the texts; an extent for partition
    // 2 would show up as a wrong second element.
    EXPECT_EQ(extents, (std::vector<std::string>{"1 2048 Offline", "3 239616 C:\\", "4 419670016 Offline"}));
    const Core::DevicePtr drive = LinkedDevice(volume);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_TYPE"), kHbaDrive);
}

TEST_F(VolumeTree, DrivesBehindAdaptersAreVolumesLinkedBothWays)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    // Bus type -> volumes, over every adapter that is not an array controller.
    std::map<std::string, int> volumes;
    for (const Core::DevicePtr& adapter : Children(root_, kHba)) {
        for (const Core::DevicePtr& volume : Children(adapter, kVolume)) {
            SCOPED_TRACE(volume->GetUniqueId());
            // A bus type not met before starts at zero. The three SATA drives and the boot disk
            // share the ATA count, which makes 4, and the total over the adapters is 4 + 4 + 1 =
            // 9.
            ++volumes[volume->GetValueFor("ATTR_NAME_VOLUME_BUS_TYPE")];
            // ATA and NVMe volumes are counted and then skipped; the link in both directions is
            // checked for SCSI volumes.
            if (volume->GetValueFor("ATTR_NAME_VOLUME_BUS_TYPE") != "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI")
                continue;
            const Core::DevicePtr drive = LinkedDevice(volume);
            ASSERT_TRUE(drive);
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_TYPE"), kHbaDrive);
            EXPECT_EQ(LinkedDevice(drive).get(), volume.get());
        }
    }
    // hba1: four SAS drives and three SATA drives; the boot disk; the NVMe drive.
    EXPECT_EQ(volumes, (std::map<std::string, int>{{"ATTR_VALUE_VOLUME_BUS_TYPE_SCSI", 4},
                                                   {"ATTR_VALUE_VOLUME_BUS_TYPE_ATA", 4},
                                                   {"ATTR_VALUE_VOLUME_BUS_TYPE_NVME", 1}}));
}

TEST_F(VolumeTree, ASecondReenumerationKeepsTheVolumesAndExtents)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr adapter = Adapter("HBA:0_23_0");
    ASSERT_TRUE(adapter);
    const auto before = Children(adapter, kVolume);
    Reenumerate();
    const auto after = Children(adapter, kVolume);
    ASSERT_EQ(after.size(), before.size());
    // The pointers taken before the second pass are still held, so an equal address means the
    // volume was kept and not built anew.
    EXPECT_EQ(after[0].get(), before[0].get());
    // Still the three extents of the first pass: a discovery that added its findings again would
    // give six.
    EXPECT_EQ(Children(after[0], kExtent).size(), 3u);
}

} // namespace StorageVolumeTree

} // namespace DiscoveryTest
