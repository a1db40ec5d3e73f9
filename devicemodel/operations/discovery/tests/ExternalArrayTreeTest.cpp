// External array controllers, remote volumes, the operating system's disks
// of HBA-mode drives, and the links between them and to ports, on the
// simulated default and large machines.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/schema/DiskExtent.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/StorageVolume.h"
#include "platform/sim/FaultInjector.h"

#include <algorithm>
#include <string>
#include <vector>

namespace DiscoveryTest {

namespace ExternalArrays {

using Texts = std::vector<std::string>;

constexpr const char* kExternal = "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER";
constexpr const char* kRemote = "ATTR_VALUE_TYPE_REMOTE_VOLUME";
constexpr const char* kVolume = "ATTR_VALUE_TYPE_STORAGE_VOLUME";
constexpr const char* kExtent = "ATTR_VALUE_TYPE_DISK_EXTENT";
constexpr const char* kPort = "ATTR_VALUE_TYPE_PORT";
constexpr const char* kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kEnclosure = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
constexpr const char* kCage = "ATTR_VALUE_TYPE_DRIVE_CAGE";
constexpr const char* kVolumeLink = "ASSOCIATION_STORAGE_VOLUME_DEVICE";
constexpr const char* kRemoteLink = "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER";
constexpr const char* kPortLink = "ASSOCIATION_PORT_DEVICE";

class ExternalArrayTree : public ConfigurationTree {
protected:
    bool UsesControllerRead() const override { return true; }

    void SetUp() override
    {
        ConfigurationTree::SetUp();
        using namespace Operations;
        Register<Schema::ExternalArrayController>(kExternal);
        Register<Schema::RemoteVolume>(kRemote);
        Register<Schema::StorageVolume>(kVolume);
        Register<Schema::DiskExtent>(kExtent);
        Register<Schema::Port>(kPort);
        Register<Schema::StorageEnclosure>(kEnclosure);
        Register<Schema::DriveCage>(kCage);
        Add<DiscoverPorts>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverDriveCage>(kEnclosure);
        Add<DiscoverPhysicalDrive>(kCage);
        Add<ReadLogicalDriveInfo>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Add<DiscoverExternalArrayController>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverRemoteVolumes>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverStorageVolume>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverDiskExtent>(kVolume);
        Add<ReadPhysicalDriveInfo>(kDrive);
        Add<AssociationStorageVolumeDevice>(kVolume);
        Add<AssociationRemoteVolumeExternalController>(kRemote);
        Add<AssociationPortDevice>(kPort);
    }

    // The short name of a device, remote volumes by number and ports by name.
    static std::string Name(const Core::DevicePtr& device)
    {
        const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
        if (type == kRemote)
            return "RV" + device->GetValueFor("ATTR_NAME_VOLUME_NUMBER");
        if (type == kPort)
            return device->GetValueFor("ATTR_NAME_PORT_NAME");
        return ShortName(*device);
    }

    static Texts LinkNames(const Core::DevicePtr& device, const char* association)
    {
        Texts names;
        if (Core::DeviceAssociationPtr found = device->GetAssociation(association)) {
            for (auto it = found->DevicesBegin(); it != found->DevicesEnd(); ++it)
                names.push_back(Name(*it));
        }
        return names;
    }

    // "<what the volume is linked to>" for each storage volume of the controller.
    static Texts VolumeLinks(const Core::DevicePtr& controller)
    {
        Texts links;
        for (const Core::DevicePtr& volume : Children(controller, kVolume)) {
            const Texts linked = LinkNames(volume, kVolumeLink);
            links.push_back(linked.size() == 1 ? linked[0] : std::to_string(linked.size()) + " links");
        }
        return links;
    }

    // The controller's drives, in their cages or right under it.
    static std::vector<Core::DevicePtr> Drives(const Core::DevicePtr& controller)
    {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kDrive));
        Core::DeviceList found;
        finder.Find(found, Core::DeviceFinder::Subtree);
        return std::vector<Core::DevicePtr>(found.begin(), found.end());
    }

