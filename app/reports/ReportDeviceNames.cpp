/*
 * Turns a device into the one-line name a report shows, by comparing its type text with a chain of
 * known types and handing most of them to the shared display-name makers; the remaining kinds are
 * named here from their own attributes. A second path answers which device a set of attributes
 * refers to: it climbs from a device to its controller or adapter, searches the tree below that,
 * and names the match through the same chain. No state is kept between calls.
 */
#include "app/reports/ReportDeviceNames.h"

#include "app/startup/DeviceDisplayNames.h"
#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDRPL_PRIVATE {

namespace {

std::string Type(Core::Device& device)
{
    return device.GetValueFor("ATTR_NAME_TYPE");
}

// The kind of a drive behind a host bus adapter; empty for other interfaces.
std::string DriveKind(Core::Device& drive)
{
    static const struct {
        const char* value;
        const char* kind;
    } kinds[] = {
        {"ATTR_VALUE_INTERFACE_SAS", "SAS HDD"},     {"ATTR_VALUE_INTERFACE_SATA", "SATA HDD"},
        {"ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"}, {"ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD"},
        {"ATTR_VALUE_INTERFACE_NVME", "NVMe SSD"},
    };
    const std::string interfaceText = drive.GetValueFor("ATTR_NAME_INTERFACE");
    for (const auto& entry : kinds) {
        // The whole text has to match, so the plain SAS row does not catch the SAS SSD value and
        // the order of the rows does not matter.
        if (interfaceText == entry.value)
            return entry.kind;
    }
    return "";
}

// "960 GB SATA SSD (SN: XYZ0001)"; each part is left out without its
// attribute, the blank after the size is not.
std::string HbaDriveName(Core::Device& drive)
{
    std::string size;
    if (drive.HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
        long long blocks = 0;
        Common::ParseInt64(drive.GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
        // A block counts as 512 bytes and the product is formed in unsigned 64 bits: 1875385008
        // blocks give 960197124096 bytes.
        size = FormatMarketingCapacity(static_cast<std::uint64_t>(blocks) * 512u);
    }
    std::string serial;
    if (drive.HasAttribute("ATTR_NAME_SERIAL_NUMBER"))
        serial = " (SN: " + Common::Trim(drive.GetValueFor("ATTR_NAME_SERIAL_NUMBER")) + ")";
    // With no size, no serial number and an unlisted interface the result is a single blank, not
    // an empty string.
    return size + " " + DriveKind(drive) + serial;
}

std::string ExpanderName(Core::Device& expander)
{
    // An expander without a parent leaves the type text empty and so falls through both tests to
    // the plain name.
    const Core::DevicePtr parent = expander.HasParent() ? expander.GetParent() : Core::DevicePtr();
    const std::string parentType = parent ? Type(*parent) : std::string();
    if (parentType == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        return "Enclosure Expander";
    if (parentType == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return "Controller Expander";
    return "Expander";
}

} // namespace

std::string ReportDeviceName(Core::DevicePtr device)
{
    if (!device)
        return "";
    const std::string type = Type(*device);
    // Failed controllers get a name here although IsControllerOrHba does not count them, so
    // FindOwningControllerOrHba climbs past one.
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        return VWDCOMMON::MakeControllerName(device);
    if (type == "ATTR_VALUE_TYPE_HBA") {
        const std::string marketingName = device->GetValueFor("ATTR_NAME_MARKETING_NAME");
        return marketingName.empty() ? std::string("Host Bus Adapter") : marketingName;
    }
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
        type == "ATTR_VALUE_TYPE_TAPE_DRIVE")
        return VWDCOMMON::MakePhysicalDriveName(device);
    if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        return VWDCOMMON::MakeEnclosureName(device);
    if (type == "ATTR_VALUE_TYPE_DRIVE_CAGE")
        return device->HasAttribute("ATTR_NAME_PORT") ? "Drive Cage on Port " + device->GetValueFor("ATTR_NAME_PORT")
                                                      : std::string("Drive Cage");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return VWDCOMMON::MakeLogicalDriveName(device);
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return VWDCOMMON::MakeArrayName(device);
    if (type == "ATTR_VALUE_TYPE_SEP")
        return VWDCOMMON::MakeSEPName(device);
    if (type == "ATTR_VALUE_TYPE_EXPANDER")
        return ExpanderName(*device);
    if (type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
        return HbaDriveName(*device);
    return "";
}

bool IsControllerOrHba(Core::DevicePtr device)
{
    return device && (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
                      device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"));
}

Core::DevicePtr FindOwningControllerOrHba(Core::DevicePtr device)
{
    Core::DevicePtr current = device;
    // The loop ends at a controller or adapter, at a device without a parent, or at once for null.
    // The type is tested again afterwards because the loop alone does not tell which of these
    // ended it.
    while (current && !IsControllerOrHba(current) && current->HasParent())
        current = current->GetParent();
    return IsControllerOrHba(current) ? current : device;
}

std::string AssociatedDeviceName(const Core::AttributeMap& criteria, Core::DevicePtr device)
{
    const Core::DevicePtr root = FindOwningControllerOrHba(device);
    if (!root)
        return "";
    // The search starts at the owner, so relatives of the device can match as well as its
    // descendants. Without an owner, root is the device itself and only its own subtree is
    // searched.
    Core::DeviceFinder finder(root);
    for (const Core::AttributeEntry& criterion : criteria)
        finder.AddCriterion(criterion);
    const Core::DevicePtr match = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!match || Type(*match) == "ATTR_VALUE_TYPE_MOD_ROOT")
        return "";
    return ReportDeviceName(match);
}

} // namespace VWDRPL_PRIVATE
