#include "app/cli/targets/DeviceOrder.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/SparePlacements.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

// Names are padded so that "array B" sorts before "array AA" and drive 1I:1:10
// after 1I:1:9.
constexpr unsigned kNameWidth = 6;
constexpr unsigned kOffsetWidth = 32;

bool IsOfType(const Core::DevicePtr& device, const char* type)
{
    return CMFacade::IsDeviceOfType(device, type);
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

std::string ControllerPart(const Core::DevicePtr& controller)
{
    return GetCLIDeviceName(controller, 0) + " ";
}

// The key after its controller part.
std::string KeyBelowController(const Core::DevicePtr& device, bool physicalView)
{
    if (IsOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return device->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    Core::DevicePtr group = device;
    std::string key = GroupPart(device, physicalView, group);
    return key + DevicePart(device, physicalView, group);
}

} // namespace

std::string BuildDeviceSortKey(const Core::DevicePtr& device, bool physicalView)
{
    return ControllerPart(FindNamedControllerAncestor(device)) + KeyBelowController(device, physicalView);
}

void SortDevices(Core::DeviceList& devices, bool physicalView)
{
    // One key pass in list order: a shared spare's key depends on the
    // listings before it. Where the pass stood after each device is kept, so
    // that the placements can be left as the pass had them at the device of
    // the last key, where a replay of the pass would stop.
    struct Listing {
        std::string key;
        std::size_t position;
        SparePlacementMark mark;
    };
    ClearSparePlacements();
    std::vector<Listing> listings;
    listings.reserve(devices.Size());
    // The controller's name, the dearest part of a key, is built once for
    // all the devices below it.
    std::unordered_map<const Core::Device*, std::string> controllerParts;
    for (const Core::DevicePtr& device : devices) {
        const Core::DevicePtr controller = FindNamedControllerAncestor(device);
        const auto [part, added] = controllerParts.try_emplace(controller.get());
        if (added)
            part->second = ControllerPart(controller);
        std::string key = part->second + KeyBelowController(device, physicalView);
        listings.push_back({std::move(key), listings.size(), MarkSparePlacements()});
    }
    // Byte order, bytes unsigned, a prefix first; equal keys keep their list
    // order, so that two devices with one key are both listed.
    std::stable_sort(listings.begin(), listings.end(),
                     [](const Listing& left, const Listing& right) { return left.key < right.key; });

    std::vector<Core::DevicePtr> inOrder(devices.begin(), devices.end());
    Core::DeviceList ordered;
    for (const Listing& listing : listings)
        ordered.PushBack(inOrder[listing.position]);
    if (!listings.empty()) {
        // The first device in list order that yields the last key.
        auto first = listings.end() - 1;
        while (first != listings.begin() && (first - 1)->key == first->key)
            --first;
        ReturnToSparePlacementMark(first->mark);
    }
    devices = ordered;
}

void SortTargetDevices(TargetDeviceList& targets, bool physicalView)
{
    Core::DeviceList devices;
    // Each device's first entry: a device listed twice takes that entry's
    // flag both times.
    std::unordered_map<const Core::Device*, std::size_t> firstEntry;
    std::vector<TargetDevice> entries;
    for (const auto& entry : targets) {
        devices.PushBack(entry.second.first);
        firstEntry.emplace(entry.second.first.get(), entries.size());
        entries.push_back(entry.second);
    }
    SortDevices(devices, physicalView);
    TargetDeviceList ordered;
    for (const Core::DevicePtr& device : devices)
        ordered.PushBack(entries[firstEntry.at(device.get())]);
    targets = ordered;
}

} // namespace VWDCML_PRIVATE
