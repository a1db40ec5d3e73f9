/*
 * Turns one physical drive into the ordered list of sections a detail pane shows, each a title
 * with name and value rows. The entry point at the end works out the drive's role once and passes
 * it to the summary and the details, so both agree on it. Low levels stop after the summary;
 * higher ones fetch the master device and add sections that partly depend on it. Values are mostly
 * symbolic keys, and a key that takes arguments carries them after "|" separators. Rows appear in
 * the order they are appended, so moving a call moves its row.
 */
#include "app/webui/PhysicalDriveDetails.h"

#include "app/startup/PropertyRows.h"
#include "app/webui/ControllerDetails.h"
#include "app/webui/DetailRows.h"
#include "app/webui/DeviceDetailSections.h"
#include "app/webui/DriveNames.h"
#include "app/webui/EnclosureTapePartitionDetails.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "common/AttributeDisplayText.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"

namespace VWDOPL_PRIVATE {

namespace {

// Shortens attribute reads on one drive. No method checks the pointer, so the drive must be
// non-null before a reader is made.
class DriveReader {
public:
    explicit DriveReader(Core::DevicePtr drive) : drive_(std::move(drive)) {}

    std::string v(const char* name) const { return drive_->GetValueFor(name); }
    bool Has(const char* name) const { return drive_->HasAttribute(name); }
    bool Is(const char* name, const char* value) const { return drive_->HasAttributeWithValue(name, value); }
    void Row(const char* name, DetailSection& section) const { AddAttributeRow(name, drive_, section); }