    static Core::DevicePtr Drive(const Core::DevicePtr& controller, const std::string& number)
    {
        for (const Core::DevicePtr& drive : Drives(controller)) {
            if (drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER") == number)
                return drive;
        }
        return Core::DevicePtr();
    }
};

TEST_F(ExternalArrayTree, TheExternalControllerBehindSlotTwoAndItsRemoteVolumes)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr controller = Controller("2");
    ASSERT_TRUE(controller);
    const auto externals = Children(controller, kExternal);
    ASSERT_EQ(externals.size(), 1u);
    const Core::DevicePtr& external = externals[0];
    const AttributeTexts expected = {
        {"ATTR_NAME_VENDOR_ID", "ORRIN   "},
        {"ATTR_NAME_PRODUCT_ID", "OR-EXT-ARRAY12  "},
        {"ATTR_NAME_FIRMWARE_REVISION", "3.20"},
        {"ATTR_NAME_CONTROLLER_PORT", "2E"},
        {"ATTR_NAME_ACTIVE_PORT", "2E"},
        {"ATTR_NAME_TBM_ADDRESS", "10.20.30.41"},
        {"ATTR_NAME_ENCLOSURE_ADDRESS", "5F3A1C00004A0301"},
        {"ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX", "3"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(external->GetValueFor(name), value) << name;
    EXPECT_EQ(external->GetUniqueId(), controller->GetUniqueId() + ",EAC:160");

    // Both remote volumes, the one hidden from this host too, belong to it.
    const auto remotes = Children(controller, kRemote);
    ASSERT_EQ(remotes.size(), 2u);
    EXPECT_EQ(remotes[0]->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"), "600F3A10EA010000000000A000000000");
    EXPECT_EQ(remotes[1]->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"), "600F3A10EA010000000000A000000001");
    for (const Core::DevicePtr& remote : remotes) {
        EXPECT_EQ(remote->GetValueFor("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX"), "3");
        EXPECT_EQ(LinkNames(remote, kRemoteLink), Texts{kExternal});
    }
    EXPECT_EQ(LinkNames(external, kRemoteLink), (Texts{"RV0", "RV1"}));

    // The shown one is a disk of slot 2 with its mounted partition.
    const auto volumes = Children(controller, kVolume);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0]->GetValueFor("ATTR_NAME_VOLUME_BUS_TYPE"), "ATTR_VALUE_VOLUME_BUS_TYPE_RAID");
    EXPECT_EQ(volumes[0]->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"), "600F3A10EA010000000000A000000000");
    EXPECT_EQ(LinkNames(volumes[0], kVolumeLink), Texts{"RV0"});
    EXPECT_EQ(LinkNames(remotes[0], kVolumeLink), Texts{kVolume});
    EXPECT_TRUE(LinkNames(remotes[1], kVolumeLink).empty());
    const auto extents = Children(volumes[0], kExtent);
    ASSERT_EQ(extents.size(), 1u);
    EXPECT_EQ(extents[0]->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), "R:\\");
}

TEST_F(ExternalArrayTree, PortsTakeTheirDrivesByNameOrByConnectionNumber)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    // Drive attributes come from the read, which runs after the links: the
    // second pass links what the first one read.
    Reenumerate();
    // Slot 1 is not mixed-mode capable: by the port name the drive reports.
    const Core::DevicePtr slot1 = Controller("1");
    ASSERT_TRUE(slot1);
    EXPECT_EQ(slot1->GetValueFor("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"), "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE");
    const auto drives = Drives(slot1);
    ASSERT_EQ(drives.size(), 14u);
    for (const Core::DevicePtr& drive : drives) {
        SCOPED_TRACE(ShortName(*drive));
        EXPECT_EQ(LinkNames(drive, kPortLink), Texts{drive->GetValueFor("ATTR_NAME_PORT")});
    }

    // Slot 2 is: by the connection numbers of every port that reaches the
    // drive. Box 2 hangs on 2E with a second path through 1I.
    const Core::DevicePtr slot2 = Controller("2");
    ASSERT_TRUE(slot2);
    EXPECT_EQ(slot2->GetValueFor("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"), "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    auto sorted = [](Texts texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    EXPECT_EQ(sorted(LinkNames(Child(slot2, kPort, "ATTR_NAME_PORT_NAME", "1I"), kPortLink)),
              (Texts{"PD0", "PD1", "PD140", "PD141", "PD2", "PD3"}));
    // The external controller behind 2E is no drive of it.
    EXPECT_EQ(sorted(LinkNames(Child(slot2, kPort, "ATTR_NAME_PORT_NAME", "2E"), kPortLink)),
              (Texts{"PD140", "PD141"}));
    EXPECT_EQ(sorted(LinkNames(Drive(slot2, "140"), kPortLink)), (Texts{"1I", "2E"}));
}

TEST_F(ExternalArrayTree, LargeMachineVolumesOfHbaAndMixedModeControllers)
{
    UseMachine(LargeMachinePath());
    BuildTree();
    Reenumerate();
    // In HBA mode every drive is a disk; in mixed mode the drives of the
    // HBA-mode port, and the logical drive.
    EXPECT_EQ(VolumeLinks(Controller("4")), (Texts{"PD0", "PD1"}));
    EXPECT_EQ(VolumeLinks(Controller("9")), (Texts{"LD0", "PD0", "PD1"}));
    EXPECT_EQ(LinkNames(Drive(Controller("9"), "0"), kVolumeLink), Texts{kVolume});

    // Three NAA designators: the third is the enclosure address.
    const auto externals = Children(Controller("16"), kExternal);
    ASSERT_EQ(externals.size(), 1u);
    EXPECT_EQ(externals[0]->GetValueFor("ATTR_NAME_ENCLOSURE_ADDRESS"), "5F3A1C0000500002");
    EXPECT_EQ(externals[0]->GetValueFor("ATTR_NAME_TBM_ADDRESS"), "10.0.0.7");
    EXPECT_EQ(VolumeLinks(Controller("16")), Texts{"RV0"});
}

TEST_F(ExternalArrayTree, AFailedIdentifyLinksNoDriveToAMixedModePort)
{
    UseMachine(LargeMachinePath());
    BuildTree();
    const Core::DevicePtr controller = Controller("9");
    ASSERT_TRUE(controller);
    const Core::DevicePtr port = Child(controller, kPort, "ATTR_NAME_PORT_NAME", "1I");
    const Core::DevicePtr drive = Drive(controller, "0");
    ASSERT_TRUE(port && drive);
    EXPECT_TRUE(Operations::PortDevicePredicate(controller).test(port, drive));

    // Without its connectors the drive would match the port of connection 0.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x15, "mixedports"), Sim::Fault::CommandStatus(4, -1));
    Interface::SysMod::ResetCommandCacheForTests();
    Operations::PortDevicePredicate predicate(controller);
    for (const Core::DevicePtr& each : Children(controller, kPort)) {
        SCOPED_TRACE(each->GetValueFor("ATTR_NAME_PORT_NAME"));
        for (const Core::DevicePtr& candidate : Drives(controller))
            EXPECT_FALSE(predicate.test(each, candidate)) << ShortName(*candidate);
    }
}

} // namespace ExternalArrays

} // namespace DiscoveryTest
