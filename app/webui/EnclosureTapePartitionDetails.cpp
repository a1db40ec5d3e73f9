/*
 * Turns the attributes of an enclosure, a tape drive or a partition's extent into sections of name
 * and value rows. Each builder returns no sections for a null device or a negative level. The
 * enclosure and tape drive builders put a short "L0" section first and stop there below level 3,
 * since the further sections cost more lookups and, for enclosures, subtree searches. Texts with
 * arguments are composed as a string key followed by its values, separated by "|".
 */
#include "app/webui/EnclosureTapePartitionDetails.h"

#include "app/startup/EnclosureProperties.h"
#include "app/startup/PropertyRows.h"
#include "app/webui/DetailRows.h"
#include "app/webui/DeviceCollection.h"
#include "common/AttributeDisplayText.h"
#include "common/TextConversion.h"

namespace VWDOPL_PRIVATE {

namespace {

// The defaults stand for an external enclosure with no name of its own, which is then labelled by
// its type.
struct EnclosureName {
    std::string name = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
    bool backplane = false;
};

// An internal enclosure without both a name and a serial number is the
// server's own drive cage.
EnclosureName NameOf(const Core::DevicePtr& enclosure)
{
    EnclosureName result;
    const bool serial = !enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty();
    bool named = false;
    // The marketing name "Storage Enclosure" is too general to count as a name, so such an
    // enclosure falls back to its product id.
    if (enclosure->HasAttribute("ATTR_NAME_MARKETING_NAME") &&
        enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME") != "Storage Enclosure") {
        result.name = enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME");
        named = true;
    } else if (enclosure->HasAttribute("ATTR_NAME_PRODUCT_ID")) {
        result.name = enclosure->GetValueFor("ATTR_NAME_PRODUCT_ID");
        named = true;
    }
    // Tested last because it overrides any name found above. An internal enclosure with a product
    // id but no serial number is still labelled as the drive cage; with both it keeps its product
    // id.
    if (enclosure->HasAttributeWithValue("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL") && !(named && serial)) {
        result.name = "STR_INTERNAL_DRIVE_CAGE";
        result.backplane = true;
    }
    return result;
}

// Port "1E" with box "1" gives "STR_STORAGE_ENCLOSURE_PORT_BOX|1E|1", and without a box
// "STR_STORAGE_ENCLOSURE_PORT|1E". Without a port the location is empty, even if a box is known.
std::string EnclosureLocation(const Core::DevicePtr& enclosure)
{
    const std::string port = enclosure->GetValueFor("ATTR_NAME_PORT");
    const std::string box = enclosure->GetValueFor("ATTR_NAME_BOX");
    if (port.empty())
        return "";
    if (!box.empty())
        return "STR_STORAGE_ENCLOSURE_PORT_BOX|" + port + "|" + box;
    return "STR_STORAGE_ENCLOSURE_PORT|" + port;
}

DetailSection EnclosureDetailSection(const Core::DevicePtr& enclosure)
{
    const bool internal = enclosure->HasAttributeWithValue("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL");
    DetailSection section{internal ? "ATTR_VALUE_LOCATION_INTERNAL" : "STR_STORAGE_ENCLOSURE_DETAILS", {}};
    for (const char* name : {"ATTR_NAME_FAN_STATUS", "ATTR_NAME_TEMPERATURE_STATUS", "ATTR_NAME_POWER_SUPPLY_STATUS",
                             "ATTR_NAME_VENDOR_ID", "ATTR_NAME_PRODUCT_ID"})
        AddAttributeRow(name, enclosure, section);
    // Tested by value rather than presence, so an empty serial number gives no row.
    if (!enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty())
        AddAttributeRow("ATTR_NAME_SERIAL_NUMBER", enclosure, section);
    AddAttributeRow("ATTR_NAME_FIRMWARE_REVISION", enclosure, section);
    // Without a bay count of its own, the enclosure gets the sum of the drive cages below it:
    // cages with 4 and 8 bays give 12. A sum of 0 gives no row.
    if (!enclosure->HasAttribute("ATTR_NAME_DRIVE_BAYS")) {
        std::uint32_t bays = 0;
        for (const Core::DevicePtr& cage : FindInSubtree(enclosure, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE")) {
            // The search starts at the enclosure, so this keeps the enclosure itself out of the
            // sum should it match.
            if (cage != enclosure)
                bays += static_cast<std::uint32_t>(Common::DecimalTextToInt(cage->GetValueFor("ATTR_NAME_DRIVE_BAYS")));
        }
        if (bays != 0)
            section.rows.emplace_back("ATTR_NAME_DRIVE_BAYS", Common::UIntToString(&bays));
    }
    return section;
}

// The form is chosen from the raw values, because the display text of an empty value need not be
// empty. The port is tested first: without one the box and bay form is used, whatever the bay
// holds. Given values that display unchanged, port "1I", box "1", bay "4" give
// "STR_PORT_BOX_BAY|1I|1|4".
std::string PathText(const std::string& port, const std::string& box, const std::string& bay)
{
    const std::string shownBox = FormatAttributeValueForDisplay("ATTR_NAME_BOX", box);
    const std::string shownBay = FormatAttributeValueForDisplay("ATTR_NAME_BAY", bay);
    const std::string shownPort = FormatAttributeValueForDisplay("ATTR_NAME_PORT", port);
    if (port.empty())
        return "STR_BOX_BAY|" + shownBox + "|" + shownBay;
    if (bay.empty())
        return "STR_PORT_BOX_NOBAY|" + shownPort + "|" + shownBox;
    return "STR_PORT_BOX_BAY|" + shownPort + "|" + shownBox + "|" + shownBay;
}

} // namespace

void AddMultiDomainPathRows(Core::DevicePtr device, DetailSection& section)
{
    for (const Core::AttributeMap& path : VWDCOMMON::MultiDomainPaths(device)) {
        const std::string box = VWDCOMMON::PathEntry(path, "ATTR_NAME_BOX", "");
        if (box.empty())
            continue;
        const std::string port = VWDCOMMON::PathEntry(path, "ATTR_NAME_PORT", "");
        const std::string bay = VWDCOMMON::PathEntry(path, "ATTR_NAME_BAY", "");
        const std::string status = VWDCOMMON::PathEntry(path, "ATTR_NAME_MULTI_DOMAIN_STATUS", "");
        // Only an explicit TRUE makes a path active; a path that lacks the flag is shown as
        // redundant.
        const bool active =
            VWDCOMMON::PathEntry(path, "ATTR_NAME_IS_PATH_ACTIVE", "") == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
        section.rows.emplace_back(active ? "GUI_NAME_ACTIVE_PATH" : "GUI_NAME_REDUNDANT_PATH",
                                  PathText(port, box, bay));
        // The status row does not name its path, so it must directly follow the path row it
        // belongs to.
        if (!status.empty())
            section.rows.emplace_back("GUI_NAME_PATH_STATUS", status);
    }
}

DetailSections BuildStorageEnclosureDetails(Core::DevicePtr enclosure, int level)
{
    DetailSections sections;
    if (level < 0 || !enclosure)
        return sections;
    // The label and the icon both come from this one result, so the drive cage label and the
    // backplane icon appear together.
    const EnclosureName name = NameOf(enclosure);
    sections.push_back(
        {"L0",
         {{"LABEL", name.name},
          {"LOCATION", EnclosureLocation(enclosure)},
          {"ICON", name.backplane ? "ICON_STORAGE_ENCLOSURE_BACKPLANE" : "ICON_STORAGE_ENCLOSURE_EXTERNAL"},
          {"DEVICE_TYPE", "TypeStorageEnclosure"}}});
    if (level < 3)
        return sections;
    sections.push_back(EnclosureDetailSection(enclosure));
    const Core::DeviceList processors = FindInSubtree(enclosure, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP");
    // Begin() is dereferenced below, so an empty list has to be ruled out first. Only the first
    // processor is read.
    if (!processors.IsEmpty()) {
        DetailSection versions{"STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS", {}};
        for (const char* name : VWDCOMMON::kSubcomponentVersionNames)
            AddAttributeRow(name, *processors.Begin(), versions);
        sections.push_back(std::move(versions));
    }
    DetailSection location{"ATTR_NAME_LOCATION", {}};
    // A box number means the enclosure is addressed by port and box; otherwise its SCSI bus and id
    // say where it is.
    if (enclosure->HasAttribute("ATTR_NAME_BOX")) {
        AddAttributeRow("ATTR_NAME_PORT", enclosure, location);
        AddAttributeRow("ATTR_NAME_BOX", enclosure, location);
    } else {
        AddAttributeRow("ATTR_NAME_SCSI_BUS", enclosure, location);
        AddAttributeRow("ATTR_NAME_SCSI_ID", enclosure, location);
    }
    // Path rows go into the same section, after the enclosure's own address.
    AddMultiDomainPathRows(enclosure, location);
    sections.push_back(std::move(location));
    return sections;
}

DetailSections BuildTapeDriveDetails(Core::DevicePtr tapeDrive, int level)
{
    DetailSections sections;
    if (level < 0 || !tapeDrive)
        return sections;
    // Decides both the label and the rows below. Without a box attribute the label stays plain and
    // no port, box or bay row is added, even if a port is known.
    const bool hasBox = tapeDrive->HasAttribute("ATTR_NAME_BOX");
    const std::string port = tapeDrive->GetValueFor("ATTR_NAME_PORT");
    const std::string box = tapeDrive->GetValueFor("ATTR_NAME_BOX");
    const std::string bay = tapeDrive->GetValueFor("ATTR_NAME_BAY");
    // Port "2" with an unknown box gives "STR_TAPE_DRIVE_PORT|2"; port "1", box "2", bay "3" give
    // "STR_TAPE_DRIVE_PORT_BOX_BAY|1|2|3". The unknown box must be tested first, since the next
    // branch would accept it too.
    std::string label = "STR_TAPE_DRIVE";
    // A drive cabled straight to a port is in no box: its port alone names it.
    if (hasBox && tapeDrive->HasAttribute("ATTR_NAME_PORT") && box == "ATTR_VALUE_BOX_UNKNOWN")
        label = "STR_TAPE_DRIVE_PORT|" + port;
    else if (hasBox && tapeDrive->HasAttribute("ATTR_NAME_PORT"))
        label = "STR_TAPE_DRIVE_PORT_BOX_BAY|" + port + "|" + box + "|" + bay;
    else if (hasBox)
        label = "STR_TAPE_DRIVE_BOX_BAY|" + box + "|" + bay;
    sections.push_back({"L0", {{"LABEL", label}, {"ICON", "ICON_TAPE_DRIVE"}, {"DEVICE_TYPE", "TypeTapeDrive"}}});
    if (level < 3)
        return sections;
    DetailSection details{"STR_TAPE_DRIVE", {}};
    AddAttributeRow("GUI_NAME_STATUS_TYPE", tapeDrive, details);
    if (hasBox)
        for (const char* name : {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_BAY"})
            AddAttributeRow(name, tapeDrive, details);
    for (const char* name : {"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER", "ATTR_NAME_VENDOR_ID"})
        AddAttributeRow(name, tapeDrive, details);
    sections.push_back(std::move(details));
    return sections;
}

// The level only has to be 0 or more; higher levels add nothing.
DetailSections BuildPartitionDetails(Core::DevicePtr extent, int level)
{
    DetailSections sections;
    if (level < 0 || !extent || !extent->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"))
        return sections;
    DetailSection section{"STR_PARTITION_INFORMATION", {}};
    AddPartitionRows(extent, section);
    sections.push_back(std::move(section));
    return sections;
}

} // namespace VWDOPL_PRIVATE
