/*
 * Builds the property lists of enclosures, arrays and enclosure processors. Each builder turns the
 * mode into a show condition once, fills row sets in display order and pushes them as titled
 * sections. Rows come from the device's own attributes, and also from drive cages below an
 * enclosure, from its multi-domain paths, or from the drives associated with an array. The helpers
 * append to the caller's rows and keep no state between calls.
 */
#include "app/startup/EnclosureProperties.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <cstdlib>
#include <initializer_list>

namespace VWDCOMMON {

// GetSEPProperties walks this array in order, so moving a name moves its row. The declared count
// must match the names: with fewer names the tail would be null pointers that the loop passes on,
// and with more the code does not compile.
const char* const kSubcomponentVersionNames[kSubcomponentVersionCount] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};

namespace {

void AddAttributes(const Core::DevicePtr& device, PropertyRows& rows, const std::string& show,
                   std::initializer_list<const char*> names)
{
    for (const char* name : names)
        AddAttributeProperty(name, device, rows, show);
}

// Chooses the section title: a device located internally gets the internal title, and any other,
// including one without a location, gets the title the caller passes.
const char* DetailsKey(const Core::DevicePtr& device, const char* externalKey)
{
    return device->HasAttributeWithValue("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL")
               ? "ATTR_VALUE_LOCATION_INTERNAL"
               : externalKey;
}

// The bays of the enclosure are those of the drive cages below it.
unsigned DriveBaySum(const Core::DevicePtr& enclosure)
{
    Core::DeviceFinder finder(enclosure);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"));
    Core::DeviceList cages;
    // The whole subtree is searched, so a cage that is not a direct child of the enclosure counts
    // too.
    finder.Find(cages, Core::DeviceFinder::Subtree);
    unsigned sum = 0;
    for (const Core::DevicePtr& cage : cages) {
        int bays = 0;
        if (cage->HasAttribute("ATTR_NAME_DRIVE_BAYS"))
            sum += static_cast<unsigned>(Common::ParseInt32(cage->GetValueFor("ATTR_NAME_DRIVE_BAYS"), bays));
    }
    return sum;
}

// "port:box:bay", leaving out the part a path does not give.
std::string EnclosurePathText(const std::string& port, const std::string& box, const std::string& bay)
{
    // With port "1I", box "1" and bay "4" the text is "1I:1:4"; without the port it is "1:4", and
    // without the bay "1I:1".
    if (port.empty())
        return box + ":" + bay;
    if (bay.empty())
        return port + ":" + box;
    return port + ":" + box + ":" + bay;
}

void AddEnclosurePathRows(const Core::DevicePtr& enclosure, PropertyRows& rows, const std::string& show)
{
    for (const Core::AttributeMap& path : MultiDomainPaths(enclosure)) {
        // The box is the one part a path must have; a path without it gives neither a path row nor
        // a status row.
        const std::string box = PathEntry(path, "ATTR_NAME_BOX", "");
        if (box.empty())
            continue;
        const std::string text =
            EnclosurePathText(PathEntry(path, "ATTR_NAME_PORT", ""), box, PathEntry(path, "ATTR_NAME_BAY", ""));
        // Only the exact true value makes a path active. A missing entry reads as empty text and
        // so lists the path as redundant.
        const bool active = PathEntry(path, "ATTR_NAME_IS_PATH_ACTIVE", "") == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
        AddValueProperty(active ? "GUI_NAME_ACTIVE_PATH" : "GUI_NAME_REDUNDANT_PATH", text, rows, show);
        // The status row names no path, so it has to follow its path's row directly; the order
        // alone ties the two together.
        const std::string status = PathEntry(path, "ATTR_NAME_MULTI_DOMAIN_STATUS", "");
        if (!status.empty())
            AddValueProperty("GUI_NAME_PATH_STATUS", status, rows, show);
    }
}

// A missing attribute counts as zero blocks, as does text that does not start with a number. A
// double holds whole block counts exactly up to 2 to the power of 53.
double BlocksOf(const Core::DevicePtr& device, const char* name)
{
    return device->HasAttribute(name) ? std::atof(device->GetValueFor(name).c_str()) : 0.0;
}

} // namespace

