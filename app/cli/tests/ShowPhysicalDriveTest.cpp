// The physical-drive printers on hand-made drives: summary lines, the detail
// block's computed lines, path lines, the physical view's enclosure
// headings and drives behind a non-array controller.
#include "app/cli/show/CShowOp.h"
#include "app/cli/tests/ShowTestTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Node;

// Checks the text printed for physical drives, from the one-line summary to the detail block, path
// lines and group headings. Single-drive tests go through the fixture's Lines or DetailLinesWith,
// which leave out the controller header, while tests on several drives use Show and expect the
// header in the text. Drives take part of their output from their surroundings, namely the
// controller's attributes, the parent enclosure and associations to arrays or other drives, so
// these are set up before anything is printed.
const char kHeader[] = "Orrin Array T1 in Slot 1\n";

// Helpers that narrow the output to what a test is about, so that an expectation need not repeat
// the whole block.
class PhysicalDrivePrinter : public ShowTest::ShowTree {
protected:
    // The drive's lines without the controller header and group heading.
    std::string Lines(const Core::DevicePtr& drive, bool detail)
    {
        FacadeTest::CapturedPrinter out;
        CShowOp op(detail, out.printer, false, false, false, false, false, false);
        // Makes the op believe that this header is already out, since SectionHeader returns
        // nothing for a repeated title. The text must equal the title of controller_, without a
        // line feed, or the header would show up in the result.
        op.lastSection = "Orrin Array T1 in Slot 1";
        op.PrintPhysicalDrive(drive, false);
        return out.Text();
    }
    // The detail lines that hold `needle`, each with its line feed.
    std::string DetailLinesWith(const Core::DevicePtr& drive, const std::string& needle)
    {
        const std::string text = Lines(drive, true);
        std::string found;
        // Walks the text line by line; the + 1 in the length keeps the line feed, so matching
        // lines can be joined and compared as printed.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start + 1);
            if (line.find(needle) != std::string::npos)
                found += line;
            // Without a further line feed, end is npos and end + 1 would wrap to 0, starting the
            // walk again for ever; jumping to the size ends it.
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return found;
    }

    // Builds one path as a map from attribute name to value. Entries are assigned by key, so the
    // later of two equal names would win.
    static Core::AttributeValue Path(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        Core::AttributeMap map;
        for (const auto& [key, value] : entries)
            map[key] = Core::AttributeValue(value);
        return Core::AttributeValue(map);
    }
    // Stores all paths as one list attribute. A second call on the same drive replaces the earlier
    // list, which the path test relies on.
    static void SetPaths(const Node& drive, std::initializer_list<Core::AttributeValue> paths)
    {
        Core::AttributeValueList list;
        for (const Core::AttributeValue& path : paths)
            list.PushBack(path);
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(list)));
    }
};

