// Every device class in one hand-built tree: its unique identifier, which
// rediscovered twin it takes for itself, and what it keeps of the twin.
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace SchemaTest {
namespace {

using Core::DevicePtr;
using Factory = std::function<DevicePtr()>;

// Describes one device of the tree. The twin and the stranger are factories, not objects, so each
// use gets a fresh device without a parent, and copying a row does not share devices between
// tests.
struct IdentityRow {
    const char* name;
    // A pointer to member, because the tree does not exist yet when the rows are built; the test
    // applies it to its own tree as tree.*row.device.
    DevicePtr SchemaTree::*device;
    std::string identifier;
    Factory twin;     // the same device as rediscovery reports it
    Factory stranger; // another device that must not be taken for it
    // Classes that drop the attributes the new discovery does not report.
    bool dropsOldAttributes;
    // Runs on the tree's device before the twin is added, to leave state there that the update has
    // to overwrite.
    std::function<void(Core::Device&)> prepare;
    // Runs on that same object after AddChild, for what the class must have taken from the twin or
    // kept of its own.
    std::function<void(Core::Device&)> checkUpdated;
};

// Fills prepare and checkUpdated where a row has nothing to add. The test calls both without a
// check, and calling an empty std::function would throw.
void Nothing(Core::Device&) {}

// Makes a controller with its own address and limits (64 and 256), so a check can tell which of
// its values crossed over to the controller already in the tree.
DevicePtr IdentifiedController(const std::string& key, unsigned char moreControllerFlags)
{
    DevicePtr controller = Make<Schema::ArrayController>(Address("ctl2", "0", "CISS:00"), 64, 256, key);
    Schema::IdentifyControllerBuffer identify = Schema::IdentifyControllerBuffer::Make();
    // The flag byte has to be in the buffer before UpdateFromIdentify, which gets its data from
    // there.
    identify.Bytes()[145] = moreControllerFlags;
    As<Schema::ArrayController>(controller).UpdateFromIdentify(identify);
    return controller;
}

// Gives the enclosure exactly one bus address, so that the list size after an update shows whether
// lists were replaced or joined.
DevicePtr EnclosureWithBus(const std::string& identity, unsigned char bus, std::uint8_t code)
{
    DevicePtr enclosure = Make<Schema::StorageEnclosure>(1, "SN2", identity, code);
    As<Schema::StorageEnclosure>(enclosure).AddBusAddress(Schema::BusAddressPair(bus, 0));
    return enclosure;
}

// Shared by two rows: it is the whole identifier of the volume and the prefix of its disk
// extent's, which adds ",DE:2".
const std::string kVolumeId = std::string("HBA:0_3_0_1,SV:") + kCheckIdentity;

// Builds the whole list anew at each call. Most identifiers are the parent's identifier, a comma
// and the device's own part: phy 12 under expander 7 of controller K reads "AC:K,E:7,PY:12".
// Strangers are chosen to be close to the device, for instance the same number in another class,
// or a serial number that differs only in case.
std::vector<IdentityRow> Rows()
{
    return {
        {"ArrayController", &SchemaTree::controller, "AC:K", [] { return IdentifiedController("K", 0x40); },
         [] { return IdentifiedController("L", 0x40); }, true, Nothing,
         [](Core::Device& d) {
             auto& controller = dynamic_cast<Schema::ArrayController&>(d);
             EXPECT_TRUE(controller.IsExtendedDriveMapSupported());
             // The twin was built with 64 and 256, so 128 can only be the value the existing
             // controller had before.
             EXPECT_EQ(controller.GetMaxPhysicalDevices(), 128) << "transports stay";
         }},
        {"Port", &SchemaTree::port, "AC:K,Port:2", [] { return Make<Schema::Port>(2); },
         [] { return Make<Schema::Port>(3); }, false, Nothing, Nothing},
        {"ExternalArrayController", &SchemaTree::external, "AC:K,EAC:12",
         [] { return Make<Schema::ExternalArrayController>(Address("ctl", "13", "CISS:0C")); },
         [] { return Make<Schema::ExternalArrayController>(Address("ctl", "12", "CISS:0D")); }, false, Nothing,
         Nothing},
        {"Expander", &SchemaTree::expander, "AC:K,E:7",
         [] { return Make<Schema::Expander>(Address("ctl", "7", "CISS:07", "y")); },
         [] { return Make<Schema::Expander>(Address("other", "7", "CISS:07")); }, false, Nothing, Nothing},
        {"Phy", &SchemaTree::phy, "AC:K,E:7,PY:12", [] { return Make<Schema::Phy>(12); },
         [] { return Make<Schema::Phy>(13); }, false, Nothing, Nothing},
        {"SEP", &SchemaTree::sep, "AC:K,S:9", [] { return Make<Schema::SEP>(Address("ctl", "9", "CISS:09", "y")); },
         [] { return Make<Schema::SEP>(Address("ctl", "9", "CISS:0A")); }, false, Nothing, Nothing},
        {"StorageEnclosure", &SchemaTree::enclosure, "AC:K,SE:ENC-A",
         [] { return EnclosureWithBus("ENC-A", 3, 0x22); }, [] { return EnclosureWithBus("ENC-B", 3, 0x22); },
         false, [](Core::Device& d) { dynamic_cast<Schema::StorageEnclosure&>(d).AddBusAddress({1, 0}); },
         [](Core::Device& d) {
             auto& enclosure = dynamic_cast<Schema::StorageEnclosure&>(d);
             // ASSERT leaves this lambda on failure, so the next line does not dereference Begin()
             // of an empty list.
             ASSERT_EQ(enclosure.GetBusAddresses().Size(), 1u) << "the newcomer's list replaces the old one";
             // Bus 3 comes from the twin; prepare had added bus 1.
             EXPECT_EQ(enclosure.GetBusAddresses().Begin()->first, 3);
             EXPECT_EQ(enclosure.GetEnclosureCode(), 0x22);
         }},
        {"DriveCage", &SchemaTree::cage, "AC:K,DC:2_0_1I",
         [] { return Make<Schema::DriveCage>(2, 0, "1I", PhysicalMap(128, {5, 6})); },
         [] { return Make<Schema::DriveCage>(2, 0, "2I", PhysicalMap(128, {5})); }, false, Nothing,
         [](Core::Device& d) { EXPECT_TRUE(dynamic_cast<Schema::DriveCage&>(d).GetDriveMap().IsSet(6)); }},
        {"PhysicalDrive", &SchemaTree::drive, "AC:K,PD:5",
         [] { return Make<Schema::PhysicalDrive>(Address("ctl", "5", "CISS:15"), 5, 1); },
         [] { return Make<Schema::PhysicalDrive>(Address("ctl", "5", "CISS:05"), 6, 0); }, true, Nothing,
         [](Core::Device& d) {
             EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive&>(d).GetDriveTypeCode(), 1);
             // The attribute text has to follow the code: the twin's type code 1 must also replace
             // the text, not just the number.
             EXPECT_EQ(d.GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_SPARE");
         }},
        {"TapeDrive", &SchemaTree::tape, "AC:K,TD:4464",
         [] { return Make<Schema::TapeDrive>(Address("ctl", "8", "CISS:18"), 4464); },
         [] { return Make<Schema::PhysicalDrive>(Address("ctl", "8", "CISS:08"), 4464, 0); }, false, Nothing,
         Nothing},
        {"PhysicalDrive4KN", &SchemaTree::drive4kn, "AC:K,PD:6",
         [] { return Make<Schema::PhysicalDrive4KN>(Address("ctl", "6", "CISS:06"), 6, 7); },
         [] { return Make<Schema::PhysicalDrive>(Address("ctl", "6", "CISS:06"), 7, 0); }, true, Nothing,
         [](Core::Device& d) {
             EXPECT_TRUE(dynamic_cast<Schema::PhysicalDrive&>(d).Is4KN());
             EXPECT_EQ(d.GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
         }},
        {"StorageVolume", &SchemaTree::volume, "AC:K,SV:VSN_ABC",
         [] { return Make<Schema::StorageVolume>(Address("disk9", "9", ""), "", "MODEL2", "ABC"); },
         [] { return Make<Schema::StorageVolume>(Address("disk1", "1", ""), "", "MODEL", "  "); }, false, Nothing,
         Nothing},
        {"RemoteVolume", &SchemaTree::remote, "RV:RVID,V:3", [] { return MakeRemoteVolume("RVID", "3"); },
         [] { return MakeRemoteVolume("RVID", "4"); }, false, Nothing, Nothing},
        {"Array", &SchemaTree::array, "AC:K,A:1", [] { return MakeArray(1, {6, 7}); },
         [] { return MakeArray(1, {8, 9}); }, false,
         [](Core::Device& d) { dynamic_cast<Schema::Array&>(d).SetPendingDelete(true); },
         [](Core::Device& d) {
             auto& array = dynamic_cast<Schema::Array&>(d);
             EXPECT_TRUE(array.GetDataDriveMap().IsSet(7));
             // Drive 5 is not among the twin's drives 6 and 7, so finding its bit here would mean
             // that old and new maps were merged.
             EXPECT_FALSE(array.GetDataDriveMap().IsSet(5));
             // Prepare set this flag to true, so false shows that the update resets it.
             EXPECT_FALSE(array.IsPendingDelete());
         }},
        {"LogicalDrive", &SchemaTree::logical, "AC:K,LD:0",
         [] { return Make<Schema::LogicalDrive>(std::uint16_t{0}, Address("disk7", "7", "")); },
         [] { return Make<Schema::MirrorGroup>(std::uint8_t{0}, Schema::DriveNumberList()); }, false, Nothing,
         Nothing},
        {"MirrorGroup", &SchemaTree::mirror, "AC:K,LD:0,MG:1",
         [] {
             // Two drives here, while the stranger's list is empty; the check below counts them on
             // the surviving group.
             Schema::DriveNumberList drives;
             drives.PushBack(3);
             drives.PushBack(4);
             return Make<Schema::MirrorGroup>(std::uint8_t{1}, drives);
         },
         [] { return Make<Schema::ParityGroup>(std::uint8_t{1}, Schema::DriveNumberList()); }, false, Nothing,
         [](Core::Device& d) { EXPECT_EQ(dynamic_cast<Schema::MirrorGroup&>(d).GetDriveNumbers().Size(), 2u); }},
        {"ParityGroup", &SchemaTree::parity, "AC:K,LD:0,PG:1",
         [] {
             Schema::DriveNumberList drives;
             drives.PushBack(2);
             return Make<Schema::ParityGroup>(std::uint8_t{1}, drives);
         },
         [] { return Make<Schema::ParityGroup>(std::uint8_t{2}, Schema::DriveNumberList()); }, false, Nothing,
         [](Core::Device& d) { EXPECT_EQ(dynamic_cast<Schema::ParityGroup&>(d).GetDriveNumbers().Size(), 1u); }},
        {"HostBusAdapter", &SchemaTree::adapter, "HBA:0_3_0_1",
         [] { return MakeHostBusAdapter(Address("hba2", "0", ""), "3"); },
         [] { return MakeHostBusAdapter(Address("hba", "0", ""), "4"); }, false, Nothing, Nothing},
        {"StorageVolumeWithoutIdentity", &SchemaTree::adapterVolume, kVolumeId,
         [] { return Make<Schema::StorageVolume>(kCheckAddress, "", "", ""); },
         [] { return Make<Schema::StorageVolume>("987654321", "", "", ""); }, false, Nothing, Nothing},
        {"DiskExtent", &SchemaTree::extent, kVolumeId + ",DE:2",
         [] { return Make<Schema::DiskExtent>(2u, std::uint64_t{512}, std::uint64_t{1024}, "C:"); },
         [] { return Make<Schema::DiskExtent>(3u, std::uint64_t{0}, std::uint64_t{1024}, ""); }, false, Nothing,
         Nothing},
        {"NonOrrinArrayPhysicalDrive", &SchemaTree::nonArrayDrive, "NONOAPD:S123",
         [] { return MakeNonArrayDrive(Address("hba", "5", "CSMI:5:5000"), "S123"); },
         [] { return MakeNonArrayDrive(Address("hba", "4", "CSMI:4:5000"), "s123"); }, true, Nothing,
         [](Core::Device& d) {
             // The stranger's "s123" must not match, so serial numbers are compared with regard to
             // case.
             EXPECT_EQ(dynamic_cast<Schema::NonOrrinArrayPhysicalDrive&>(d).GetSerialNumber(), "S123");
         }},
        {"FailedArrayController", &SchemaTree::failed, "FAC:F", [] { return Make<Schema::FailedArrayController>("F"); },
         [] { return Make<Schema::ArrayController>(Address("f", "0", "CISS:00"), 32, 128, "F"); }, false, Nothing,
         Nothing},
    };
}

// Holds no state: the tree is built inside the test, so what one row changes cannot reach the
// next.
class DeviceIdentityTest : public ::testing::TestWithParam<IdentityRow> {};

TEST_P(DeviceIdentityTest, IdentifierIdentityAndUpdate)
{
    // Runs in a fixed order: identifier, stranger, prepare, marker attribute, twin, AddChild,
    // checks. The marker and prepare must come before AddChild, as they set up what the update is
    // measured against.
    const IdentityRow& row = GetParam();
    SchemaTree tree;
    DevicePtr device = tree.*row.device;

    EXPECT_EQ(device->GetUniqueId(), row.identifier);
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_UNIQUE_ID"), row.identifier);

    // Asked of the newcomer with the tree's device as argument, the same direction as for the twin
    // below.
    EXPECT_FALSE(row.stranger()->IsSameDevice(device));

    // Rediscovery: the parent keeps the existing object and refreshes it.
    row.prepare(*device);
    // An attribute that no twin carries, so its fate shows whether the class merges attributes or
    // replaces them.
    device->SetAttribute(Core::NamedAttribute("ATTR_NAME_NO_LONGER_REPORTED", "x"));
    DevicePtr twin = row.twin();
    // The twin has no parent at this point, so it must be recognised without the parent's part of
    // the identifier.
    EXPECT_TRUE(twin->IsSameDevice(device));
    // Every row needs a device below the root, since the parent is used without a check.
    DevicePtr parent = device->GetParent();
    int before = 0;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        ++before;
    // False means the twin was not added as a further child, because a sibling already stands for
    // the same device.
    EXPECT_FALSE(parent->AddChild(twin));
    int after = 0;
    bool stillThere = false;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
        ++after;
        // Compares addresses, because an equal identifier would also be found if the twin had
        // taken the old object's place.
        stillThere = stillThere || it->get() == device.get();
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(stillThere);
    // The full identifier, parent part included, has to survive the refresh from a twin that was
    // built outside the tree.
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_UNIQUE_ID"), row.identifier);
    // Exactly one of the two must be true: with dropsOldAttributes set the marker has to be gone,
    // without it the marker has to remain.
    EXPECT_NE(device->HasAttribute("ATTR_NAME_NO_LONGER_REPORTED"), row.dropsOldAttributes);
    row.checkUpdated(*device);
}

// The row name becomes the end of the test name, so it must be unique and consist of letters,
// digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(EveryClass, DeviceIdentityTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<IdentityRow>& info) { return info.param.name; });

// The tree must hold exactly the classes named above, one device each.
TEST(SchemaTreeTest, RowsCoverEveryDeviceOfTheTree)
{
    SchemaTree tree;
    Core::DeviceList all;
    struct Walk {
        static void Collect(const DevicePtr& device, Core::DeviceList& list)
        {
            // Adds the device before its children, so the root is counted too.
            list.PushBack(device);
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
                Collect(*it, list);
        }
    };
    Walk::Collect(tree.root, all);
    // With the 22 rows above the tree has to hold 23 devices. A device added to SchemaTree needs a
    // row of its own, or this fails.
    EXPECT_EQ(all.Size(), Rows().size() + 1); // and the root
}

} // namespace
} // namespace SchemaTest
