// Storage volumes linked to what backs them, remote volumes to their
// external controllers and ports to their drives, on small hand-built trees.
#include "devicemodel/operations/discovery/VolumeAssociations.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/discovery/DiscoverStorageVolume.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/schema/StorageVolume.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace DiscoveryTest {

namespace VolumeAssociations {

using Texts = std::set<std::string>;

// Stores the value as text. Where a test needs a number in the attribute it calls SetAttribute
// itself.
inline void Set(const Core::DevicePtr& device, const char* name, const std::string& value)
{
    device->SetAttribute(Core::NamedAttribute(name, value));
}

// Collects the identifiers at the other end of a link. A device without the association gives an
// empty set, and comparing with a whole set also catches links too many.
inline Texts Linked(const Core::DevicePtr& device, const char* association)
{
    Texts ids;
    if (Core::DeviceAssociationPtr found = device->GetAssociation(association)) {
        for (auto it = found->DevicesBegin(); it != found->DevicesEnd(); ++it)
            ids.insert((*it)->GetUniqueId());
    }
    return ids;
}

// A root with one controller that holds a logical drive, a physical drive and a remote volume.
// Tests add the volume or port in question and run the association on it directly, without
// registering anything.
class VolumeLinks : public testing::Test {
protected:
    void SetUp() override
    {
        // Devices find their parents only inside a rooted tree.
        root->AddChild(controller);
        Set(controller, "ATTR_NAME_SLOT", "1");
        // The logical drive answers to 600A and the remote volume to 600R, so a volume's
        // identifier alone decides which of the two it can match.
        Set(logicalDrive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600A");
        // The blanks around model and serial number are deliberate: the volumes in the tests carry
        // the bare texts, so a comparison without trimming would miss.
        Set(drive, "ATTR_NAME_DRIVE_MODEL", "  ORRIN OHS4000G  ");
        Set(drive, "ATTR_NAME_SERIAL_NUMBER", " OHD0001 ");
        Set(drive, "ATTR_NAME_WWID", "5F3A0001");
        Set(remote, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600R");
        for (const Core::DevicePtr& child : {logicalDrive, drive, remote})
            controller->AddChild(child);
    }

    // Puts the volume under the controller, because the association finds its candidates through
    // the volume's parent. The volume is returned so that a test can check the way back or remove
    // it again.
    Core::DevicePtr Volume(const std::string& identifier, const std::string& model, const std::string& serial)
    {
        Core::DevicePtr volume(new Schema::StorageVolume("", identifier, model, serial));
        controller->AddChild(volume);
        return volume;
    }

    // Runs the association on one volume and returns what that volume is now linked to; the link
    // seen from the other device has to be checked separately with Linked.
    Texts Associate(const Core::DevicePtr& volume)
    {
        Operations::AssociationStorageVolumeDevice operation;
        EXPECT_TRUE(operation.visit(*volume).IsSuccess());
        return Linked(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE");
    }

    // These are built anew for each test, since the test framework makes a fixture object per
    // test; links and attributes do not carry over.
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller{new Schema::ArrayController("a", 32, 128, "K1")};
    Core::DevicePtr logicalDrive{new Schema::LogicalDrive(0, "")};
    Core::DevicePtr drive{new Schema::PhysicalDrive("", 4, 0)};
    Core::DevicePtr remote{new Schema::RemoteVolume()};
};

TEST(StorageVolumeDiscovery, BusTypeTexts)
{
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"RAID", "ATTR_VALUE_VOLUME_BUS_TYPE_RAID"},   {"SCSI", "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI"},
        {"SCSIPT", "ATTR_VALUE_VOLUME_BUS_TYPE_SCSI"}, {"ATA", "ATTR_VALUE_VOLUME_BUS_TYPE_ATA"},
        {"NVME", "ATTR_VALUE_VOLUME_BUS_TYPE_NVME"},   {"USB", "ATTR_VALUE_VOLUME_BUS_TYPE_OTHER"},
        {"raid", "ATTR_VALUE_VOLUME_BUS_TYPE_OTHER"},  {"", "ATTR_VALUE_VOLUME_BUS_TYPE_OTHER"},
    };
    // The comparison is exact and case-sensitive: "raid" falls to OTHER like an unknown or empty
    // text, while SCSI and SCSIPT share one value.
    for (const auto& c : cases)
        EXPECT_STREQ(Operations::VolumeBusTypeValue(c.text), c.value) << c.text;
}

TEST_F(VolumeLinks, RaidModeTriesRemoteVolumesOnlyWhenNoLogicalDriveMatched)
{
    // The controller has no mode attribute here and is treated as being in RAID mode.
    const Core::DevicePtr local = Volume("600A", "", "");
    // Equality with a set of one also shows that neither the physical drive nor the remote volume
    // was linked.
    EXPECT_EQ(Associate(local), Texts{logicalDrive->GetUniqueId()});
    EXPECT_EQ(Linked(logicalDrive, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Texts{local->GetUniqueId()});

    // No logical drive carries 600R, so the search goes on to the remote volumes and finds the
    // match there.
    const Core::DevicePtr behind = Volume("600R", "", "");
    EXPECT_EQ(Associate(behind), Texts{remote->GetUniqueId()});
    EXPECT_EQ(Linked(remote, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Texts{behind->GetUniqueId()});
}

TEST_F(VolumeLinks, ControllerModeDecidesWhichDevicesAreTried)
{
    // The drive's model and serial number match only once trimmed.
    const struct {
        const char* hbaEnabled;
        const char* controllerMode; // "" for none
        bool toDrive;
        bool toLogicalDrive;
    } cases[] = {
        {"ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "", true, false},
        {"ATTR_VALUE_HBA_MODE_ENABLED_FALSE", "", false, true},
        // The controller mode wins over the older switch.
        {"ATTR_VALUE_HBA_MODE_ENABLED_FALSE", "ATTR_VALUE_CONTROLLER_MODE_HBA", true, false},
        {"ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "ATTR_VALUE_CONTROLLER_MODE_RAID", false, true},
        {"ATTR_VALUE_HBA_MODE_ENABLED_FALSE", "ATTR_VALUE_CONTROLLER_MODE_MIXED", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hbaEnabled) + " " + c.controllerMode);
        Set(controller, "ATTR_NAME_HBA_MODE_ENABLED", c.hbaEnabled);
        // The controller is shared by the cases, so the mode of the case before has to go; left in
        // place it would win over the switch being tested.
        controller->RemoveAttribute("ATTR_NAME_CONTROLLER_MODE");
        // An empty text in the table stands for a missing attribute, which is not the same as one
        // set to an empty value.
        if (*c.controllerMode != '\0')
            Set(controller, "ATTR_NAME_CONTROLLER_MODE", c.controllerMode);
        // One identifier and the drive's model and serial number: a volume
        // that could be either.
        const Core::DevicePtr volume = Volume("600A", "ORRIN OHS4000G", "OHD0001");
        // The volume fits the drive by model and serial number and the logical drive by 600A, so
        // the result depends on the mode alone. In the last case, mixed mode, both are linked.
        const Texts links = Associate(volume);
        EXPECT_EQ(links.count(drive->GetUniqueId()) == 1, c.toDrive);
        EXPECT_EQ(links.count(logicalDrive->GetUniqueId()) == 1, c.toLogicalDrive);
        // The remote volume carries 600R, so it must stay out in each of the modes.
        EXPECT_EQ(links.count(remote->GetUniqueId()), 0u);
        // Takes the volume out again so that the next case starts with the fixture's three
        // children.
        controller->RemoveChild(volume);
    }
}

TEST_F(VolumeLinks, DrivesMatchByModelAndSerialElseByWwid)
{
    Operations::StorageVolumeLogicalDrivePredicate predicate;
    // Model and serial number are tried first, the WWID second. In the fifth case the serial
    // number OTHER does not fit, but the identifier 5F3A0001 equals the drive's WWID and the drive
    // is linked. In the last case the model is merely the beginning of the drive's model, which is
    // not enough.
    const struct {
        const char* identifier;
        const char* model;
        const char* serial;
        bool linked;
    } cases[] = {
        {"", "ORRIN OHS4000G", "OHD0001", true},
        {"5F3A0001", "ORRIN OHS4000G", "", true}, // no serial number: the WWID decides
        {"5F3A0002", "ORRIN OHS4000G", "", false},
        {"", "ORRIN OHS4000G", "", false}, // an empty identifier never falls back to the WWID
        {"5F3A0001", "ORRIN OHS4000G", "OTHER", true},
        {"", "ORRIN OHS4000", "OHD0001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + "/" + c.model + "/" + c.serial);
        // The volume stays outside the tree: the predicate compares the two devices it is given
        // and needs no parent for that.
        Core::DevicePtr volume(new Schema::StorageVolume("", c.identifier, c.model, c.serial));
        EXPECT_EQ(predicate.test(volume, drive), c.linked);
    }
    // Other device types are never the volume.
    Core::DevicePtr volume(new Schema::StorageVolume("", "600A", "", ""));
    EXPECT_FALSE(predicate.test(volume, controller));
}

TEST_F(VolumeLinks, AVolumeUnderAHostBusAdapterIsMatchedOnlyWithNonArrayDrives)
{
    Core::DevicePtr adapter(new Schema::HostBusAdapter("h"));
    root->AddChild(adapter);
    // Both drives get the WWID that the volume has as its identifier, so the device type is the
    // one thing left to tell them apart.
    Core::DevicePtr nonArray(new Schema::NonOrrinArrayPhysicalDrive("", ""));
    Set(nonArray, "ATTR_NAME_WWID", "5F3A0009");
    Core::DevicePtr arrayDrive(new Schema::PhysicalDrive("", 5, 0));
    Set(arrayDrive, "ATTR_NAME_WWID", "5F3A0009");
    Core::DevicePtr volume(new Schema::StorageVolume("", "5F3A0009", "", ""));
    for (const Core::DevicePtr& child : {nonArray, arrayDrive, volume})
        adapter->AddChild(child);
    Operations::AssociationStorageVolumeDevice operation;
    operation.visit(*volume);
    // The array drive matches by WWID and is still left out, because the volume's parent is a host
    // bus adapter.
    EXPECT_EQ(Linked(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE"), Texts{nonArray->GetUniqueId()});
}

TEST_F(VolumeLinks, RemoteVolumesJoinTheExternalControllerOfTheirBox)
{
    Core::DevicePtr box3(new Schema::ExternalArrayController(""));
    Set(box3, "ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX", "3");
    // Kept out of the tree: two controllers of one address would be one device.
    Core::DevicePtr box4(new Schema::ExternalArrayController(""));
    Set(box4, "ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX", "4");
    controller->AddChild(box3);
    // The index is set as a number here and as text on the external controller; the two have to
    // compare equal all the same.
    remote->SetAttribute(Core::NamedAttribute("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX", static_cast<unsigned short>(3)));

    Operations::AssociationRemoteVolumeExternalController operation;
    operation.visit(*remote);
    EXPECT_EQ(Linked(remote, "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"), Texts{box3->GetUniqueId()});
    // The association is run on the remote volume, yet the link can be followed from the external
    // controller too.
    EXPECT_EQ(Linked(box3, "ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER"), Texts{remote->GetUniqueId()});

    // Without a box index only a controller whose box index is empty matches.
    Operations::RemoteVolumeExternalControllerPredicate predicate;
    // Box 3 against box 4: both have an index and the indexes differ.
    EXPECT_FALSE(predicate.test(remote, box4));
    // This volume has no box index at all. It does not match box 3, but it matches box 4 once that
    // index is set to an empty text, so missing and empty count as equal.
    Core::DevicePtr unplaced(new Schema::RemoteVolume());
    EXPECT_FALSE(predicate.test(unplaced, box3));
    Set(box4, "ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX", "");
    EXPECT_TRUE(predicate.test(unplaced, box4));
}

TEST_F(VolumeLinks, PortsTakeTheDrivesNamingThemUnlessTheControllerIsMixed)
{
    Core::DevicePtr port(new Schema::Port(0));
    Set(port, "ATTR_NAME_PORT_NAME", "1I");
    // The 4K-native drive is a type of its own, which the association has to accept beside the
    // plain physical drive.
    Core::DevicePtr kn(new Schema::PhysicalDrive4KN("", 6, 0));
    Set(kn, "ATTR_NAME_PORT", "1I");
    Set(drive, "ATTR_NAME_PORT", "1I");
    // Names port 2I and must therefore stay out of the links of port 1I.
    Core::DevicePtr elsewhere(new Schema::PhysicalDrive("", 7, 0));
    Set(elsewhere, "ATTR_NAME_PORT", "2I");
    for (const Core::DevicePtr& child : {port, kn, elsewhere})
        controller->AddChild(child);

    Operations::AssociationPortDevice operation;
    operation.visit(*port);
    // The controller has no mixed-mode attribute yet, so both kinds of drive are matched by the
    // port name they carry.
    EXPECT_EQ(Linked(port, "ASSOCIATION_PORT_DEVICE"), (Texts{drive->GetUniqueId(), kn->GetUniqueId()}));
    EXPECT_EQ(Linked(drive, "ASSOCIATION_PORT_DEVICE"), Texts{port->GetUniqueId()});

    // On a mixed-mode controller a port without a connection number links no
    // physical drive (no identify is sent); 4K-native drives still go by name.
    Set(controller, "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    // Made after the attribute is set, since the predicate is given the controller whose mode
    // decides the outcome.
    Operations::PortDevicePredicate mixed(controller);
    // The same port and drive were linked above; the mode of the controller is what changed.
    EXPECT_FALSE(mixed.test(port, drive));
    EXPECT_TRUE(mixed.test(port, kn));
    // A connection number held as text is not one.
    Set(port, "ATTR_NAME_PORT_CONNECTION_NUMBER", "0");
    // The text "0" leaves the result as it was without a connection number; it is not read as
    // connection zero.
    EXPECT_FALSE(mixed.test(port, drive));
}

} // namespace VolumeAssociations

} // namespace DiscoveryTest
