// Drive names and locations: the key and argument order of each name form,
// the erase page's estimated time, capacity and spare texts, the enclosure
// and port a drive belongs to, and a golden list of every drive of the
// default simulated machine.
#include "app/webui/DriveNames.h"
#include "app/startup/DriveLocation.h"
#include "app/webui/DisplayTexts.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/TestDevices.h"

#include <fstream>
#include <sstream>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;

// 512,000,000,000 bytes, sold as "512 GB", in port 1I, box 1, bay 3.
TestDevice LocatedDrive(const char* type = kDrive)
{
    // No block size is stored here, yet the names built from this drive say 512 GB for the plain
    // type and for the 4Kn type alike. The name code therefore counts 512 bytes a block when the
    // attribute is absent: 1,000,000,000 x 512.
    return MakeTestDevice(type, {{"ATTR_NAME_PORT", "1I"},
                                 {"ATTR_NAME_BOX", "1"},
                                 {"ATTR_NAME_BAY", "3"},
                                 {"ATTR_NAME_TOTAL_BLOCKS", "1000000000"},
                                 {"ATTR_NAME_INTERFACE", "SAS"}});
}

// Pins which key a name gets. The device type decides on the 4KN infix; then a full location gives
// the bracketed form, a serial number gives the SN form, and with neither the key ends in
// NO_LOCATION. An interface that is not reported leaves an empty argument, so the argument count
// of a key stays the same.
TEST(DriveNames, NameFormsByLocationSerialNumberAndBlockSize)
{
    struct Case {
        const char* what;
        TestDevice drive;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"located", LocatedDrive(), "STR_PDRIVE_NAME|512 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
        {"located 4Kn", LocatedDrive(kDrive4Kn), "STR_PDRIVE_NAME_4KN|512 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]"},
        {"no box",
         MakeTestDevice(kDrive, {{"ATTR_NAME_PORT", "1I"},
                                 {"ATTR_NAME_BOX", "0"},
                                 {"ATTR_NAME_BAY", "3"},
                                 {"ATTR_NAME_INTERFACE", "SATA"}}),
         "STR_PDRIVE_NAME|???|SATA|[STR_PORT_NOBOX_BAY|1I|3]"},
        {"box without port",
         MakeTestDevice(
             kDrive,
             {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_SERIAL_NUMBER", "  SN01 \t"}, {"ATTR_NAME_INTERFACE", "SAS"}}),
         "STR_PDRIVE_NAME_SN|???|SAS|SN01"},
        {"unknown port",
         MakeTestDevice(kDrive4Kn, {{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"},
                                    {"ATTR_NAME_BOX", "1"},
                                    {"ATTR_NAME_SERIAL_NUMBER", "SN02"}}),
         "STR_PDRIVE_NAME_4KN_SN|???||SN02"},
        {"nothing known 4Kn", MakeTestDevice(kDrive4Kn, {{"ATTR_NAME_INTERFACE", "SATA"}}),
         "STR_PDRIVE_NAME_4KN_NO_LOCATION|???|SATA"},
        {"nothing known", MakeTestDevice(kDrive, {{"ATTR_NAME_TOTAL_BLOCKS", "x"}}),
         "STR_PDRIVE_NAME_NO_LOCATION|0 GB|"},
        {"4096-byte blocks",
         MakeTestDevice(kDrive, {{"ATTR_NAME_TOTAL_BLOCKS", "250000000"}, {"ATTR_NAME_BLOCK_SIZE", "4096"}}),
         "STR_PDRIVE_NAME_NO_LOCATION|1 TB|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhysicalDriveName(c.drive), c.name) << c.what;

    // The same lookup also hands out the pieces of the name one by one. The location comes without
    // the square brackets that the full name puts around it.
    DriveNameParts parts;
    PhysicalDriveDisplayName(LocatedDrive(), parts);
    EXPECT_EQ(parts.location, "STR_PORT_BOX_BAY|1I|1|3");
    EXPECT_EQ(parts.bay, "STR_BAY_NUMBER|3");
    EXPECT_EQ(parts.size, "512 GB");
    EXPECT_EQ(parts.interfaceName, "SAS");
    // A drive without a bay gives an empty text, not the bay key with an empty argument.
    EXPECT_EQ(FormatBayNumber(MakeTestDevice(kDrive)), "");
}

// The time is appended as two arguments, minutes and seconds, and the key tells block erase from
// overwrite. Unlike the plain name, a drive without a location keeps the ordinary key here and
// shows empty brackets instead of changing to the NO_LOCATION form.
TEST(DriveNames, EraseNamesCarryTheEstimatedMinutesAndSeconds)
{
    struct Case {
        const char* pattern;
        const char* estimate; // null: not reported
        std::string name;
    };
    const std::string named = "|512 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]";
    // 3725 seconds are 62 x 60 + 5, hence "62|5". For -61 both parts are -1, since C++ division
    // and remainder round toward zero. An estimate of 0, an absent one, or a pattern other than
    // block erase and overwrite gives the plain name without a time.
    const std::vector<Case> cases = {
        {"ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", "3725", "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK" + named + "|62|5"},
        {"ATTR_VALUE_ERASE_PATTERN_OVERWRITE", "59", "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE" + named + "|0|59"},
        {"ATTR_VALUE_ERASE_PATTERN_OVERWRITE", "-61",
         "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE" + named + "|-1|-1"},
        {"ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", "0", "STR_PDRIVE_NAME" + named},
        {"ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", nullptr, "STR_PDRIVE_NAME" + named},
        {"ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE", "3725", "STR_PDRIVE_NAME" + named},
    };
    for (const Case& c : cases) {
        TestDevice drive = LocatedDrive();
        // Leaving the attribute unset keeps "not reported" apart from a reported "0"; both must
        // end in the plain name.
        if (c.estimate != nullptr)
            drive->Set("ATTR_NAME_SANITIZE_ESTIMATED_TIME", c.estimate);
        EXPECT_EQ(PhysicalDriveNameWithSanitizeTime(drive, c.pattern), c.name) << c.pattern << " " << c.name;
    }
    // Without a location the brackets stay, empty.
    EXPECT_EQ(PhysicalDriveNameWithSanitizeTime(MakeTestDevice(kDrive), "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"),
              "STR_PDRIVE_NAME|???||[]");
}

// Capacities are shown in binary units with the decimal ones in brackets. A physical drive is
// measured by its total blocks, a logical drive by its useable blocks.
TEST(DriveNames, CapacityAndActiveSpareTexts)
{
    // 976,773,168 blocks x 512 are 500,107,862,016 bytes: 465.76 when divided by 2^30, 500.11 when
    // divided by 10^9. The block size is left out, so the 512 is the fallback.
    EXPECT_EQ(PhysicalDriveCapacityText(MakeTestDevice(kDrive, {{"ATTR_NAME_TOTAL_BLOCKS", "976773168"}})),
              "465.76 GiB (500.11 GB)");
    // 262,144 x 4096 is exactly 2^30 bytes, which shows that a stored block size takes the place
    // of 512.
    EXPECT_EQ(PhysicalDriveCapacityText(
                  MakeTestDevice(kDrive, {{"ATTR_NAME_TOTAL_BLOCKS", "262144"}, {"ATTR_NAME_BLOCK_SIZE", "4096"}})),
              "1.00 GiB (1.07 GB)");
    EXPECT_EQ(PhysicalDriveCapacityText(MakeTestDevice(kDrive)), "0 MiB (0 MB)");
    EXPECT_EQ(
        BlocksToCapacityText(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_USEABLE_BLOCKS", "976773168"},
                                                                              {"ATTR_NAME_BLOCK_SIZE", "512"}})),
        "465.76 GiB (500.11 GB)");
    EXPECT_EQ(
        BlocksToCapacityText(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_USEABLE_BLOCKS", "8"}})),
        "0 MiB (0 MB)");

    // The id is set because the spare's text is its full drive name followed by its unique id as
    // one more argument.
    TestDevice spare = LocatedDrive();
    spare->Set("ATTR_NAME_UNIQUE_ID", "PD:9");
    TestDevice data = MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    EXPECT_EQ(ActiveSpareNameText(data), "");
    Associate(data, "ASSOCIATION_ACTIVE_SPARE", {spare});
    EXPECT_EQ(ActiveSpareNameText(data), "STR_PDRIVE_NAME|512 GB|SAS|[STR_PORT_BOX_BAY|1I|1|3]|PD:9");
    // The association is the same as for the data drive, but the drive's type is unassigned. The
    // empty text shows that the type is checked too, not just the association.
    TestDevice unassigned = MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    Associate(unassigned, "ASSOCIATION_ACTIVE_SPARE", {spare});
    EXPECT_EQ(ActiveSpareNameText(unassigned), "");
}

TEST(DriveNames, EnclosureAndPortOfAHandMadeDrive)
{
    // Builds enclosure > cage > caged drive, and a second drive directly below the enclosure, so
    // that the search upward is tried with and without a level in between.
    TestDevice enclosure = MakeTestDevice("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    TestDevice cage = MakeTestDevice("ATTR_VALUE_TYPE_DRIVE_CAGE");
    TestDevice caged = MakeTestDevice(kDrive, {{"ATTR_NAME_PORT", "1I"}});
    TestDevice direct = MakeTestDevice(kDrive);
    // The holder is not read again but stays in a local until the test ends: a device finds its
    // parent only inside a tree, and the enclosure needs something above it.
    const Core::DevicePtr holder = StartupTest::AttachInTree(enclosure, cage);
    cage->AddChild(caged);
    enclosure->AddChild(direct);
    // Ids after attaching, which makes ids of their own.
    enclosure->Set("ATTR_NAME_UNIQUE_ID", "E");
    cage->Set("ATTR_NAME_UNIQUE_ID", "C");
    // The search passes the cage; stopping at the direct parent would give "C". A drive with no
    // enclosure above it answers with its own id, as "alone" shows.
    EXPECT_EQ(GetEnclosureIdOfDrive(caged), "E");
    EXPECT_EQ(GetEnclosureIdOfDrive(direct), "E");
    EXPECT_EQ(GetEnclosureIdOfDrive(MakeTestDevice(kDrive, {{"ATTR_NAME_UNIQUE_ID", "alone"}})), "alone");

    // No port association and no master device to search below.
    EXPECT_EQ(GetPortIdOfDrive(caged), "STR_UNKNOWN");
    TestDevice port = MakeTestDevice("ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_UNIQUE_ID", "P1"}});
    // The drive's port name "1I" was not enough to find a port above; with the association in
    // place its id is returned directly.
    Associate(caged, "ASSOCIATION_PORT_DEVICE", {port});
    EXPECT_EQ(GetPortIdOfDrive(caged), "P1");
}

// Start is left to the tests, so one can work on the root alone without recording the tree.
class DefaultMachineDrives : public OPLFixture {};

// One line per drive below each controller and adapter, with its master
// device selected: id, name, location, enclosure id, port id.
TEST_F(DefaultMachineDrives, NamesLocationsEnclosuresAndPortsMatchTheGoldenList)
{
    Start();
    RecordWholeTree();
    // Controllers come first and adapters after them. This order, then the drive type, then the
    // order of Find, fixes the order of the lines, so changing one of them changes the golden
    // text.
    std::vector<std::string> masters = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    const std::vector<std::string> adapters = VWDOPL::EnumerateDevices("TypeHostBusAdapter");
    masters.insert(masters.end(), adapters.begin(), adapters.end());
    ASSERT_GE(masters.size(), 3u);

    std::string lines;
    for (const std::string& master : masters) {
        // Selecting comes before the search because GetMasterDevice follows the selection, and the
        // port lookup may search below that same device.
        ASSERT_TRUE(VWDOPL::SelectDevice(master));
        for (const char* type : {kDrive, kDrive4Kn, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"}) {
            for (const Core::DevicePtr& drive : Find(type, Manager().GetMasterDevice())) {
                lines += IdOf(drive) + "\t" + PhysicalDriveName(drive) + "\t" + FormatDriveLocation(drive) + "\t" +
                         GetEnclosureIdOfDrive(drive) + "\t" + GetPortIdOfDrive(drive) + "\n";
            }
        }
    }
    // The path is relative, so the test has to run in the directory that holds data. The check
    // after it stops on an unreadable file instead of reporting a text difference.
    std::ifstream golden("data/default_drive_names.txt");
    ASSERT_TRUE(golden.good());
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(lines, expected.str());
}

// Reads the port through the association, removes the association, and expects the search by port
// name to give the same id.
TEST_F(DefaultMachineDrives, WithoutAPortAssociationThePortIsFoundByNameBelowTheMasterDevice)
{
    Start();
    RecordWholeTree();
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_FALSE(controllers.empty());
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    const Core::DevicePtr master = Manager().GetMasterDevice();
    std::size_t checked = 0;
    for (const Core::DevicePtr& drive : Find(kDrive, master)) {
        const std::string associated = GetPortIdOfDrive(drive);
        const Core::DevicePtr port = Manager().GetDevice(associated);
        ASSERT_TRUE(port) << associated;
        // Only drives whose associated port carries their port name can be
        // found again by name.
        if (port->GetValueFor("ATTR_NAME_PORT_NAME") != drive->GetValueFor("ATTR_NAME_PORT"))
            continue;
        drive->RemoveAssociationByName("ASSOCIATION_PORT_DEVICE");
        EXPECT_EQ(GetPortIdOfDrive(drive), associated) << IdOf(drive);
        // Renaming the drive's port to one that matches no port must end the search with the
        // unknown text, not with some other port.
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT", "9Z"));
        EXPECT_EQ(GetPortIdOfDrive(drive), "STR_UNKNOWN") << IdOf(drive);
        ++checked;
    }
    // The loop skips drives whose port has another name; without this count the test would pass
    // even if it had skipped them all.
    EXPECT_GT(checked, 0u);
}

// An absent switch and a false one both leave the text as it is. With the switch true, the three
// underscores of the sample become blanks.
TEST_F(DefaultMachineDrives, MockupSwitchOnTheRootTurnsUnderscoresIntoBlanks)
{
    Start();
    EXPECT_EQ(MockupDataSwitch("ATTR_NAME_SERIAL_NUMBER"), "ATTR_NAME_SERIAL_NUMBER");
    const Core::DevicePtr root = Manager().GetRootDevice();
    root->SetAttribute(Core::NamedAttribute("GUI_NAME_MOCKUP_DATA", "GUI_VALUE_FALSE"));
    EXPECT_EQ(MockupDataSwitch("ATTR_NAME_SERIAL_NUMBER"), "ATTR_NAME_SERIAL_NUMBER");
    root->SetAttribute(Core::NamedAttribute("GUI_NAME_MOCKUP_DATA", "GUI_VALUE_TRUE"));
    EXPECT_EQ(MockupDataSwitch("ATTR_NAME_SERIAL_NUMBER"), "ATTR NAME SERIAL NUMBER");
}

} // namespace
} // namespace WebUiTest