    // Public because helpers that take the device itself, such as the association lookups, are
    // given this pointer.
    const Core::DevicePtr drive_;
};

// Spares are told apart by whether they stand in, roam, or serve more than
// one array.
std::string DriveRole(const DriveReader& d)
{
    std::string role = d.v("ATTR_NAME_DRIVE_TYPE");
    // Other types pass through unchanged, including "undefined", which later code tests for to
    // leave role rows out.
    if (role != "ATTR_VALUE_DRIVE_TYPE_SPARE")
        return role;
    // Checked before the arrays are looked up, so an active spare is reported as active even if it
    // also roams or serves several arrays.
    if (d.Is("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"))
        return "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE";
    const Core::DeviceList arrays = VWDCOMMON::AssociatedDevices(d.drive_, "ASSOCIATION_SPARE_DRIVE");
    if (arrays.IsEmpty())
        return role;
    auto it = arrays.Begin();
    const Core::DevicePtr first = *it;
    // Only the first array's rebuild mode is read, and roaming wins over shared: a spare of two
    // arrays whose first one is roaming gives SPARE_ROAMING.
    if (first->HasAttributeWithValue("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"))
        return "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING";
    // The iterator is advanced and tested against the end before it is read, so a single array is
    // handled. Two entries with the same unique id do not make the spare shared.
    if (++it != arrays.End() && UniqueIdOf(*it) != UniqueIdOf(first))
        return "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED";
    return role;
}

std::string InterfaceIcon(const std::string& interfaceName)
{
    if (interfaceName == "ATTR_VALUE_INTERFACE_SAS_SSD")
        return "ICON_SASSSD_PHYSICAL_DRIVE";
    if (interfaceName == "ATTR_VALUE_INTERFACE_SATA")
        return "ICON_SATA_PHYSICAL_DRIVE";
    if (interfaceName == "ATTR_VALUE_INTERFACE_SATA_SSD")
        return "ICON_SATASSD_PHYSICAL_DRIVE";
    if (interfaceName == "ATTR_VALUE_INTERFACE_NVME")
        return "ICON_NVME_PHYSICAL_DRIVE";
    // Plain SAS and every interface name not matched above share this icon.
    return "ICON_SAS_PHYSICAL_DRIVE";
}

DetailSection SummarySection(const DriveReader& d, const std::string& role)
{
    DriveNameParts parts;
    // This call is handed parts, whose size, location, bay and interface name are read below, so
    // it has to come before the section is built.
    const std::string label = PhysicalDriveDisplayName(d.drive_, parts);
    std::string overlayType = "ICON_OVERLAY_TYPE_NONE";
    // The three tests are not exclusive and a later one overwrites an earlier one: a drive with
    // both a data and a spare association gets a spare overlay.
    if (d.drive_->HasAssociation("ASSOCIATION_DATA_DRIVE"))
        overlayType = "ICON_OVERLAY_TYPE_DATA";
    if (d.drive_->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE"))
        overlayType = "ICON_OVERLAY_TYPE_TRANSIENT";
    if (d.drive_->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        overlayType = d.Is("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE")
                          ? "ICON_OVERLAY_TYPE_ACTIVE_SPARE"
                          : "ICON_OVERLAY_TYPE_SPARE";
    const bool nonOA = d.v("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";
    const bool is4KN = !nonOA && d.v("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";

    DetailSection section{"L0",
                          {{"SIZE", parts.size},
                           {"SERIAL_NUMBER", Common::Trim(d.v("ATTR_NAME_SERIAL_NUMBER"))},
                           {"LOCATION", parts.location},
                           {"LOCATION_BAY", parts.bay},
                           {"LABEL", label},
                           {"ICON", InterfaceIcon(parts.interfaceName)},
                           {"ICON_OVERLAY_STATUS", StatusOverlayIcon(d.drive_)}}};
    if (d.Is("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"))
        section.rows.emplace_back("ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
    // Only the queued and completed states give an inactive task row; a running erase adds none
    // here.
    if (d.v("ATTR_NAME_ERASE_STATUS") == "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE")
        section.rows.emplace_back("ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_QUEUED");
    else if (d.v("ATTR_NAME_ERASE_STATUS") == "ATTR_VALUE_ERASE_STATUS_COMPLETED")
        section.rows.emplace_back("ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_COMPLETED");
    section.rows.emplace_back("ICON_OVERLAY_TYPE", overlayType);
    section.rows.emplace_back("IS_NONOA", nonOA ? "YES" : "NO");
    section.rows.emplace_back("IS_4KN", is4KN ? "YES" : "NO");
    section.rows.emplace_back("DEVICE_TYPE", "TypePhysicalDrive");
    // The role goes out as it is, whereas the details section turns unlisted roles into
    // "unassigned".
    if (role != "undefined")
        section.rows.emplace_back("DEVICE_DRIVE_TYPE", role);
    section.rows.emplace_back("DEVICE_INTERFACE", parts.interfaceName);
    return section;
}

void AddStatusRows(const DriveReader& d, bool needsFirmware, DetailSection& section)
{
    // An erase status takes the place of the drive's own status: both ways through this block
    // return before the ordinary status row is reached.
    if (d.Has("ATTR_NAME_ERASE_STATUS")) {
        const std::string erase = d.v("ATTR_NAME_ERASE_STATUS");
        // An erase that is neither running nor queued has no progress or pattern to show, so its
        // status is the only row.
        if (erase != "ATTR_VALUE_ERASE_STATUS_ERASING" && erase != "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE") {
            section.rows.emplace_back("ATTR_NAME_STATUS", erase);
            return;
        }
        if (d.Has("ATTR_NAME_ERASE_PERCENT_COMPLETE"))
            AddStatusWithPercentRow(erase, "ATTR_NAME_ERASE_PERCENT_COMPLETE", d.drive_, section);
        else
            section.rows.emplace_back("ATTR_NAME_STATUS", erase);
        // A stored pattern wins; the sanitize text fills the same row only when there is no
        // pattern attribute.
        if (d.Has("ATTR_NAME_ERASE_PATTERN"))
            d.Row("ATTR_NAME_ERASE_PATTERN", section);
        else if (d.Is("ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"))
            section.rows.emplace_back("ATTR_NAME_ERASE_PATTERN", "STR_SANITIZE_ERASE");
        return;
    }
    // The firmware notice replaces the status only when that is OK, so a failed or degraded drive
    // still shows its real condition.
    if (d.Is("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") && needsFirmware)
        section.rows.emplace_back("ATTR_NAME_STATUS", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE");
    else
        d.Row("ATTR_NAME_STATUS", section);
}

void AddRoleRows(const DriveReader& d, const std::string& role, DetailSection& section)
{
    if (role == "undefined" || d.v("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
        return;
    if (role == "ATTR_VALUE_DRIVE_TYPE_DATA") {
        section.rows.emplace_back("ATTR_NAME_DRIVE_TYPE", role);
        // The lookup may yield no array; the role row then stands without an array name.
        if (const Core::DevicePtr array = VWDCOMMON::FirstAssociatedDevice(d.drive_, "ASSOCIATION_DATA_DRIVE"))
            section.rows.emplace_back("STR_ASSOCIATED_ARRAY", ArrayDisplayName(array));
    } else if (role == "ATTR_VALUE_DRIVE_TYPE_SPARE" || role == "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING" ||
               role == "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED" || role == "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE") {
        section.rows.emplace_back("ATTR_NAME_DRIVE_TYPE", role);
    } else {
        // Any role not matched above ends here as unassigned, and only these drives get the
        // exposed-to-OS row in this place.
        section.rows.emplace_back("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        d.Row("ATTR_NAME_DRIVE_EXPOSED_TO_OS", section);
    }
}

void AddTransferSpeedRow(const DriveReader& d, DetailSection& section)
{
    const Core::DeviceList children = d.drive_->ChildrenSnapshot();
    if (children.IsEmpty())
        return;
    // Indexed by phy number, not by child order, so the rates keep their places however the
    // children are listed. A slot stays empty when no phy child carries its number.
    std::string rates[2];
    for (const Core::DevicePtr& phy : children) {
        if (phy->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_PHY")
            continue;
        // A phy that is not OK shows "not attached" instead of its negotiated rate.
        const std::string rate = phy->GetValueFor("ATTR_NAME_STATUS") == "ATTR_VALUE_STATUS_OK"
                                     ? phy->GetValueFor("ATTR_NAME_NEGOTIATED_LINK_RATE")
                                     : std::string("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
        const std::string number = phy->GetValueFor("ATTR_NAME_PHY_NUMBER");
        if (number == "0")
            rates[0] = rate;
        else if (number == "1")
            rates[1] = rate;
    }
    // The drive's stated count picks the format, not the number of phys found; a count other than
    // 1 or 2 gives no row. With 2 phys, the first at rate R and the second not OK, the value is
    // "STR_TRANSFER_RATE_2_PHYS|R|ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED".
    const std::string phyCount = d.v("ATTR_NAME_PHY_COUNT");
    if (phyCount == "1")
        section.rows.emplace_back("GUI_NAME_TRANSFER_SPEED", rates[0]);
    else if (phyCount == "2")
        section.rows.emplace_back("GUI_NAME_TRANSFER_SPEED", "STR_TRANSFER_RATE_2_PHYS|" + rates[0] + "|" + rates[1]);
}

std::string WearMessage(const DriveReader& d)
{
    // A wearout trip outranks both warnings below, which are then not read.
    if (d.Is("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
        return "STR_MSG_SSD_SMART_TRIP";
    const bool d56 = d.Is("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
    std::string message = d56 ? "STR_MSG_SSD_56DAY_WARNING" : "STR_OK";
    const std::string utilization = d.v("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING");
    // The utilization warning replaces the message chosen so far, so d56 picks a text covering
    // both. With the 56-day flag and 5PERCENT the result is
    // STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING; without the flag it is the plain 5 percent text.
    if (utilization == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT")
        message = d56 ? "STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_5PERCENT_LIFE_REMAINING";
    else if (utilization == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT")
        message = d56 ? "STR_MSG_SSD_56_DAY_2PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_2PERCENT_LIFE_REMAINING";
    return message;
}

void AddWearRows(const DriveReader& d, DetailSection& section)
{
    // A missing attribute gives no wear rows at all, while one that is present but not true gives
    // a single "not supported" row.
    if (!d.Has("ATTR_NAME_EXINFO_SUPPORTED"))
        return;
    if (d.v("ATTR_NAME_EXINFO_SUPPORTED") != "ATTR_VALUE_EXINFO_SUPPORTED_TRUE") {
        section.rows.emplace_back("STR_SSD_STATUS_MESSAGE", "ATTR_VALUE_STATUS_NOT_SUPPORTED");
        return;
    }
    // With a full log the warning stands alone; the hours, days and utilization rows are skipped.
    if (d.Is("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE")) {
        section.rows.emplace_back("STR_SSD_STATUS_MESSAGE", "STR_ORRINSSD_WEAR_GAUGE_LOG_FULL_WARNING");
        return;
    }
    section.rows.emplace_back("STR_SSD_STATUS_MESSAGE", WearMessage(d));
    d.Row("ATTR_NAME_EXINFO_POWER_ON_HOURS", section);
    if (d.Has("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"))
        section.rows.emplace_back("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                                  "STR_UNITS_DAYS|" + d.v("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"));
    section.rows.emplace_back("ATTR_NAME_EXINFO_SSD_UTILIZATION",
                              FormatPercentText(d.v("ATTR_NAME_EXINFO_SSD_UTILIZATION"), 2));
}

DetailSection DetailsSection(const DriveReader& d, const std::string& role, const Core::DevicePtr& master)
{
    DetailSection section{"STR_PHYSICAL_DRIVE_DETAILS", {}};
    const bool needsFirmware = d.Is("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE");
    AddStatusRows(d, needsFirmware, section);
    const std::string spare = ActiveSpareNameText(d.drive_);
    if (!spare.empty())
        section.rows.emplace_back("GUI_NAME_MAPPED_SPARE_DRIVE", spare);
    // Needs a master device that supports encryption; otherwise the drive's encryption row is left
    // out.
    if (master &&
        master->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
        d.Row("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", section);
    AddRoleRows(d, role, section);
    // The rebuild mode belongs to the array, so the row is read from the first array the drive is
    // a spare for, the same end of the list DriveRole looks at.
    if (const Core::DevicePtr array = VWDCOMMON::FirstAssociatedDevice(d.drive_, "ASSOCIATION_SPARE_DRIVE"))
        AddAttributeRow("ATTR_NAME_SPARE_REBUILD_MODE", array, section);
    if (VWDOPL::DriveCapacityCutAt2TiB(d.drive_))
        section.rows.emplace_back("ATTR_NAME_USEABLE_BLOCKS",
                                  "STR_UI_CAPACITY_CUT_AT_2TIB|" + PhysicalDriveCapacityText(d.drive_));
    else
        section.rows.emplace_back("ATTR_NAME_USEABLE_BLOCKS", PhysicalDriveCapacityText(d.drive_));
    const std::string blockSize = d.v("ATTR_NAME_NATIVE_BLOCK_SIZE");
    // Only unusual sizes are shown: "4096" gets a row, "512" and "0" do not.
    if (d.Has("ATTR_NAME_NATIVE_BLOCK_SIZE") && blockSize != "0" && blockSize != "512")
        section.rows.emplace_back("ATTR_NAME_NATIVE_BLOCK_SIZE", blockSize);
    for (const char* name :
         {"ATTR_NAME_INTERFACE", "ATTR_NAME_DRIVE_MODEL", "ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER"})
        d.Row(name, section);
    // The recommendation needs both the flag and a known minimum revision. Current revision A and
    // minimum B give the key followed by "|A|B"; otherwise the plain revision row is used.
    if (needsFirmware && d.Has("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"))
        section.rows.emplace_back("ATTR_NAME_FIRMWARE_REVISION", "STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION|" +
                                                                     d.v("ATTR_NAME_FIRMWARE_REVISION") + "|" +
                                                                     d.v("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"));
    else
        d.Row("ATTR_NAME_FIRMWARE_REVISION", section);
    if (d.v("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE") {
        AddMultiDomainPathRows(d.drive_, section);
        // A speed is shown with its unit (revolutions per minute).
        const std::string speed = d.v("ATTR_NAME_ROTATIONAL_SPEED");
        // The empty test matters because find_first_not_of also returns npos for an empty string.
        // "7200" becomes "STR_UNITS_RPM|7200"; a value with any non-digit goes to the plain row
        // without a unit.
        if (d.Has("ATTR_NAME_ROTATIONAL_SPEED") && !speed.empty() && speed != "0" &&
            speed.find_first_not_of("0123456789") == std::string::npos)
            section.rows.emplace_back("ATTR_NAME_ROTATIONAL_SPEED", "STR_UNITS_RPM|" + speed);
        else
            d.Row("ATTR_NAME_ROTATIONAL_SPEED", section);
        AddTransferSpeedRow(d, section);
    }
    AddCombinedTemperatureRow(d.drive_, section);
    AddWearRows(d, section);
    if (d.Is("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE")) {
        AddPartitionRows(d.drive_, section);
        d.Row("ATTR_NAME_DRIVE_UNIQUE_ID", section);
    }
    return section;
}

DetailSection AuthenticationSection(const DriveReader& d)
{
    DetailSection section{"STR_PHYSICAL_DRIVE_AUTHENTICATION", {}};
    // A drive without the attribute is shown as failed rather than left without a status.
    const std::string status = d.Has("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS")
                                   ? d.v("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS")
                                   : std::string("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL");
    section.rows.emplace_back("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", status);
    // The version rows appear only after a successful authentication.
    if (d.Is("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")) {
        section.rows.emplace_back("ATTR_NAME_CARRIER_APPLICATION_VERSION",
                                  d.v("ATTR_NAME_CARRIER_APPLICATION_VERSION"));
        section.rows.emplace_back("ATTR_NAME_CARRIER_BOOTLOADER_VERSION", d.v("ATTR_NAME_CARRIER_BOOTLOADER_VERSION"));
    }
    return section;
}

// Empty associations are read as absent, so a drive whose array list is
// empty shows no link rather than a link to nothing.
DetailSection PathSection(const DriveReader& d, const Core::DevicePtr& master)
{
    DetailSection section{"STR_DEVICE_PATH", {}};
    if (master && master->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        section.rows.emplace_back(ControllerNameText(master, true) + "|" + UniqueIdOf(master), "");
    // Here the row's name carries the display text and the unique id, joined by "|", and the value
    // stays empty.
    auto link = [&](const Core::DevicePtr& array) {
        section.rows.emplace_back(ArrayDisplayName(array) + "|" + UniqueIdOf(array), "");
    };
    // The first kind of association found decides: data, then transient, then spare. Only a spare
    // lists every array it serves.
    if (const Core::DevicePtr array = VWDCOMMON::FirstAssociatedDevice(d.drive_, "ASSOCIATION_DATA_DRIVE"))
        link(array);
    else if (const Core::DevicePtr transient =
                 VWDCOMMON::FirstAssociatedDevice(d.drive_, "ASSOCIATION_TRANSIENT_DATA_DRIVE"))
        link(transient);
    else
        for (const Core::DevicePtr& array : VWDCOMMON::AssociatedDevices(d.drive_, "ASSOCIATION_SPARE_DRIVE"))
            link(array);
    return section;
}

} // namespace

DetailSections BuildPhysicalDriveDetails(Core::DevicePtr drive, int level)
{
    DetailSections sections;
    // Must precede the reader below, which dereferences the drive unchecked.
    if (level < 0 || !drive)
        return sections;
    const DriveReader d(drive);
    const std::string role = DriveRole(d);
    sections.push_back(SummarySection(d, role));
    if (level < 3)
        return sections;
    // Can be null, so each use of it tests it first.
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    sections.push_back(DetailsSection(d, role, master));
    if (master && master->HasAttributeWithValue("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT",
                                                "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE"))
        sections.push_back(AuthenticationSection(d));
    sections.push_back(PathSection(d, master));
    DetailSection lessInfo{"STR_LESS_INFO", {}};
    // This is the stored status, without the erase or firmware replacements made in the details
    // section.
    d.Row("ATTR_NAME_STATUS", lessInfo);
    lessInfo.rows.emplace_back("ATTR_NAME_MARKETING_BLOCKS", PhysicalDriveCapacityText(drive));
    sections.push_back(std::move(lessInfo));
    return sections;
}

} // namespace VWDOPL_PRIVATE
