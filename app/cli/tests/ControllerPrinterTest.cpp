// The controller printers on hand-made controllers: the summary line, the
// full listing's computed lines (status and NVRAM, surface scan, backup
// power, cabling, ports, encryption, PCI address and PCIe rate, controller
// mode, boot volumes), and the failed-controller and host-bus-adapter lines.
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"
#include "app/cli/tests/OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CliTest::SplitLines;
using FacadeTest::Attributes;
using FacadeTest::CapturedPrinter;
using FacadeTest::Node;
using VWDCML_PRIVATE::CShowOp;

// Builds small device trees by hand and checks the text that CShowOp prints for them. Controller
// makes a node under top_, Show prints one device into a fresh buffer, and Listing splits the
// detailed text into lines and drops the name line. A bare controller prints nothing but its name,
// so the lines a test expects come from the attributes and children it adds. Nodes made earlier in
// a test stay in the tree, but they don't appear in later output because a print covers the device
// it is given.
class ControllerPrinterTest : public FacadeTest::TreeTest {
protected:
    // A controller with no attributes beyond its type and the given ones;
    // its name line reads "Unknown Controller".
    Node Controller(Attributes attributes = {})
    {
        // This attribute does not reach the name line, which still reads "Unknown Controller"; the
        // marketing name is what changes it, as the summary test shows.
        Node controller = Add(top_, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_CONTROLLER_NAME", "C"}});
        for (const auto& [name, value] : attributes)
            controller->Set(name, value);
        return controller;
    }

    // With detail set this gives the full listing, otherwise the summary. The configNotes flag
    // adds the notes of the configuration summary, and the other options of CShowOp stay off.
    static std::string Show(const Node& device, bool detail, bool configNotes = false)
    {
        CapturedPrinter out;
        CShowOp show(detail, out.printer, false, false, false, false, false, configNotes);
        show.Perform(device, operation_);
        return out.Text();
    }

    // The full listing's lines after the name line (which may carry a mode).
    static std::vector<std::string> Listing(const Node& controller)
    {
        // Callers must not give the controller a marketing name, since the first line is expected
        // to begin with "Unknown Controller".
        std::vector<std::string> lines = SplitLines(Show(controller, true));
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind("Unknown Controller", 0), 0u);
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    // Not assigned anywhere in these tests; Show hands it on because Perform takes an operation.
    // It is static because Show is.
    static inline Core::DeviceOperationPtr operation_;
};

using Lines = std::vector<std::string>;

TEST_F(ControllerPrinterTest, AControllerWithoutAttributesListsOnlyItsName)
{
    EXPECT_EQ(Show(Controller(), true), "Unknown Controller\n");
}

TEST_F(ControllerPrinterTest, SummaryPadsTheNameAndSerialNumberToTheirColumns)
{
    const Node plain = Controller();
    // The name is padded to 40 columns even when no serial number follows, so the line ends in
    // spaces.
    EXPECT_EQ(Show(plain, false), "Unknown Controller                      \n");

    const Node withSerial = Controller({{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PXYZ01"},
                                        {"ATTR_NAME_MARKETING_NAME", "Orrin Array Q1"},
                                        {"ATTR_NAME_SLOT", "4"},
                                        {"ATTR_NAME_CABINET", "2"}});
    // Two more spaces follow the 40-column name, and the serial number is padded to 14 characters
    // inside its brackets. The cabinet goes on an indented line of its own.
    EXPECT_EQ(Show(withSerial, false), "Orrin Array Q1 in Slot 4                  (sn: PXYZ01        )\n"
                                       "      Cabinet: 2\n");
}

TEST_F(ControllerPrinterTest, PredictiveSpareNoteStandsInTheListingAndInTheConfigSummaryOnly)
{
    const Node controller = Controller(
        {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
         {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}});
    const std::string note = "Note: Predictive Spare Activation Mode is enabled, physical drives that are in "
                             "predictive failure state will not be available for use as data or spare drives.";
    // In the listing the note has an empty line on either side and stands before the activation
    // mode line.
    EXPECT_EQ(Listing(controller),
              (Lines{"", note, "", "   Spare Activation Mode: Activate on physical drive predictive failure"}));
    // The same controller without configNotes prints no note, so the flag alone makes the
    // difference to the next check.
    EXPECT_EQ(Show(controller, false), "Unknown Controller                      \n");
    EXPECT_EQ(Show(controller, false, true), "Unknown Controller                      \n\n" + note + "\n\n");
    // The note follows the whole controller line: the serial number stays
    // beside the name.
    const Node withSerial = Controller(
        {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"},
         {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"},
         {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PXYZ01"}});
    EXPECT_EQ(Show(withSerial, false, true),
              "Unknown Controller                        (sn: PXYZ01        )\n\n" + note + "\n\n");
}

TEST_F(ControllerPrinterTest, DamagedNvramReplacesAnOkStatusAndExplainsItselfLater)
{
    // The explanation is a line of its own; the status line merely points the reader to it.
    const std::string restored = "   NVRAM Status: Bootstrap NVRAM image failed checksum test, but a backup image was "
                                 "found and successfully restored. A system restart is needed.";
    EXPECT_EQ(
        Listing(Controller({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"}})),
        (Lines{"   Controller Status: Check the NVRAM status", restored}));
    // A failed controller keeps its own status and no NVRAM line.
    const Lines failed =
        Listing(Controller({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
                            {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"}}));
    // A single line proves that the NVRAM explanation was left out. The exact status wording is
    // not pinned here.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("   Controller Status: "), std::string::npos);
    EXPECT_EQ(failed[0].find("NVRAM"), std::string::npos);
}

TEST_F(ControllerPrinterTest, SurfaceScanLinesFollowTheDelayAndNeedLogicalDrives)
{
    // The mode and the extended delay together decide both lines, so each case gives the pair it
    // expects.
    struct Case {
        const char* mode; // null: attribute absent
        const char* extendedDelay;
        Lines expected;
    };
    // The extended delay is divided by ten and rounded down: 25 gives 2 secs, while 5 gives 0 and
    // so reads as Disabled. With the mode attribute absent, 30 does not become 3 secs but also
    // reads 0 and Disabled. In aggressive mode the delay is not shown at all and the scan mode is
    // High.
    const Case cases[] = {
        {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE",
         "25",
         {"   Surface Scan Delay: 2 secs", "   Surface Scan Mode: Idle"}},
        {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE",
         "5",
         {"   Surface Scan Delay: 0 secs", "   Surface Scan Mode: Disabled"}},
        {nullptr, "30", {"   Surface Scan Delay: 0 secs", "   Surface Scan Mode: Disabled"}},
        {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE",
         "30",
         {"   Surface Scan Delay: Not Available", "   Surface Scan Mode: High"}},
    };
    for (const Case& c : cases) {
        const Node controller = Controller(
            {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}, {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", c.extendedDelay}});
        // An absent mode is a case of its own and not the same as the FALSE value, so the
        // attribute is left unset.
        if (c.mode != nullptr)
            controller->Set("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", c.mode);
        EXPECT_EQ(Listing(controller), c.expected) << c.extendedDelay;
    }
    // Without logical drives there is nothing to scan: no lines at all.
    EXPECT_EQ(Listing(Controller(
                  {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"},
                   {"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
                   {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "25"},
                   {"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"}})),
              Lines{});
}

TEST_F(ControllerPrinterTest, BackupPowerLinesNameTheSourceAndEachFailedPackOneBased)
{
    // A count of zero still gets its line, but brings no power source or status line with it.
    EXPECT_EQ(Listing(Controller({{"ATTR_NAME_BATTERY_PACK_COUNT", "0"}})), Lines{"   Battery/Capacitor Count: 0"});

    const Node controller = Controller({{"ATTR_NAME_BATTERY_PACK_COUNT", "2"},
                                        {"ATTR_NAME_VEDADIREVO_INSTALLED", "ATTR_VALUE_VEDADIREVO_INSTALLED_TRUE"},
                                        {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"}});
    // The failed packs are a list value, which the name and text pairs given to Controller do not
    // express, so it is set separately.
    Core::AttributeValueList failed;
    // The index counts from zero, so 1 is printed as "Battery 2".
    failed.PushBack(Core::AttributeValue(static_cast<unsigned char>(1)));
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_BATTERY_FAILED_LIST", failed));
    EXPECT_EQ(Listing(controller), (Lines{"   Cache Backup Power Source: Capacitors", "   Battery/Capacitor Count: 2",
                                          "   Battery/Capacitor Status: Failed (Replace Batteries)",
                                          "   Failed Battery Location: Battery 2"}));

    // Any status but charging or failed reads OK.
    EXPECT_EQ(Listing(Controller({{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_DEGRADED"}})),
              Lines{"   Battery/Capacitor Status: OK"});
}

TEST_F(ControllerPrinterTest, CablingWarningsComeOnlyFromEnclosuresDirectlyBelow)
{
    const Node controller = Controller();
    const char* cabling = "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED";
    Add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {{"ATTR_NAME_MULTI_DOMAIN_STATUS", cabling}});
    const Node second =
        Add(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {{"ATTR_NAME_MULTI_DOMAIN_STATUS", cabling}});
    // This enclosure hangs below another enclosure. It has the same status, but must add no third
    // warning.
    Add(second, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {{"ATTR_NAME_MULTI_DOMAIN_STATUS", cabling}});
    const std::string warning = "   Warning: Redundant I/0 modules of this storage box are not cabled in a recommened "
                                "configuration.";
    // One warning for each of the two direct children; equal texts are not merged.
    EXPECT_EQ(Listing(controller), (Lines{warning, warning}));
}

TEST_F(ControllerPrinterTest, PortLineSaysWhichPortsThereAre)
{
    // When internal is null, external is not read and neither attribute is set.
    struct Case {
        const char* total;
        const char* internal; // null: absent
        const char* external;
        const char* expected;
    };
    // If one of the two counts is zero, the other is described as "only"; if both are above zero,
    // the line gives the split, as in 4 and 4 of 8. With neither attribute present the total
    // stands alone.
    const Case cases[] = {
        {"8", "8", "0", "   Number of Ports: 8 Internal only"},
        {"8", "4", "4", "   Number of Ports: 8 (4 Internal / 4 External )"},
        {"2", "0", "2", "   Number of Ports: 2 External only"},
        {"3", nullptr, nullptr, "   Number of Ports: 3"},
    };
    for (const Case& c : cases) {
        const Node controller = Controller({{"ATTR_NAME_PORTS", c.total}});
        if (c.internal != nullptr) {
            controller->Set("ATTR_NAME_PORTS_INTERNAL", c.internal);
            controller->Set("ATTR_NAME_PORTS_EXTERNAL", c.external);
        }
        EXPECT_EQ(Listing(controller), Lines{c.expected}) << c.expected;
    }
}

TEST_F(ControllerPrinterTest, PciAddressAndPcieRate)
{
    // Each case brings its whole attribute list, because the address and the data rate are built
    // from different attributes.
    struct Case {
        Attributes attributes;
        const char* expected;
    };
    // The address attributes are decimal text and are printed in hexadecimal: bus 11 becomes 0B
    // and function 10 becomes a. Bus and device use two upper-case digits, the domain four
    // lower-case ones, so 43981 gives abcd. A domain of 0 still prints as 0000; the shorter form
    // appears when the attribute is absent.
    const Case cases[] = {
        {{{"ATTR_NAME_PCI_BUS", "11"}, {"ATTR_NAME_PCI_DEVICE", "0"}, {"ATTR_NAME_PCI_FUNCTION", "10"}},
         "   PCI Address (Bus:Device.Function): 0B:00.a"},
        {{{"ATTR_NAME_PCI_BUS", "11"},
          {"ATTR_NAME_PCI_DEVICE", "0"},
          {"ATTR_NAME_PCI_FUNCTION", "10"},
          {"ATTR_NAME_PCI_DOMAIN", "0"}},
         "   PCI Address (Domain:Bus:Device.Function): 0000:0B:00.a"},
        {{{"ATTR_NAME_PCI_BUS", "255"},
          {"ATTR_NAME_PCI_DEVICE", "31"},
          {"ATTR_NAME_PCI_FUNCTION", "7"},
          {"ATTR_NAME_PCI_DOMAIN", "43981"}},
         "   PCI Address (Domain:Bus:Device.Function): abcd:FF:1F.7"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "4"}},
         "   Negotiated PCIe Data Rate: PCIe 2.0 x4 (2000 MB/s)"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "8"}},
         "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN1"}, {"ATTR_NAME_PCIE_WIDTH", "0"}},
         "   Negotiated PCIe Data Rate: PCIe 1.0 x0 (Unknown MB/s)"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN5"}, {"ATTR_NAME_PCIE_WIDTH", "16"}},
         "   Negotiated PCIe Data Rate: PCIe Unknown x16 (Unknown MB/s)"},
    };
    // The rate is the width times a figure per lane: 4 * 500 is 2000 for the second generation and
    // 8 * 985 is 7880 for the third. A width of 0 leaves the rate Unknown, and a generation that
    // is not recognised makes both the version and the rate Unknown.
    for (const Case& c : cases)
        EXPECT_EQ(Listing(Controller(c.attributes)), Lines{c.expected}) << c.expected;

    // A partial address prints nothing.
    EXPECT_EQ(Listing(Controller({{"ATTR_NAME_PCI_BUS", "1"}, {"ATTR_NAME_PCI_DEVICE", "0"}})), Lines{});
}

TEST_F(ControllerPrinterTest, ControllerModeAndReboot)
{
    // The pending mode equals the current one, so no restart is asked for.
    EXPECT_EQ(
        Listing(Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
                            {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_ORRINARRAY"}})),
        (Lines{"   Controller Mode: RAID", "   Controller Mode Reboot: Not Required"}));
    // The adapter type changes the wording from "RAID" to "RAID Mode", and a pending mode that
    // differs from the current one makes the restart Required.
    EXPECT_EQ(Listing(Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
                                  {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"},
                                  {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_MIXED"}})),
              (Lines{"   Controller Mode: RAID Mode", "   Controller Mode Reboot: Required"}));

    // A port whose mode changes needs a restart too.
    const Node controller = Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"}});
    // The controller has no pending mode here, so the restart can come from this port alone.
    Add(controller, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}});
    const Lines lines = Listing(controller);
    // Stops the test before lines[1] is read if the listing came out shorter.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "   Controller Mode Reboot: Required");
}

TEST_F(ControllerPrinterTest, EncryptionBlockShowsStatesAndWarnsOfMissingKeyManagerStatuses)
{
    // Off: the switch lines only.
    EXPECT_EQ(Listing(Controller(
                          {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
                           {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"}}))
                  .size(),
              1u);

    // On, remote keys, statuses unknown: the password line is a bare line
    // break and each missing status gets its warning after an empty line.
    const Lines lines =
        Listing(Controller({{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                            {"ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"}}));
    // The three warnings differ in the status they name and share this ending.
    const std::string tail =
        " cannot be obtained. Please verify the network connectivity to the Remote Key Manager is setup correctly.";
    // Of the two empty strings in a row, the first is the password line and the second is the gap
    // before the first warning.
    EXPECT_EQ(lines, (Lines{"   Encryption: Enabled", "", "", "   Encryption Initial Master Key Status" + tail, "",
                            "   Encryption Initial Master Key Reset Status" + tail, "",
                            "   Encryption Initial Master Key Controller Key Status" + tail}));

    // A persistent key cache under a key manager authenticates the password.
    const Lines managed = Listing(Controller(
        {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
         {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
         {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"},
         {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"}}));
    // This controller prints other encryption lines as well, so the test searches for the one it
    // is about and does not compare the whole listing.
    bool found = false;
    for (const std::string& line : managed)
        found = found || line == "   Encryption Controller Password: Set - Using Key Manager Authentication";
    EXPECT_TRUE(found) << testing::PrintToString(managed);
}

TEST_F(ControllerPrinterTest, HbaModeControllerHasNoEncryptionBlock)
{
    // Encryption is enabled on purpose: the HBA mode has to suppress the block even so. No pending
    // mode is set, which reads as no restart needed.
    EXPECT_EQ(Listing(Controller({{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
                                  {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}})),
              (Lines{"   Controller Mode: HBA", "   Controller Mode Reboot: Not Required"}));
}

TEST_F(ControllerPrinterTest, BootVolumesNameWhatTheSettingPointsAt)
{
    // An identifier of 32 zeros is printed as None and not as an unknown volume.
    const std::string none(32, '0');
    const std::string volumeId = "600508B1001C0001";
    const std::string driveId = "5000C500A1B2C3D4";
    const Node controller =
        Controller({{"ATTR_NAME_BOOT_VOLUME_PRIMARY", volumeId}, {"ATTR_NAME_BOOT_VOLUME_SECONDARY", driveId}});
    // The setting is matched against the volume identifier. Drive number 2 prints as "logicaldrive
    // 3", because the stored number counts from zero.
    Add(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
        {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", volumeId}, {"ATTR_NAME_DRIVE_NUMBER", "2"}});
    // A boot setting may also hold a physical drive's unique id; such a drive is named by port,
    // box and bay, here 1I:1:4.
    Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
        {{"ATTR_NAME_DRIVE_UNIQUE_ID", driveId},
         {"ATTR_NAME_PORT", "1I"},
         {"ATTR_NAME_BOX", "1"},
         {"ATTR_NAME_BAY", "4"}});
    EXPECT_EQ(Listing(controller), (Lines{"   Primary Boot Volume: logicaldrive 3 (" + volumeId + ")",
                                          "   Secondary Boot Volume: physicaldrive 1I:1:4 (" + driveId + ")"}));

    // This controller has no drives below it, so "ABCDEF" matches nothing and is shown as Unknown
    // with the identifier in brackets.
    EXPECT_EQ(
        Listing(Controller({{"ATTR_NAME_BOOT_VOLUME_PRIMARY", none}, {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "ABCDEF"}})),
        (Lines{"   Primary Boot Volume: None", "   Secondary Boot Volume: Unknown (ABCDEF)"}));
}

TEST_F(ControllerPrinterTest, BootControllerLineOnlyOffline)
{
    const Node controller = Controller({{"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE"}});
    // This check has to come before the switch to offline mode, which is not tied to one
    // controller or printer.
    EXPECT_EQ(Listing(controller), Lines{});
    VWDCML_PRIVATE::SetOfflineMode(true);
    const Lines offline = Listing(controller);
    ASSERT_EQ(offline.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the line and leaves the value open.
    EXPECT_EQ(offline[0].rfind("   Boot Controller: ", 0), 0u);
}

TEST_F(ControllerPrinterTest, FailedControllerLineCarriesTheLockupCodeAsSixteenBits)
{
    // The code is attribute text and may be negative or larger than sixteen bits.
    struct Case {
        const char* code; // null: absent
        const char* expected;
    };
    // The low sixteen bits are printed as four hexadecimal digits: 418 is 01A2, -1 is FFFF, and
    // 70000 - 65536 = 4464 is 1170. A code of 0 reads the same as an absent one, with no number in
    // the line.
    const Case cases[] = {
        {"418", "\nOrrin Array P9 in Slot 3 (Controller lockup error code: 01A2h)\n\n"},
        {"0", "\nOrrin Array P9 in Slot 3 (Controller lockup error)\n\n"},
        {nullptr, "\nOrrin Array P9 in Slot 3 (Controller lockup error)\n\n"},
        {"-1", "\nOrrin Array P9 in Slot 3 (Controller lockup error code: FFFFh)\n\n"},
        {"70000", "\nOrrin Array P9 in Slot 3 (Controller lockup error code: 1170h)\n\n"},
    };
    for (const Case& c : cases) {
        // A new node for each case, so a code set in one case cannot carry over to the case where
        // it is absent.
        const Node failed = Add(top_, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER",
                                {{"ATTR_NAME_MARKETING_NAME", "Orrin Array P9"}, {"ATTR_NAME_SLOT", "3"}});
        if (c.code != nullptr)
            failed->Set("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", c.code);
        // The null code is replaced by a word here, because a null character pointer must not be
        // streamed into the message.
        EXPECT_EQ(Show(failed, false), c.expected) << (c.code ? c.code : "absent");
        // The detailed listing adds nothing for a failed controller; both forms print the same
        // text.
        EXPECT_EQ(Show(failed, true), c.expected);
    }
    // Without a slot the name stands alone, with no "in Slot" part.
    EXPECT_EQ(Show(Add(top_, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {{"ATTR_NAME_MARKETING_NAME", "P9"}}), false),
              "\nP9 (Controller lockup error)\n\n");
    // Locked up before it named itself: its kind and slot name it.
    EXPECT_EQ(Show(Add(top_, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER",
                       {{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "418"}}),
                   false),
              "\nFailed Controller in Slot 3 (Controller lockup error code: 01A2h)\n\n");
    // With no name, slot or code to show, nothing is printed at all, and the check below confirms
    // that this does not count as a command error.
    EXPECT_EQ(Show(Add(top_, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"), false), "");
    EXPECT_TRUE(VWDCML_PRIVATE::IsCommandErrorFree());
}

TEST_F(ControllerPrinterTest, HostBusAdapterPrintsItsNameLineOnly)
{
    // The prefix marks an adapter that is not an array controller; no slot was given, so none is
    // printed.
    EXPECT_EQ(Show(Add(top_, "ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", "Orrin H240"}}), false),
              "Non Orrin Array Controller: Orrin H240\n");
    // An adapter without a marketing name prints nothing, even when the detailed listing is asked
    // for.
    EXPECT_EQ(Show(Add(top_, "ATTR_VALUE_TYPE_HBA"), true), "");
    // The empty output above must leave the command free of errors.
    EXPECT_TRUE(VWDCML_PRIVATE::IsCommandErrorFree());
}

} // namespace
