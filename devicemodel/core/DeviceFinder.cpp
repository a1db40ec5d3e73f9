#include "devicemodel/core/DeviceFinder.h"

namespace Core {

void DeviceFinder::AddCriterion(const NamedAttribute& criterion)
{
    criteria_.Insert(criterion);
}

void DeviceFinder::AddOperationCriterion(const std::string& operationName)
{
    operations_.PushBack(operationName);
}

void DeviceFinder::AddAssociationCriterion(const std::string& associationName)
{
    associations_.PushBack(associationName);
}

void DeviceFinder::Find(DeviceList& found, int direction)
{
    if (start_)
        Search(start_, found, direction);
}

// Cheap attribute tests first; the later groups are not evaluated once one
// fails.
bool DeviceFinder::Matches(const DevicePtr& device)
{
    for (const NamedAttribute& criterion : criteria_) {
        if (!device->HasAttributeWithValue(criterion.first, criterion.second.ToString()))
            return false;
    }
    for (const std::string& name : operations_) {
        if (!device->HasOperation(name))
            return false;
    }
    for (const std::string& name : associations_) {
        if (!device->HasAssociation(name))
            return false;
    }
    return true;
}

void DeviceFinder::Search(const DevicePtr& device, DeviceList& found, int direction)
{
    if (!device->IsPresent())
        return;
    if (Matches(device))
        found.PushBack(device);
    Continue(device, found, direction);
}

void DeviceFinder::Continue(const DevicePtr& device, DeviceList& found, int direction)
{
    if (direction == Upward) {
        if (device->HasParent()) {
            if (DevicePtr parent = device->GetParent())
                Search(parent, found, direction);
        }
    } else if (direction == Subtree) {
        for (const DevicePtr& child : device->ChildrenSnapshot())
            Search(child, found, direction);
    }
}

DevicePtr DeviceFinder::FindFirst(int direction)
{
    return start_ ? FindFirstFrom(start_, direction) : DevicePtr();
}

DevicePtr DeviceFinder::FindFirstFrom(const DevicePtr& device, int direction)
{
    if (!device->IsPresent())
        return DevicePtr();
    if (Matches(device))
        return device;
    if (direction == Upward) {
        if (device->HasParent()) {
            if (DevicePtr parent = device->GetParent())
                return FindFirstFrom(parent, direction);
        }
    } else if (direction == Subtree) {
        for (const DevicePtr& child : device->ChildrenSnapshot()) {
            if (DevicePtr match = FindFirstFrom(child, direction))
                return match;
        }
    }
    return DevicePtr();
}

void DeletedDeviceFinder::Search(const DevicePtr& device, DeviceList& found, int direction)
{
    if (Matches(device))
        found.PushBack(device);
    Continue(device, found, direction);
}

} // namespace Core
