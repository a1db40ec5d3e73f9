#include "app/startup/DeviceDisplayNames.h"

#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"

namespace VWDCOMMON {

namespace {

struct InterfaceName {
    const char* value;
    const char* arrayText;
    const char* driveText;
};

const InterfaceName interfaceNames[] = {
    {"ATTR_VALUE_INTERFACE_PARALLEL", "Parallel SCSI", "Parallel SCSI"},
    {"ATTR_VALUE_INTERFACE_SAS", "SAS", "SAS HDD"},
    {"ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS Logical", "SAS Logical"},
    {"ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD", "SAS SSD"},
    {"ATTR_VALUE_INTERFACE_SATA", "SATA", "SATA HDD"},
    {"ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA Logical", "SATA Logical"},
    {"ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD", "SATA SSD"},
    {"ATTR_VALUE_INTERFACE_UNKNOWN", "Unknown", "Unknown"},
};

const InterfaceName* FindInterface(const std::string& value)
{
    for (const InterfaceName& entry : interfaceNames) {
        if (value == entry.value)
            return &entry;
    }
    return nullptr;
}

bool NameAttributeIs(const Core::Device& device, const char* name, const char* value)
{
    return device.HasAttributeWithValue(name, value);
}

std::string ShownLocationPart(const std::string& text, const char* unknownValue)
{
    return text == unknownValue ? std::string("Unknown") : text;
}

} // namespace

std::string ShownDriveNumber(const std::string& text)
{
    short number = 0;
    Common::ParseInt16(text, number);
    return Common::UInt16ToString(static_cast<unsigned short>(number + 1));
}

std::string MakeControllerName(Core::DevicePtr device)
{
    if (device->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_HBA")
        return device->HasAttribute("ATTR_NAME_MARKETING_NAME") ? device->GetValueFor("ATTR_NAME_MARKETING_NAME")
                                                                : "Host Bus Adapter";
    std::string name;
    if (device->HasAttribute("ATTR_NAME_MARKETING_NAME")) {
        name = device->GetValueFor("ATTR_NAME_MARKETING_NAME");
    } else {
        name = "Orrin Array Controller";
        if (NameAttributeIs(*device, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"))
            name = "Orrin HBA Controller";
        if (NameAttributeIs(*device, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"))
            name = "Generic Array Controller";
    }
    if (NameAttributeIs(*device, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"))
        name += " (HBA Mode)";
    else if (NameAttributeIs(*device, "ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE") &&
             NameAttributeIs(*device, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA") &&
             NameAttributeIs(*device, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"))
        name += " (RAID Mode)";

    if (!device->HasAttribute("ATTR_NAME_SLOT"))
        return name;
    const std::string slot = device->GetValueFor("ATTR_NAME_SLOT");
    if (slot == "ATTR_VALUE_SLOT_UNKNOWN")
        name += " in Unknown Slot";
    else if (slot == "0")
        name += " in Embedded Slot";
    else
        name += " in slot " + slot;

    static const char* const bladeLocation[] = {"ATTR_NAME_CABINET", "ATTR_NAME_CELL", "ATTR_NAME_IO_CABINET",
                                                "ATTR_NAME_IO_BAY", "ATTR_NAME_IO_CHASSIS"};
    for (const char* part : bladeLocation) {
        if (!device->HasAttribute(part))
            return name;
    }
    // Every field keeps its place, an empty one included.
    std::string location;
    for (const char* part : bladeLocation)
        location += (part == bladeLocation[0] ? "" : ",") + device->GetValueFor(part);
    return name + " (" + location + ")";
}

std::string MakeArrayName(Core::DevicePtr device)
{
    const InterfaceName* entry = FindInterface(device->GetValueFor("ATTR_NAME_INTERFACE"));
    std::string name = entry != nullptr ? entry->arrayText : "Unknown";
    name += NameAttributeIs(*device, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE") ? " OrrinCache Array "
                                                                                            : " Array ";
    return name + device->GetValueFor("ATTR_NAME_ARRAY_LABEL");
}

std::string MakeEnclosureName(Core::DevicePtr device)
{
    std::string name = "Storage Enclosure";
    std::string marketing;
    bool marketingNameUsed = false;
    if (device->HasAttribute("ATTR_NAME_MARKETING_NAME")) {
        marketing = device->GetValueFor("ATTR_NAME_MARKETING_NAME");
        if (marketing == "Storage Enclosure") {
            marketing.clear();
        } else {
            name = marketing;
            marketingNameUsed = true;
        }
    }
    if (marketing.empty() && device->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        name = device->GetValueFor("ATTR_NAME_PRODUCT_ID");
    // An internal cage keeps a marketing name only when it knows its serial
    // number.
    if (NameAttributeIs(*device, "ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL") &&
        !(marketingNameUsed && !device->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty()))
        name = "Internal Drive Cage";

    const std::string port = device->GetValueFor("ATTR_NAME_PORT");
    const std::string box = device->GetValueFor("ATTR_NAME_BOX");
    if (port.empty() && box.empty())
        return name;
    if (port.empty())
        return name + " at Box " + box;
    if (box.empty())
        return name + " at Port " + port;
    return name + " at Port " + port + " : Box " + box;
}

std::string MakePhysicalDriveName(Core::DevicePtr device)
{
    std::string name = "Unknown drive name";
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE") {
        name = "Tape Drive ";
    } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN") {
        std::string description;
        if (device->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
            long long blocks = 0;
            long long blockSize = 512; // as the drive's property list assumes
            Common::ParseInt64(device->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
            if (device->HasAttribute("ATTR_NAME_BLOCK_SIZE"))
                Common::ParseInt64(device->GetValueFor("ATTR_NAME_BLOCK_SIZE"), blockSize);
            description =
                FormatMarketingCapacity(static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(blockSize));
        }
        if (device->HasAttribute("ATTR_NAME_INTERFACE")) {
            if (!description.empty())
                description += " ";
            if (const InterfaceName* entry = FindInterface(device->GetValueFor("ATTR_NAME_INTERFACE")))
                description += entry->driveText;
            if (!description.empty())
                description = "(" + description + ") ";
        }
        name = (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ? "Physical Drive 4Kn " : "Physical Drive ") + description;
    }

    if (!device->HasAttribute("ATTR_NAME_BOX"))
        return name;
    std::string separator;
    if (device->HasAttribute("ATTR_NAME_PORT")) {
        name += ShownLocationPart(device->GetValueFor("ATTR_NAME_PORT"), "ATTR_VALUE_PORT_UNKNOWN");
        separator = ":";
    }
    const std::string box = ShownLocationPart(device->GetValueFor("ATTR_NAME_BOX"), "ATTR_VALUE_BOX_UNKNOWN");
    if (box != "0") {
        name += separator + box;
        separator = ":";
    }
    if (device->HasAttribute("ATTR_NAME_BAY"))
        name += separator + ShownLocationPart(device->GetValueFor("ATTR_NAME_BAY"), "ATTR_VALUE_BAY_UNKNOWN");
    return name;
}

std::string MakeLogicalDriveName(Core::DevicePtr device)
{
    std::string name = "Logical Drive " + ShownDriveNumber(device->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    if (NameAttributeIs(*device, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE") &&
        device->HasAttribute("ATTR_NAME_PRIMARY_LUN"))
        name +=
            " (OrrinCache for Logical Drive " + ShownDriveNumber(device->GetValueFor("ATTR_NAME_PRIMARY_LUN")) + ")";
    return name;
}

std::string MakeStorageVolumeName(Core::DevicePtr device)
{
    std::string name = device->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    if (device->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME"))
        name += " " + device->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME");
    return name;
}

std::string MakeSEPName(Core::DevicePtr device)
{
    std::string name =
        device->HasAttribute("ATTR_NAME_MARKETING_NAME") ? device->GetValueFor("ATTR_NAME_MARKETING_NAME") : "SEP";
    if (name != "SEP")
        return name;
    const Core::DevicePtr parent = device->GetParent();
    if (parent && parent->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        name = "Enclosure SEP";
    const std::string product =
        device->HasAttribute("ATTR_NAME_PRODUCT_ID") ? Common::Trim(device->GetValueFor("ATTR_NAME_PRODUCT_ID")) : "";
    const std::string vendor = device->HasAttribute("ATTR_NAME_VENDOR_ID")
                                   ? Common::Trim(device->GetValueFor("ATTR_NAME_VENDOR_ID")) + " "
                                   : "";
    return name + " (" + vendor + product + ")";
}

} // namespace VWDCOMMON
