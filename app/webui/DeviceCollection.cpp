/*
 * Searches device subtrees and ties the devices found to the ids used in the lists.
 * CollectDevicesOfType and AppendListed record devices in the device manager held by GetOPLState,
 * and SingleSelectedDevice turns a selected id back into a device through that same manager. A
 * selected id can therefore be resolved only once its device has been recorded.
 */
#include "app/webui/DeviceCollection.h"

#include "app/webui/OPLState.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDOPL_PRIVATE {

namespace {

constexpr const char* kUnsupported = "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER";

// One match is enough, so the search asks only for the first. It lets IsListed show a caching
// array together with the unsupported logical drive inside it.
bool HasUnsupportedLogicalDrive(const Core::DevicePtr& array)
{
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_STATUS", kUnsupported));
    return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
}

bool IsListed(const Core::DevicePtr& device, const std::string& type)
{
    if (type == "ATTR_VALUE_TYPE_ARRAY") {
        return !device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE") ||
               HasUnsupportedLogicalDrive(device);
    }
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
        return !device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE") ||
               device->HasAttributeWithValue("ATTR_NAME_STATUS", kUnsupported);
    }
    // Only arrays and logical drives are filtered; other types are listed without a check.
    return true;
}

} // namespace

void CollectDevicesOfType(Core::DevicePtr start, const std::string& type, std::vector<std::string>& ids)
{
    if (!start)
        return;
    Core::DeviceList found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::Subtree);
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    for (const Core::DevicePtr& device : found) {
        const std::string id = device->GetValueFor("ATTR_NAME_UNIQUE_ID");
        if (IsListed(device, type))
            ids.push_back(id);
        // Recording stands outside the test on purpose of lookup: a caching device left out of the
        // list can still be found by its id.
        manager.AddDevice(id, device);
    }
}

void AppendListed(const Core::DevicePtr& device, std::vector<std::string>& ids)
{
    ids.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    GetOPLState().deviceManager.AddDevice(ids.back(), device);
}

Core::DevicePtr SingleSelectedDevice()
{
    const OPLState& state = GetOPLState();
    if (state.selection.size() != 1)
        return Core::DevicePtr();
    return state.deviceManager.GetDevice(state.selection.front());
}

Core::DevicePtr SingleSelectedDeviceOfType(const char* type)
{
    Core::DevicePtr device = SingleSelectedDevice();
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", type) ? device : Core::DevicePtr();
}

Core::DeviceList FindInSubtree(const Core::DevicePtr& start, const char* name, const std::string& value)
{
    Core::DeviceList found;
    // Callers may pass a missing device and simply count or loop over the empty result.
    if (!start)
        return found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::NamedAttribute(name, value));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

} // namespace VWDOPL_PRIVATE
