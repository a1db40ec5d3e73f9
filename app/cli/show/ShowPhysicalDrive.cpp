// The physical-drive printers: a drive of an array controller (summary line
// or detail block), its enclosure heading in the physical view, the paths of
// a drive seen on several paths, and a drive behind a non-array controller.
#include "app/cli/show/CShowOp.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/startup/PropertyRows.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

// Turns the attributes of one physical drive into console text, either a single line or a block of
// rows. PrintPhysicalDrive is the entry for drives of an array controller: it writes the
// controller header, gap and headings, then hands over to the summary or the detail printer
// depending on the detail flag. The helpers in the unnamed namespace only build strings, so the
// calling printer decides where they land. lastPhysicalGroup and physicalDriveGapPrinted carry
// over from one drive to the next, so the output depends on the order in which drives are visited.
// PrintNonOrrinArrayPhysicalDrive is a separate, shorter route that uses neither of them.
const char kDriveRecordIndent[] = "         ";
const char kAllZeroDriveId[] = "00000000000000000000000000000000";

// ", spare", ", active spare" or ", active spare for port:box:bay".
std::string SpareMark(const Core::DevicePtr& drive)
{
    // The association alone decides whether the drive is a spare; the attribute read next only
    // separates an active spare from an idle one. The returned text starts with a comma because
    // the summary appends it to a list that is already open.
    if (!drive->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        return {};
    if (!ShowAttributeIs(drive, "ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"))
        return ", spare";
    std::string mark = ", active spare";
    // Only the first associated drive is named. Without one the mark stays ", active spare", so
    // the missing association does not hide that the spare is in use.
    if (const Core::DevicePtr replaced = VWDCOMMON::FirstAssociatedDevice(drive, "ASSOCIATION_ACTIVE_SPARE"))
        mark += " for " + GetPhysicalDriveName(replaced, 0, false);
    return mark;
}

// "primary", "secondary" or empty: the controller boot volume this drive is.
std::string BootVolumeRole(const Core::DevicePtr& drive)
{
    // The role is not stored on the drive: the drive's unique id is compared with the two boot
    // volume ids kept by the controller above it. Primary is tested first, so an id recorded in
    // both places is reported as primary. A drive with no such controller above it has no role.
    const std::string id = drive->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID");
    const Core::DevicePtr controller = FindNamedControllerAncestor(drive);
    if (!controller)
        return {};
    if (controller->HasAttributeWithValue("ATTR_NAME_BOOT_VOLUME_PRIMARY", id))
        return "primary";
    if (controller->HasAttributeWithValue("ATTR_NAME_BOOT_VOLUME_SECONDARY", id))
        return "secondary";
    return {};
}

// The attribute name doubles as the key of its display text, so one name gives both the label and
// the value of a row.
std::string DriveLabel(const char* attributeName)
{
    return LookupCLIString(attributeName) + ": ";
}

// " (FW update is recommended[ to minimum version: x])" or empty.
std::string FirmwareUpdateNote(const Core::DevicePtr& drive)
{
    if (!ShowAttributeIs(drive, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"))
        return {};
    // The opening bracket is written here and the closing one at the return, so both the short and
    // the long form stay balanced. The leading blank separates the note from the revision already
    // printed on the same row.
    std::string note = " (" + LookupCLIString("STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE");
    if (drive->HasAttribute("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION")) {
        const std::string type = drive->GetValueFor("ATTR_NAME_TYPE");
        const CLIStringMapper mapper;
        // The current revision is passed first and the minimum second; the format text depends on
        // that order. The drive's type goes along with both values when their display text is
        // looked up.
        note += " " + mapper.FormatString(
                          "STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION",
                          GetAttributeValueText("ATTR_NAME_FIRMWARE_REVISION",
                                                drive->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), type),
                          GetAttributeValueText("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION",
                                                drive->GetValueFor("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"), type));
    }
    return note + ")";
}

// Seconds on SSDs, minutes on hard disks; nothing for other interfaces.
std::string SanitizeTimeText(const Core::DevicePtr& drive)
{
    const int value = Common::DecimalTextToInt(GetAttributeValueText(
        "ATTR_NAME_SANITIZE_ESTIMATED_TIME", drive->GetValueFor("ATTR_NAME_SANITIZE_ESTIMATED_TIME"),
        drive->GetValueFor("ATTR_NAME_TYPE")));
    // The split by 60 is the same for both kinds of drive and only the unit names differ. A value
    // of 130 reads "2 minute(s) 10 second(s)" on an SSD and "2 hour(s) 10 minute(s)" on a hard
    // disk.
    const std::string quotient = Common::IntToString(value / 60);
    const std::string remainder = Common::IntToString(value % 60);
    const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        return quotient + " minute(s) " + remainder + " second(s)";
    if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SATA")
        return quotient + " hour(s) " + remainder + " minute(s)";
    return {};
}

std::string CarrierAuthenticationText(const Core::DevicePtr& drive)
{
    // Only the two OK values get their own answer. Any other status, including one this code does
    // not know, is reported with the failure text.
    const std::string status = drive->GetValueFor("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS");
    if (status == "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")
        return LookupCLIString(status);
    if (status == "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK")
        return "Not Applicable";
    return LookupCLIString("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL");
}

// One path of a drive seen on several: its line and whether it is active.
struct PathLine {
    std::string text;
    bool active = false;
};

PathLine DescribePath(const Core::AttributeValue& path)
{
    // Each part is collected in its own string, so the line reads port, box, bay, status however
    // the map orders its keys. A key that is absent leaves its part empty, and a path without the
    // active key keeps the default and counts as not active.
    std::string port, box, bay, status;
    bool pathFailure = false;
    PathLine line;
    for (const auto& [key, value] : path.ToMap()) {
        const std::string text = value.ToString();
        if (key == "ATTR_NAME_PORT")
            port = LookupCLIString(key) + ": " + text + " ";
        else if (key == "ATTR_NAME_BOX")
            box = LookupCLIString(key) + ": " + text + " ";
        else if (key == "ATTR_NAME_BAY")
            bay = LookupCLIString(key) + ": " + text + " ";
        else if (key == "ATTR_NAME_STATUS")
            status = LookupCLIString(key) + ": " + LookupCLIString(text) + " ";
        else if (key == "ATTR_NAME_IS_PATH_ACTIVE")
            line.active = text == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
        else if (key == "ATTR_NAME_MULTI_DOMAIN_STATUS" && text == "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE")
            pathFailure = true;
    }
    // The failure follows the status, whichever key comes first.
    if (pathFailure)
        status += " " + LookupCLIString("ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    // The text begins with a line break instead of ending with one, so path lines can be joined
    // directly behind a heading such as "Active Path:". The dash is added only when a status or a
    // path failure follows it.
    line.text = "\n            " + port + box + bay;
    if (!status.empty())
        line.text += " - " + status;
    return line;
}

} // namespace

std::string CShowOp::PhysicalGroupHeader(DevicePtr drive)
{
    // Returns the enclosure name only when it differs from the one printed last, and remembers it.
    // Drives visited in enclosures A, A, B, A therefore give headings A, B and A again, so drives
    // of one enclosure must come together to share a single heading. An empty name directly after
    // a reset gives no heading.
    const std::string name = GetEnclosureName(drive, true);
    if (name == lastPhysicalGroup)
        return {};
    lastPhysicalGroup = name;
    return "\n" + name + "\n\n";
}

void CShowOp::PrintPhysicalDrive(DevicePtr drive, bool printGroupHeading)
{
    // With ssdInfo set the controller header is left out, as it is in
    // PrintNonOrrinArrayPhysicalDrive.
    if (!ssdInfo)
        printer.Print(ControllerHeader(drive));
    // The flag lets only the first drive write this line break; later drives follow without a gap
    // for as long as it stays set.
    if (config && !physicalDriveGapPrinted) {
        printer.Print("\n");
        physicalDriveGapPrinted = true;
        arrayGapSuppressed = false;
    }
    // Each heading hands out one of a shared spare's placements, so it is
    // taken only when it is printed or the physical view looks into it.
    std::string heading;
    if (printGroupHeading || physicalView)
        heading = BuildGroupHeading(drive);
    if (printGroupHeading)
        printer.Print(heading);
    if (physicalView) {
        // The section is recognised by searching the heading's wording, and the search is
        // case-sensitive. Rewording either phrase where the heading is built would send these
        // drives to the last branch without any error.
        if (heading.find("unassigned") != std::string::npos) {
            // Forgetting the last enclosure has to come before PhysicalGroupHeader is called.
            // Otherwise a section that starts in the same enclosure as the previous drive would
            // lack its enclosure heading.
            lastPhysicalGroup.clear();
            printer.Print("\n\n   Unassigned\n" + PhysicalGroupHeader(drive));
        } else if (heading.find("Other drives of the controller") != std::string::npos) {
            lastPhysicalGroup.clear();
            printer.Print("\n\n   Other drives of the controller\n" + PhysicalGroupHeader(drive));
        } else {
            printer.Print(PhysicalGroupHeader(drive));
        }
    }
    if (detail)
        PrintPhysicalDriveDetail(drive);
    else
        PrintPhysicalDriveSummary(drive);
}

void CShowOp::PrintPhysicalDriveSummary(DevicePtr drive)
{
    // Drives found by box and bay are named by that place, the others by SCSI bus and id. Port 1I,
    // box 1, bay 3 gives "1I:1:3 (port 1I:box 1:bay 3" and bus 2, id 4 gives "2:4 (port 2:id 4",
    // padding aside. Both branches leave the bracket open for the fields that follow.
    if (FindDriveWithBoxBay(drive, false)) {
        printer.Print("      physicaldrive ");
        PrintAttributeLine(drive, "ATTR_NAME_PORT", ShowSeparatorNone, ShowSeparatorColon, 0, 0);
        PrintAttributeLine(drive, "ATTR_NAME_BOX", ShowSeparatorNone, ShowSeparatorColon, 0, 0);
        PrintAttributeLine(drive, "ATTR_NAME_BAY", ShowSeparatorNone, ShowSeparatorNone, 0, 0);
        PrintPlaceInParentheses(drive);
    } else {
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_BUS", "   physicaldrive ", ShowSeparatorColon, 1, 0);
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_ID", ShowSeparatorNone, ShowSeparatorNone, 0, 3);
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_BUS", " (port ", ShowSeparatorNone, 0, 0);
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_ID", ":id ", ShowSeparatorNone, 0, 6);
    }
    PrintAttributeLine(drive, "ATTR_NAME_INTERFACE", ShowSeparatorComma + " ", ShowSeparatorNone, 0, 0);
    // A drive without a block count still gets a size field, so the status keeps its position in
    // the line.
    if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
        PrintAttributeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", ", ", ShowSeparatorNone, 0, 0);
    else
        printer.Print(ShowSeparatorComma + " ??? GB");
    PrintAttributeLine(drive, "ATTR_NAME_STATUS", ", ", ShowSeparatorNone, 0, 0);
    printer.Print(SpareMark(drive));
    // The boot volume lookup works by comparing ids, so it is tried only when the drive reports an
    // id other than the kAllZeroDriveId constant.
    if (drive->HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID") &&
        drive->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID") != kAllZeroDriveId) {
        const std::string role = BootVolumeRole(drive);
        if (!role.empty())
            printer.Print(", " + role + " bootvolume");
    }
    // Closes the bracket opened by the place text of either branch above and ends the line.
    printer.PrintLine(")");
}

// " (port p:box b:bay n" or " (box b:bay n", box and bay padded to six.
void CShowOp::PrintPlaceInParentheses(DevicePtr device)
{
    // Without a port the box opens the bracket instead, and it is then printed without the
    // padding. The bracket is left open on purpose: PrintPhysicalDriveSummary adds further fields
    // and closes it.
    if (device->HasAttribute("ATTR_NAME_PORT")) {
        PrintAttributeLine(device, "ATTR_NAME_PORT", " (port ", ShowSeparatorNone, 0, 0);
        PrintAttributeLine(device, "ATTR_NAME_BOX", ":box ", ShowSeparatorNone, 0, 6);
    } else {
        PrintAttributeLine(device, "ATTR_NAME_BOX", " (box ", ShowSeparatorNone, 0, 0);
    }
    PrintAttributeLine(device, "ATTR_NAME_BAY", ":bay ", ShowSeparatorNone, 0, 6);
}

void CShowOp::PrintPhysicalDriveDetail(DevicePtr drive)
{
    // Worked out once and passed on to PrintPhysicalDriveIdentity, so the title and the location
    // rows use the same way of addressing the drive.
    const bool boxBay = FindDriveWithBoxBay(drive, false);
    if (boxBay) {
        // The title leaves out a missing port altogether: "1I:1:3" with a port, "1:3" without one.
        if (drive->HasAttribute("ATTR_NAME_PORT")) {
            PrintAttributeLine(drive, "ATTR_NAME_PORT", "physicaldrive ", ShowSeparatorColon, 2, 0);
            PrintAttributeLine(drive, "ATTR_NAME_BOX", ShowSeparatorNone, ShowSeparatorColon, 0, 0);
        } else {
            PrintAttributeLine(drive, "ATTR_NAME_BOX", "physicaldrive ", ShowSeparatorColon, 2, 0);
        }
        PrintAttributeLine(drive, "ATTR_NAME_BAY", ShowSeparatorNone, "\n", 0, 0);
    } else {
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_BUS", "physicaldrive ", ShowSeparatorColon, 2, 0);
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_ID", ShowSeparatorNone, "\n", 0, 0);
    }
    PrintPhysicalDriveIdentity(drive, boxBay);
    PrintPhysicalDriveHealth(drive);
    PrintDriveEncryptionLines(drive);
    PrintDiskNamesAndMountPoints(drive, 3, kDriveRecordIndent);
    PrintAttributeLine(drive, "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER",
                       DriveLabel("ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER"), "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", DriveLabel("ATTR_NAME_SANITIZE_ERASE_SUPPORTED"),
                       "\n", 3, 0);
    // This row is written directly, not through PrintAttributeLine, so it needs its own check that
    // the attribute exists. For an interface SanitizeTimeText does not cover, the label stands
    // without a time.
    if (drive->HasAttribute("ATTR_NAME_SANITIZE_ESTIMATED_TIME"))
        printer.PrintLine(std::string(kDriveRecordIndent) +
                          "Sanitize Estimated Max Erase Time: " + SanitizeTimeText(drive));
    PrintAttributeLine(drive, "ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED",
                       DriveLabel("ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED"), "\n", 3, 0);
    if (drive->HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID")) {
        const std::string role = BootVolumeRole(drive);
        if (!role.empty())
            printer.Print(std::string(kDriveRecordIndent) + "bootvolume: " + role);
    }
    // Ends the bootvolume row, which is printed without a line break. For a drive with no boot
    // role the same call leaves an empty line after the block.
    printer.PrintLine();
}

// Where the drive sits, what it is and what it runs.
void CShowOp::PrintPhysicalDriveIdentity(DevicePtr drive, bool boxBay)
{
    const std::string indent = kDriveRecordIndent;
    if (boxBay) {
        // Shown only when true, so an ordinary drive gets no row for it. The location hint further
        // down is likewise dropped when its value says there is none.
        if (ShowAttributeIs(drive, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"))
            PrintAttributeLine(drive, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS",
                               DriveLabel("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS"), "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_PORT", "Port: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_BOX", "Box: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_BAY", "Bay: ", "\n", 3, 0);
        PrintMultiDomainPaths(drive);
        if (drive->HasAttribute("ATTR_NAME_LOCATION_HINT") &&
            !ShowAttributeIs(drive, "ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"))
            PrintAttributeLine(drive, "ATTR_NAME_LOCATION_HINT", "Location Hint: ", "\n", 3, 0);
    } else {
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_BUS", "SCSI Bus: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_SCSI_ID", "SCSI ID: ", "\n", 3, 0);
    }
    // When this attribute is present its text takes the place of the drive's own status in the
    // row. The failure reason below still goes by ATTR_NAME_STATUS, so it can appear under either
    // form.
    if (drive->HasAttribute("ATTR_NAME_TVX_SUPPORT"))
        printer.PrintLine(indent +
                          "Status: " + GlobalCLIStringMapper()->GetString(drive->GetValueFor("ATTR_NAME_TVX_SUPPORT")));
    else
        PrintAttributeLine(drive, "ATTR_NAME_STATUS", "Status: ", "\n", 3, 0);
    if (ShowAttributeIs(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
        PrintAttributeLine(drive, "ATTR_NAME_LAST_FAILURE_REASON", DriveLabel("ATTR_NAME_LAST_FAILURE_REASON"), "\n", 3,
                           0);
    PrintAttributeLine(drive, "ATTR_NAME_DRIVE_TYPE", "Drive Type: ", " Drive\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_INTERFACE", "Interface Type: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_TRANSFER_MODE", "Transfer Mode: ", "\n", 3, 0);
    if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
        PrintAttributeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", "Size: ", "\n", 3, 0);
    else
        printer.Print(indent + "Size: ??? GB\n");
    // Whether the operating system sees the drive is reported only outside offline mode.
    if (!IsOfflineMode())
        PrintAttributeLine(drive, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", DriveLabel("ATTR_NAME_DRIVE_EXPOSED_TO_OS"), "\n", 3,
                           0);
    PrintAttributeLine(drive, "ATTR_NAME_NATIVE_BLOCK_SIZE", DriveLabel("ATTR_NAME_NATIVE_BLOCK_SIZE"), "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_TRANSFER_RATE", "Transfer Speed: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_ROTATIONAL_SPEED", "Rotational Speed: ", "\n", 3, 0);
    // One row built in three steps: the revision without a line end, the update note, which may be
    // empty, and then the line end. Anything added between them lands on the same row.
    PrintAttributeLine(drive, "ATTR_NAME_FIRMWARE_REVISION", "Firmware Revision: ", ShowSeparatorNone, 3, 0);
    printer.Print(FirmwareUpdateNote(drive));
    printer.PrintLine();
    PrintAttributeLine(drive, "ATTR_NAME_SERIAL_NUMBER", "Serial Number: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_DRIVE_MODEL", "Model: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_NCQ_CAPABLE", "SATA NCQ Capable: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_NCQ_ENABLED", "SATA NCQ Enabled: ", "\n", 3, 0);
    // A recorded pattern takes precedence. A drive without one that is being sanitized shows the
    // sanitize text instead, so the percentage row below still has a method named above it.
    if (drive->HasAttribute("ATTR_NAME_ERASE_PATTERN"))
        PrintAttributeLine(drive, "ATTR_NAME_ERASE_PATTERN", "Erase Pattern: ", "\n", 3, 0);
    else if (ShowAttributeIs(drive, "ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"))
        printer.PrintLine(indent + "Erase Pattern: " + LookupCLIString("STR_SANITIZE_ERASE"));
    PrintAttributeLine(drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "Erase Percent Complete: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_CURRENT_TEMPERATURE", "Current Temperature (C): ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_MAXIMUM_TEMPERATURE", "Maximum Temperature (C): ", "\n", 3, 0);
}

// Wear, PHYs, the unsupported-member warning and carrier authentication.
void CShowOp::PrintPhysicalDriveHealth(DevicePtr drive)
{
    const std::string indent = kDriveRecordIndent;
    PrintSsdWearInfo(drive);

    Core::DeviceList phys;
    Core::DeviceFinder finder(drive);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY"));
    // The search covers the whole subtree below the drive, so PHYs need not be its direct
    // children. If none are found, neither PHY row is printed.
    finder.Find(phys, Core::DeviceFinder::Subtree);
    if (!phys.IsEmpty()) {
        std::string rates;
        for (const DevicePtr& phy : phys) {
            if (!rates.empty())
                rates += ", ";
            // A PHY that is not OK keeps its place in the list with the "not attached" text, and
            // it is included in the count. Two PHYs of which only the first is OK give a count of
            // 2 and a list of one rate followed by that text.
            rates += ShowAttributeIs(phy, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")
                         ? LookupCLIString(phy->GetValueFor("ATTR_NAME_NEGOTIATED_LINK_RATE"))
                         : LookupCLIString("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
        }
        printer.PrintLine(indent + "PHY Count: " + std::to_string(phys.Size()));
        printer.PrintLine(indent + "PHY Transfer Rate: " + rates);
    }

    if (ShowAttributeIs(drive, "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"))
        printer.PrintLine("      This physical drive is part of a logical drive that is not supported by the current "
                          "configuration. Any configuration command (e.g. logical drive creation, array expansion, "
                          "etc.) or modification to the controller will result in the loss of all existing data on "
                          "the disabled logical drive(s).");

    // The controller decides whether the authentication row appears at all; the drive's own status
    // then decides whether the carrier's version rows follow. They are printed only for the plain
    // OK status, not for the "not applicable" one.
    if (ShowAttributeIs(FindNamedControllerAncestor(drive), "ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                        "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE")) {
        printer.PrintLine(indent + DriveLabel("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS") +
                          CarrierAuthenticationText(drive));
        if (ShowAttributeIs(drive, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                            "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")) {
            PrintAttributeLine(drive, "ATTR_NAME_CARRIER_APPLICATION_VERSION",
                               DriveLabel("ATTR_NAME_CARRIER_APPLICATION_VERSION"), "\n", 3, 0);
            PrintAttributeLine(drive, "ATTR_NAME_CARRIER_BOOTLOADER_VERSION",
                               DriveLabel("ATTR_NAME_CARRIER_BOOTLOADER_VERSION"), "\n", 3, 0);
        }
    }
}

void CShowOp::PrintDriveEncryptionLines(DevicePtr drive)
{
    // The order of this table is the order of the rows. Adding a name here is enough for a new
    // row, provided the string table has a label under the same name.
    static const char* const kEncryptionAttributes[] = {
        "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE",
        "ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME",
        "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY",
        "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY",
        "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY",
        "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY",
        "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING",
        "ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK",
        "ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND",
        "ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TRQV_CONNECTION_ISSUE",
    };
    for (const char* attribute : kEncryptionAttributes)
        PrintAttributeLine(drive, attribute, DriveLabel(attribute), "\n", 3, 0);
}

void CShowOp::PrintMultiDomainPaths(DevicePtr device)
{
    if (!device->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS"))
        return;
    std::string active, redundant;
    for (const Core::AttributeValue& path : device->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList()) {
        // Each path goes into exactly one of the two groups and keeps its order from the
        // attribute's list.
        const PathLine line = DescribePath(path);
        (line.active ? active : redundant) += line.text;
    }
    // The two groups are joined into one text before printing. The line break between them is
    // added only if the active group exists, so a drive with only redundant paths does not start
    // with an empty line. With no paths in either group nothing is printed.
    std::string output;
    if (!active.empty())
        output = std::string(kDriveRecordIndent) + "Active Path:" + active;
    if (!redundant.empty()) {
        if (!output.empty())
            output += "\n";
        output += std::string(kDriveRecordIndent) + "Redundant Path(s):" + redundant;
    }
    if (!output.empty())
        printer.PrintLine(output);
}

void CShowOp::PrintNonOrrinArrayPhysicalDrive(DevicePtr drive)
{
    if (!ssdInfo)
        printer.Print(ControllerHeader(drive));
    PrintAttributeLine(drive, "ATTR_NAME_INTERFACE", std::string(kDriveRecordIndent) + "Non Orrin Array ",
                       ShowSeparatorNone, 0, 0);
    PrintAttributeLine(drive, "ATTR_NAME_DRIVE_TYPE", "Drive Type: ", " Drive\n", 2, 0);
    if (detail) {
        printer.Print("\n");
        PrintAttributeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", "Size: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_FIRMWARE_REVISION", "Firmware Revision: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_SERIAL_NUMBER", "Serial Number: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_DRIVE_MODEL", "Model: ", "\n", 3, 0);
        PrintAttributeLine(drive, "ATTR_NAME_CURRENT_TEMPERATURE", "Current Temperature (C): ", "\n", 3, 0);
        PrintSsdWearInfo(drive);
    } else if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
        PrintAttributeLine(drive, "ATTR_NAME_TOTAL_BLOCKS", ", ", ShowSeparatorNone, 0, 0);
    } else {
        printer.Print(", ??? GB");
    }
    // Runs for both forms, so the detail block ends with one more line break after its last row.
    printer.Print("\n");
}

} // namespace VWDCML_PRIVATE
