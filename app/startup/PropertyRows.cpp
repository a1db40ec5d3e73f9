#include "app/startup/PropertyRows.h"

#include "devicemodel/core/DeviceAssociation.h"

#include <cctype>
#include <initializer_list>

namespace VWDCOMMON {

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

void RemoveEvery(std::string& text, const std::string& part)
{
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
}

bool IsPrintableAscii(char c)
{
    return c >= ' ' && c <= '~';
}

} // namespace

std::string ShowConditionForMode(const std::string& mode)
{
    return mode == "RIS" ? std::string("true") : mode;
}

std::string GetAttributeOrNA(const std::string& name, Core::DevicePtr device)
{
    return device->HasAttribute(name) ? device->GetValueFor(name) : std::string("NA");
}

void AddAttributeProperty(const std::string& name, Core::DevicePtr device, PropertyRows& section,
                          const std::string& show)
{
    CommonAttribute row;
    row.key = name;
    row.value = GetAttributeOrNA(name, device);
    if (IsOneOf(name, {"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_NAME_BOOT_VOLUME_PRIMARY",
                       "ATTR_NAME_BOOT_VOLUME_SECONDARY", "ATTR_NAME_ARRAY_ACCELERATOR"}))
        row.isSetting = true;
    if (IsOneOf(name, {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_NAME_MNP_DELAY"})) {
        row.isSetting = true;
        row.needsCustomRendering = true;
    }
    if (name == "ATTR_NAME_ENCRYPTION_ENABLED")
        row.key = "STR_ENCRYPTION_ENABLED";
    if (show == "false" || (row.value == "NA" && show != "true"))
        return;
    section.PushBack(row);
}

void AddValueProperty(const std::string& key, const std::string& value, PropertyRows& section, const std::string& show)
{
    if (show == "false")
        return;
    CommonAttribute row;
    row.key = key;
    row.value = value;
    section.PushBack(row);
}

Core::DeviceList AssociatedDevices(const Core::DevicePtr& device, const char* name)
{
    Core::DeviceList devices;
    if (!device->HasAssociation(name))
        return devices;
    Core::DeviceAssociationPtr association = device->GetAssociation(name);
    if (!association)
        return devices;
    for (Core::DeviceIterator it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
        devices.PushBack(*it);
    return devices;
}

Core::DevicePtr FirstAssociatedDevice(const Core::DevicePtr& device, const char* name)
{
    Core::DeviceList devices = AssociatedDevices(device, name);
    return devices.IsEmpty() ? Core::DevicePtr() : *devices.Begin();
}

std::vector<Core::AttributeMap> MultiDomainPaths(const Core::DevicePtr& device)
{
    std::vector<Core::AttributeMap> paths;
    if (!device->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS"))
        return paths;
    for (const Core::AttributeValue& path : device->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList())
        paths.push_back(path.ToMap());
    return paths;
}

std::string PathEntry(const Core::AttributeMap& path, const char* name, const char* fallback)
{
    const Core::AttributeMap::const_iterator entry = path.FindConst(name);
    return entry == path.End() ? std::string(fallback) : entry->second.ToString();
}

std::string AttributeKeyToPropertyName(const std::string& key)
{
    std::string rest = key;
    RemoveEvery(rest, "ATTR_NAME_");
    RemoveEvery(rest, "STR_");
    RemoveEvery(rest, "GUI_NAME_");
    if (rest.empty())
        return "";

    std::string name(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
    for (std::string::size_type i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (!IsPrintableAscii(c))
            break;
        name += rest[i - 1] == '_' ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    RemoveEvery(name, "_");
    return name;
}

} // namespace VWDCOMMON