TEST_F(PhysicalDrivePrinter, SummaryLinesByAddressingSpareAndBootVolume)
{
    // Boot marks are found by comparing this value with a drive's unique identifier, so only the
    // drive given "BOOTDRIVE" below is marked primary.
    controller_->Set("ATTR_NAME_BOOT_VOLUME_PRIMARY", "BOOTDRIVE");
    const Node plain = AddDrive(controller_, "1I", "1", "1", {{"ATTR_NAME_TOTAL_BLOCKS", "585937500"}});
    // Without a port the address shrinks to box and bay, 2:5, and the missing interface leaves no
    // empty slot between the commas. A status that is not a known value, here x, is printed as it
    // stands.
    const Node portlessReally = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                    {{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "5"}, {"ATTR_NAME_STATUS", "x"}});
    // Bus and id take precedence over the box, which is set here but not printed. With no status
    // the line ends after the size.
    const Node scsi = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                          {{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "3"}, {"ATTR_NAME_BOX", "1"}});
    const Node replaced = AddDrive(controller_, "1I", "1", "3");
    const Node activeSpare = AddDrive(controller_, "1I", "1", "2",
                                      {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
                                       {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}});
    Associate(activeSpare, "ASSOCIATION_SPARE_DRIVE", {AddArray(controller_, "A", "0")});
    // This association supplies the address after "active spare for"; the spare's own array does
    // not appear in the summary.
    Associate(activeSpare, "ASSOCIATION_ACTIVE_SPARE", {replaced});
    const Node lonelyActive =
        AddDrive(controller_, "1I", "1", "4", {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}});
    // Belongs to an array as a spare but names no replaced drive, so the line says just "active
    // spare".
    Associate(lonelyActive, "ASSOCIATION_SPARE_DRIVE", {AddArray(controller_, "B", "1")});
    const Node boot = AddDrive(controller_, "1I", "1", "6", {{"ATTR_NAME_DRIVE_UNIQUE_ID", "BOOTDRIVE"}});
    const Node zero =
        AddDrive(controller_, "1I", "1", "8", {{"ATTR_NAME_DRIVE_UNIQUE_ID", "00000000000000000000000000000000"}});
    // Equals the identifier of the drive above, yet the summary line carries no boot mark; only
    // the detail block reports it as secondary.
    controller_->Set("ATTR_NAME_BOOT_VOLUME_SECONDARY", "00000000000000000000000000000000");

    struct Case {
        Node drive;
        const char* line;
    };
    const Case cases[] = {
        {plain, "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 300 GB, OK)\n"},
        {portlessReally, "      physicaldrive 2:5 (box 2:bay 5, ??? GB, x)\n"},
        {scsi, "      physicaldrive 0:3   (port 0:id 3 , ??? GB)\n"},
        {activeSpare, "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, ??? GB, OK, active spare for 1I:1:3)\n"},
        {lonelyActive, "      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, ??? GB, OK, active spare)\n"},
        {boot, "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, ??? GB, OK, primary bootvolume)\n"},
        {zero, "      physicaldrive 1I:1:8 (port 1I:box 1:bay 8, SAS, ??? GB, OK)\n"},
    };
    // Each line is printed by a fresh op, so no drive's output depends on the rows before it.
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.drive, false), c.line);
    // The detail block compares even the all-zero identifier.
    EXPECT_EQ(DetailLinesWith(zero, "bootvolume"), "         bootvolume: secondary\n");
}

