#include "app/cli/targets/DeviceOrder.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/SparePlacements.h"

#include <vector>

namespace VWDCML_PRIVATE {

namespace {

// Names are padded so that "array B" sorts before "array AA" and drive 1I:1:10
// after 1I:1:9.
constexpr unsigned kNameWidth = 6;
constexpr unsigned kOffsetWidth = 32;

bool IsOfType(const Core::DevicePtr& device, const char* type)
{
    return device->HasAttributeWithValue("ATTR_NAME_TYPE", type);
}

std::string GroupPart(const Core::DevicePtr& device, bool physicalView, Core::DevicePtr& group)
{
    if (physicalView) {
        const std::string enclosure = GetCLIDeviceName(FindEnclosureAncestor(device), kNameWidth);
        const bool inUse = device->HasAttribute("ATTR_NAME_DRIVE_TYPE") &&
                           !device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        return (inUse ? "AAA " : "") + enclosure + " ";
    }
    group = ChooseSpareArray(device, true);
    const std::string part = GetCLIDeviceName(GetOwningArray(group), kNameWidth) + " ";
    RecordSparePlacement(device, group);
    return part;
}

std::string DevicePart(const Core::DevicePtr& device, bool physicalView, const Core::DevicePtr& group)
{
    if (IsOfType(device, "ATTR_VALUE_TYPE_SEP") || IsOfType(device, "ATTR_VALUE_TYPE_EXPANDER")) {
        // The physical view has no group: a processor sorts under its own name
        // after the drives of its enclosure.
        const Core::DevicePtr owner = physicalView ? device : GetOwningArray(group);
        return "z" + GetCLIDeviceName(owner, kNameWidth) + " ";
    }
    std::string part = GetCLIDeviceName(device, kNameWidth) + " ";
    if (IsOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") && device->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        part = "z" + part;
    else if (IsOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        part = GetArrayName(device, kNameWidth) + " " +
               ZeroPadText(device->GetValueFor("ATTR_NAME_DATA_OFFSET"), kOffsetWidth) + part;
    return part;
}

} // namespace

std::string BuildDeviceSortKey(const Core::DevicePtr& device, bool physicalView)
{
    std::string key = GetCLIDeviceName(FindNamedControllerAncestor(device), 0) + " ";
    if (IsOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return key + device->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    Core::DevicePtr group = device;
    key += GroupPart(device, physicalView, group);
    return key + DevicePart(device, physicalView, group);
}

void SortDevices(Core::DeviceList& devices, bool physicalView)
{
    ClearSparePlacements();
    std::vector<std::string> keys;
    for (const Core::DevicePtr& device : devices)
        keys.push_back(BuildDeviceSortKey(device, physicalView));
    SortTexts(keys.begin(), keys.end(), SortOrder());

    // A shared spare's key depends on the listings before it, so each sorted
    // key is found again by replaying the key pass from the start.
    Core::DeviceList ordered;
    for (const std::string& key : keys) {
        ClearSparePlacements();
        for (const Core::DevicePtr& device : devices) {
            if (BuildDeviceSortKey(device, physicalView) == key) {
                ordered.PushBack(device);
                break;
            }
        }
    }
    devices = ordered;
}

void SortTargetDevices(TargetDeviceList& targets, bool physicalView)
{
    Core::DeviceList devices;
    for (const auto& entry : targets)
        devices.PushBack(entry.second.first);
    SortDevices(devices, physicalView);
    TargetDeviceList ordered;
    for (const Core::DevicePtr& device : devices) {
        for (const auto& entry : targets) {
            if (entry.second.first.get() == device.get()) {
                ordered.PushBack(entry.second);
                break;
            }
        }
    }
    targets = ordered;
}

} // namespace VWDCML_PRIVATE