// Returns two sections in a fixed order, details and then location. The title of the first depends
// on whether the enclosure is internal.
PropertyList GetEnclosureProperties(Core::DevicePtr enclosure, std::string mode)
{
    const std::string show = ShowConditionForMode(mode);
    PropertyList list;

    PropertyRows details;
    AddAttributes(enclosure, details, show,
                  {"ATTR_NAME_FAN_STATUS", "ATTR_NAME_TEMPERATURE_STATUS", "ATTR_NAME_POWER_SUPPLY_STATUS",
                   "ATTR_NAME_VENDOR_ID", "ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER",
                   "ATTR_NAME_FIRMWARE_REVISION"});
    const unsigned bays = DriveBaySum(enclosure);
    // A sum of zero, from no cages or from cages without a bay count, leaves both bay rows out.
    if (bays != 0) {
        // The enclosure's own bay attribute first (it has none, so "NA"
        // under "true"), then the count of its cages.
        AddAttributeProperty("ATTR_NAME_DRIVE_BAYS", enclosure, details, show);
        AddValueProperty("ATTR_NAME_DRIVE_BAYS", Common::UInt64ToString(bays), details, show);
    }
    if (enclosure->HasAttributeWithValue("ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"))
        AddAttributeProperty("ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", enclosure, details, show);
    list.PushBack(PropertySection(DetailsKey(enclosure, "STR_STORAGE_ENCLOSURE_DETAILS"), details));

    PropertyRows location;
    // The presence of the box attribute decides how the place is described: without it the SCSI
    // bus and ID are listed, with it the box and port. The path rows follow in both cases.
    if (!enclosure->HasAttribute("ATTR_NAME_BOX")) {
        AddAttributes(enclosure, location, show, {"ATTR_NAME_SCSI_BUS", "ATTR_NAME_SCSI_ID"});
    } else {
        AddValueProperty("STR_LOCATION",
                         GetAttributeOrNA("ATTR_NAME_BOX", enclosure) + " | " +
                             GetAttributeOrNA("ATTR_NAME_PORT", enclosure),
                         location, show);
        AddValueProperty("STR_LOCATION_FORMAT", "ControllerPort:Box | ControllerPort", location, show);
    }
    AddEnclosurePathRows(enclosure, location, show);
    list.PushBack(PropertySection("ATTR_NAME_LOCATION", location));
    return list;
}

PropertyList GetArrayProperties(Core::DevicePtr array, std::string mode)
{
    const std::string show = ShowConditionForMode(mode);
    // Usable space: what the logical drives take on each data drive, plus
    // what is still free.
    const double dataDrives = static_cast<double>(AssociatedDevices(array, "ASSOCIATION_DATA_DRIVE").Size());
    const double offset = BlocksOf(array, "ATTR_NAME_NEXT_DATA_OFFSET");
    const double free = BlocksOf(array, "ATTR_NAME_FREE_BLOCKS");
    // The offset is a position on each data drive, so it counts once per drive: an offset of 1000
    // blocks on 4 data drives with 500 blocks free gives 4500 usable blocks.
    const double usable = offset * dataDrives + free;

    PropertyRows rows;
    AddAttributeProperty("ATTR_NAME_INTERFACE", array, rows, show);
    AddValueProperty("STR_FREE_BLOCKS", Common::DoubleToString(free), rows, show);
    AddValueProperty("STR_TOTAL_USABLE_BLOCKS", Common::DoubleToString(usable), rows, show);
    AddAttributeProperty("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE", array, rows, show);
    // The rebuild mode concerns spare drives, so an array without spares lists it only in the REST
    // tree.
    if (!AssociatedDevices(array, "ASSOCIATION_SPARE_DRIVE").IsEmpty() || mode == "RIS")
        AddAttributeProperty("ATTR_NAME_SPARE_REBUILD_MODE", array, rows, show);
    // An array without a parent yields an empty pointer, which ends the condition below before any
    // controller attribute is read.
    const Core::DevicePtr controller = array->HasParent() ? array->GetParent() : Core::DevicePtr();
    // The acceleration mode needs a parent that is an array controller with I/O bypass support,
    // and an array of the data or primary split mirror type. Mode "RIS" is no exception here,
    // unlike for the rebuild mode above.
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
        controller->HasAttributeWithValue("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE") &&
        (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA") ||
         array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY")))
        AddAttributeProperty("ATTR_NAME_ACCELERATION_MODE", array, rows, show);

    PropertyList list;
    list.PushBack(PropertySection("STR_ARRAY_DETAILS", rows));
    return list;
}

PropertyList GetSEPProperties(Core::DevicePtr sep, std::string mode)
{
    const std::string show = ShowConditionForMode(mode);
    PropertyList list;

    PropertyRows details;
    AddAttributes(
        sep, details, show,
        {"ATTR_NAME_VENDOR_ID", "ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER", "ATTR_NAME_FIRMWARE_REVISION"});
    list.PushBack(PropertySection(DetailsKey(sep, "STR_STORAGE_ENCLOSURE_PROCESSOR_DETAILS"), details));

    PropertyRows versions;
    // The versions section is pushed whatever the processor reports; each name goes through
    // AddAttributeProperty, which gets the show condition of the mode.
    for (const char* name : kSubcomponentVersionNames)
        AddAttributeProperty(name, sep, versions, show);
    list.PushBack(PropertySection("STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS", versions));
    return list;
}

} // namespace VWDCOMMON