TEST_F(PhysicalDrivePrinter, DetailBlockOfAFailedDriveNeedingFirmware)
{
    const Node drive =
        AddDrive(controller_, "1I", "1", "3",
                 {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                  {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_EMPTY"},
                  {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
                  {"ATTR_NAME_FIRMWARE_REVISION", "1.20"},
                  {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
                  {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "1.40"},
                  {"ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
                  {"ATTR_NAME_SERIAL_NUMBER", "SN1"}});
    // The order of the lines is fixed and does not follow the order in which attributes were set.
    // The failure reason stands directly below the status, a location hint of none gives no line,
    // and an empty line closes the block.
    EXPECT_EQ(Lines(drive, true),
              "      physicaldrive 1I:1:3\n"
              "         Port: 1I\n"
              "         Box: 1\n"
              "         Bay: 3\n"
              "         Status: Failed\n"
              "         Last Failure Reason: Faulty ID bay empty\n"
              "         Drive Type: Data Drive\n"
              "         Interface Type: SAS\n"
              "         Size: ??? GB\n"
              "         Firmware Revision: 1.20 (FW update is recommended to minimum version: 1.40)\n"
              "         Serial Number: SN1\n"
              "\n");

    // With no minimum version the remark loses its last part, and with no revision the label
    // "Firmware Revision:" goes too, so the remark is all that is left.
    drive->RemoveAttribute("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION");
    drive->RemoveAttribute("ATTR_NAME_FIRMWARE_REVISION");
    EXPECT_EQ(DetailLinesWith(drive, "FW update"), " (FW update is recommended)\n");
}

TEST_F(PhysicalDrivePrinter, ComputedDetailLines)
{
    // Set on the controller, so it applies to every drive in the table, including those that test
    // something else.
    controller_->Set("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                     "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE");
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        // Text that selects lines from the detail block; it must be narrow enough to leave out
        // unrelated lines.
        const char* needle;
        // All selected lines joined together. An empty string therefore demands that no line
        // contains the needle.
        const char* lines;
    };
    // The interface decides the unit of the erase time: 150 on a SATA SSD counts as seconds, 2 *
    // 60 + 30, while 90 on the default SAS drive counts as minutes, 60 + 30. NVMe prints the label
    // with no value. A drive with no carrier status counts as not authenticated, and the carrier
    // version appears for status OK but not for "not applicable". With the unknown TVX value, "Not
    // supported" takes the place of the drive's usual status, as only one such line is expected.
    const Case cases[] = {
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "150"}},
         "Sanitize Estimated",
         "         Sanitize Estimated Max Erase Time: 2 minute(s) 30 second(s)\n"},
        {{{"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "90"}},
         "Sanitize Estimated",
         "         Sanitize Estimated Max Erase Time: 1 hour(s) 30 minute(s)\n"},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "90"}},
         "Sanitize Estimated",
         "         Sanitize Estimated Max Erase Time: \n"},
        {{},
         "Authentication",
         "         Drive Authentication Status: Not Authenticated. Orrin Array will not control "
         "drive LEDs.\n"},
        {{{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK"},
          {"ATTR_NAME_CARRIER_APPLICATION_VERSION", "2.0"}},
         "Authentication Status: N",
         "         Drive Authentication Status: Not Applicable\n"},
        {{{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK"},
          {"ATTR_NAME_CARRIER_APPLICATION_VERSION", "2.0"}},
         "Version",
         ""},
        {{{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK"},
          {"ATTR_NAME_CARRIER_APPLICATION_VERSION", "2.0"}},
         "Version",
         "         Carrier Application Version: 2.0\n"},
        {{{"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_UNKNOWN"}},
         "         Status: ",
         "         Status: Not supported\n"},
        {{{"ATTR_NAME_LOCATION_HINT", "Rear"}}, "Hint", "         Location Hint: Rear\n"},
        {{{"ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"}},
         "Erase Pattern",
         "         Erase Pattern: Sanitize\n"},
        {{{"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"}},
         "not supported by",
         "      This physical drive is part of a logical drive that is not supported by the current configuration. "
         "Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "
         "controller will result in the loss of all existing data on the disabled logical drive(s).\n"},
    };
    int bay = 0;
    for (const Case& c : cases) {
        // A named string, because AddDrive receives a bare pointer that must stay valid during the
        // call. Counting up gives each case its own bay.
        const std::string bayText = std::to_string(++bay);
        const Node drive = AddDrive(controller_, "1I", "1", bayText.c_str());
        // Applied after AddDrive, so a row can override what that helper sets, such as the SAS
        // interface.
        for (const auto& [name, value] : c.attributes)
            drive->Set(name, value);
        EXPECT_EQ(DetailLinesWith(drive, c.needle), c.lines) << c.needle;
    }

    // Bay 20 lies beyond the bays used by the table.
    const Node phys = AddDrive(controller_, "1I", "1", "20");
    // The failed middle entry has a link rate too, but is reported as "Not Attached". It still
    // counts, hence 3, and keeps its place in the list of rates.
    for (const char* status : {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_OK"})
        Add(phys, "ATTR_VALUE_TYPE_PHY",
            {{"ATTR_NAME_STATUS", status},
             {"ATTR_NAME_NEGOTIATED_LINK_RATE", "ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS"}});
    EXPECT_EQ(DetailLinesWith(phys, "PHY"), "         PHY Count: 3\n"
                                            "         PHY Transfer Rate: 12.0Gbps, Not Attached, 12.0Gbps\n");
}

TEST_F(PhysicalDrivePrinter, PathLinesKeepTheirPartsInOrderWhateverTheKeys)
{
    const Node drive = AddDrive(controller_, "1I", "1", "1");
    // Only the first path carries the active mark. The second goes under the redundant heading,
    // where its failure text follows the address after a dash.
    SetPaths(drive, {Path({{"ATTR_NAME_PORT", "1I"},
                           {"ATTR_NAME_BOX", "1"},
                           {"ATTR_NAME_BAY", "1"},
                           {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}}),
                     Path({{"ATTR_NAME_PORT", "2I"},
                           {"ATTR_NAME_BOX", "1"},
                           {"ATTR_NAME_BAY", "1"},
                           {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}})});
    const std::string example = "         Active Path:\n"
                                "            Port: 1I Box: 1 Bay: 1 \n"
                                "         Redundant Path(s):\n"
                                "            Port: 2I Box: 1 Bay: 1  -  Path Failure\n";
    FacadeTest::CapturedPrinter out;
    CShowOp op(true, out.printer, false, false, false, false, false, false);
    op.PrintMultiDomainPaths(drive);
    EXPECT_EQ(out.Text(), example);

    // The status key sorts after the failure key, yet the failure follows it.
    SetPaths(drive, {Path({{"ATTR_NAME_PORT", "2I"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                           {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}})});
    FacadeTest::CapturedPrinter redundantOnly;
    // A second op with its own printer, so the text compared below holds only this run.
    CShowOp again(true, redundantOnly.printer, false, false, false, false, false, false);
    again.PrintMultiDomainPaths(drive);
    EXPECT_EQ(redundantOnly.Text(), "         Redundant Path(s):\n"
                                    "            Port: 2I  - Status: Failed  Path Failure\n");
}

TEST_F(PhysicalDrivePrinter, ThePhysicalViewHeadsDrivesByEnclosure)
{
    // The heading is built from these four values: product, port, box and status.
    const Node enclosure = Add(controller_, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                               {{"ATTR_NAME_PRODUCT_ID", "Cage 8"},
                                {"ATTR_NAME_PORT", "1I"},
                                {"ATTR_NAME_BOX", "1"},
                                {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    const Node array = AddArray(controller_, "A", "0");
    // The drives hang below the enclosure, not directly below the controller, and this link to the
    // parent puts them under its heading.
    const Node data = AddDrive(enclosure, "1I", "1", "1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    Associate(data, "ASSOCIATION_DATA_DRIVE", {array});
    // No array is associated, so this drive and the next fall into the unassigned group.
    const Node first = AddDrive(enclosure, "1I", "1", "2");
    const Node second = AddDrive(enclosure, "1I", "1", "3");

    ShowTest::ShowOptions physical;
    physical.physicalView = true;
    const std::string cage = "\n   Cage 8 at Port 1I, Box 1, OK\n\n";
    // The enclosure heading is printed again when the group changes from array drives to
    // unassigned ones, although the enclosure is the same. Within the group it is not repeated:
    // 1I:1:3 follows 1I:1:2 directly.
    EXPECT_EQ(Show({data, first, second}, physical),
              kHeader + cage + "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, ??? GB, OK)\n" +
                  "\n\n   Unassigned\n" + cage + "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, ??? GB, OK)\n" +
                  "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, ??? GB, OK)\n");
}

TEST_F(PhysicalDrivePrinter, DrivesBehindANonArrayController)
{
    // Has no port, box or bay, and the line is identified by interface and size alone.
    const Node plain = Add(controller_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    // The drive type is written as an attribute line with its own six-space indent and line feed,
    // in the middle of the summary.
    const Node typed = Add(controller_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                            {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                            {"ATTR_NAME_TOTAL_BLOCKS", "585937500"},
                            {"ATTR_NAME_SERIAL_NUMBER", "SN9"}});
    // Both drives share one controller, so the header stands once. The serial number is set on the
    // second but is not part of the summary.
    EXPECT_EQ(Show({plain, typed}), std::string(kHeader) +
                                        "         Non Orrin Array SAS, ??? GB\n"
                                        "         Non Orrin Array SATA      Drive Type: Unassigned Drive\n"
                                        ", 300 GB\n");
    ShowTest::ShowOptions detail;
    detail.detail = true;
    // In detail the interface and type come first as before, but size and serial number then get
    // labelled lines of their own, closed by an empty line.
    EXPECT_EQ(Show({typed}, detail), std::string(kHeader) +
                                         "         Non Orrin Array SATA      Drive Type: Unassigned Drive\n"
                                         "\n"
                                         "         Size: 300 GB\n"
                                         "         Serial Number: SN9\n"
                                         "\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
