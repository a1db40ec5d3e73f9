#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"

#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

const char kEnclosureType[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
const char k4KDriveType[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";

// Appends the padded attribute text and `separator` when the device has it.
void AppendPart(std::string& name, const Core::DevicePtr& device, const char* attribute, unsigned width,
                const char* separator)
{
    if (device->HasAttribute(attribute))
        name += ZeroPadText(device->GetValueFor(attribute), width) + separator;
}

std::string NumberedLogicalDriveName(const Core::DevicePtr& device, const char* attribute, unsigned width)
{
    const std::string number =
        GetAttributeValueText(attribute, device->GetValueFor(attribute), device->GetValueFor("ATTR_NAME_TYPE"));
    return "logicaldrive " + ZeroPadText(number, width);
}

} // namespace

std::string ZeroPadText(const std::string& text, unsigned width)
{
    const std::string zeros(width, '0');
    // Unsigned on purpose: a text as long as the width wraps k around, so it
    // keeps all the zeros.
    const std::size_t k = static_cast<std::size_t>(width) - text.size() - 1;
    return zeros.substr(0, k) + text;
}

std::string GetLogicalDriveName(Core::DevicePtr device, unsigned width)
{
    if (device->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
        return NumberedLogicalDriveName(device, "ATTR_NAME_DRIVE_NUMBER", width);
    if (device->HasAttribute("ATTR_NAME_VOLUME_NUMBER"))
        return NumberedLogicalDriveName(device, "ATTR_NAME_VOLUME_NUMBER", width);
    return std::string();
}

std::string GetPhysicalDriveName(Core::DevicePtr device, unsigned width, bool withPrefix)
{
    if (!FindDriveWithBoxBay(device, false))
        return std::string();
    std::string name;
    if (withPrefix)
        name = device->HasAttributeWithValue("ATTR_NAME_TYPE", k4KDriveType) ? "4K Blocksize Physical Drive "
                                                                             : "physicaldrive ";
    AppendPart(name, device, "ATTR_NAME_PORT", width, ":");
    AppendPart(name, device, "ATTR_NAME_BOX", width, ":");
    AppendPart(name, device, "ATTR_NAME_BAY", width, "");
    return name;
}

std::string GetArrayName(Core::DevicePtr device, unsigned width)
{
    Core::DevicePtr current = device;
    while (!current->HasAttribute("ATTR_NAME_ARRAY_LABEL")) {
        const Core::DevicePtr parent = ParentOf(current);
        if (!parent)
            break;
        current = parent;
    }
    if (!current->HasAttribute("ATTR_NAME_ARRAY_LABEL"))
        return std::string();
    return "array " + ZeroPadText(current->GetValueFor("ATTR_NAME_ARRAY_LABEL"), width);
}

Core::DevicePtr FindEnclosureAncestor(Core::DevicePtr device)
{
    Core::DevicePtr current = device;
    while (current->HasAttribute("ATTR_NAME_TYPE") &&
           !current->HasAttributeWithValue("ATTR_NAME_TYPE", kEnclosureType)) {
        const Core::DevicePtr parent = ParentOf(current);
        if (!parent)
            break;
        current = parent;
    }
    if (current->HasAttribute("ATTR_NAME_TYPE") && !current->HasAttributeWithValue("ATTR_NAME_TYPE", kEnclosureType))
        return device;
    return current;
}

std::string GetEnclosureName(Core::DevicePtr device, bool detailed)
{
    const std::string indent = detailed ? "   " : "";
    Core::DevicePtr enclosure = FindEnclosureAncestor(device);
    if (!enclosure->HasAttributeWithValue("ATTR_NAME_TYPE", kEnclosureType))
        return std::string();

    std::string name = indent + LookupCLIString(kEnclosureType);
    bool named = false;
    const std::string marketing = enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME");
    const bool hasMarketing = enclosure->HasAttribute("ATTR_NAME_MARKETING_NAME") && marketing != "Storage Enclosure";
    if (hasMarketing) {
        name = indent + marketing;
        named = true;
    }
    if ((!hasMarketing || marketing.empty()) && enclosure->HasAttribute("ATTR_NAME_PRODUCT_ID")) {
        name = indent + enclosure->GetValueFor("ATTR_NAME_PRODUCT_ID");
        named = true;
    }
    const bool serial = enclosure->HasAttribute("ATTR_NAME_SERIAL_NUMBER") &&
                        !enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty();
    // An internal cage keeps a model name only when a serial number shows it
    // is a distinct, identifiable unit.
    if (enclosure->HasAttributeWithValue("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL") && !(named && serial))
        name = indent + LookupCLIString("ATTR_VALUE_LOCATION_INTERNAL") + " " + "Drive Cage";
    if (enclosure->HasAttribute("ATTR_NAME_PORT")) {
        std::string port = enclosure->GetValueFor("ATTR_NAME_PORT");
        if (port.empty() || port == "  ")
            port = LookupCLIString("STR_UNKNOWN");
        name += " at Port " + port;
    }
    const std::string box = enclosure->GetValueFor("ATTR_NAME_BOX");
    if (enclosure->HasAttribute("ATTR_NAME_BOX") && !box.empty())
        name += ", Box " + box;
    if (detailed) {
        name += ", ";
        name += enclosure->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")
                    ? "OK"
                    : "Not OK: Check device status detail";
    }
    return name;
}

std::string GetSepOrExpanderName(Core::DevicePtr device)
{
    const std::string number = device->HasAttribute("ATTR_NAME_DEVICE_NUMBER")
                                   ? Common::TrimRight(device->GetValueFor("ATTR_NAME_DEVICE_NUMBER"))
                                   : std::string();
    if (!device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"))
        return "Expander " + number;

    std::string name = "SEP";
    if (device->HasAttribute("ATTR_NAME_MARKETING_NAME"))
        name = device->GetValueFor("ATTR_NAME_MARKETING_NAME");
    if (name != "SEP")
        return name;

    const Core::DevicePtr parent = ParentOf(device);
    const bool inEnclosure = parent && parent->HasAttributeWithValue("ATTR_NAME_TYPE", kEnclosureType);
    const std::string base = inEnclosure ? "Enclosure SEP" : "SEP";
    std::string model;
    if (device->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        model = Common::TrimRight(LookupCLIString("ATTR_NAME_PRODUCT_ID") + " " +
                                  device->GetValueFor("ATTR_NAME_PRODUCT_ID"));
    std::string vendor;
    if (device->HasAttribute("ATTR_NAME_VENDOR_ID"))
        vendor = Common::TrimRight(LookupCLIString("ATTR_NAME_VENDOR_ID") + " " +
                                   device->GetValueFor("ATTR_NAME_VENDOR_ID")) +
                 ", ";
    return base + " (" + vendor + model + ") " + number;
}

bool FindDriveWithBoxBay(Core::DevicePtr device, bool tape)
{
    const char* kind = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
    if (tape)
        kind = "ATTR_VALUE_TYPE_TAPE_DRIVE";
    else if (device->HasAttributeWithValue("ATTR_NAME_TYPE", k4KDriveType))
        kind = k4KDriveType;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kind));
    const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    return drive && drive->HasAttribute("ATTR_NAME_BOX") && drive->HasAttribute("ATTR_NAME_BAY");
}

std::string GetCLIDeviceName(Core::DevicePtr device, unsigned width)
{
    if (!device)
        return std::string();
    std::string name;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    // A failed controller and a remote volume go by the names the listings
    // give them, not by their keys.
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_STORAGE_SYSTEM")
        name = GetCLIControllerName(device);
    else if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        name = GetFailedControllerName(*device);
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        name = GetArrayName(device, width);
    else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" || type == "ATTR_VALUE_TYPE_REMOTE_VOLUME")
        name = GetLogicalDriveName(device, width);
    else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == k4KDriveType)
        name = GetPhysicalDriveName(device, width, true);
    else if (type == kEnclosureType)
        name = GetEnclosureName(device, false);
    else if (type == "ATTR_VALUE_TYPE_SEP" || type == "ATTR_VALUE_TYPE_EXPANDER")
        name = GetSepOrExpanderName(device);
    if (name.empty())
        name = device->GetValueFor("ATTR_NAME_UNIQUE_ID");
    return name;
}

} // namespace VWDCML_PRIVATE
