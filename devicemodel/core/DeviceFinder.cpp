#include "devicemodel/core/DeviceFinder.h"

namespace Core {

namespace {

constexpr std::string_view kTypeCriterionName = "ATTR_NAME_TYPE";

} // namespace

void DeviceFinder::AddCriterion(const NamedAttribute& criterion)
{
    criteria_.Insert(criterion);
    criterionTexts_.clear();
    typeWanted_ = false;
    for (const AttributeEntry& each : criteria_) {
        CriterionText& added = criterionTexts_.emplace_back(CriterionText{each.first, each.second.ToString()});
        if (each.first == kTypeCriterionName) {
            typeWanted_ = true;
            // Interned now, so that devices given the type later are counted
            // under the same key. The empty text has no key.
            wantedType_ = InternDeviceType(added.text);
            added.byTypeKey = wantedType_ != nullptr;
        }
    }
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
    for (const CriterionText& criterion : criterionTexts_) {
        if (criterion.byTypeKey ? device->GetTypeKey() != wantedType_
                                : !device->HasAttributeWithValue(criterion.name, criterion.text))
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

bool DeviceFinder::SubtreeMayMatch(const DevicePtr& device, int direction) const
{
    // An empty type text has no key, and no count to go by.
    if (!typeWanted_ || direction != Subtree || wantedType_ == nullptr)
        return true;
    return device->CountInSubtree(wantedType_) != 0;
}

void DeviceFinder::Search(const DevicePtr& device, DeviceList& found, int direction)
{
    if (!device->IsPresent() || !SubtreeMayMatch(device, direction))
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
    if (!device->IsPresent() || !SubtreeMayMatch(device, direction))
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
    if (!SubtreeMayMatch(device, direction))
        return;
    if (Matches(device))
        found.PushBack(device);
    Continue(device, found, direction);
}

} // namespace Core
