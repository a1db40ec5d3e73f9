/*
 * Spreads the listings of a spare drive over the arrays that share it. RecordSparePlacement fills
 * the placed list, and ChooseSpareArray copies that list into the working list before it picks, so
 * a recorded pair is passed over. Both lists are one state for the whole process, used here
 * without a lock, and a mark brings them back to an earlier point.
 */
#include "app/cli/targets/SparePlacements.h"

#include "app/cli/facade/DeviceNaming.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <algorithm>

namespace VWDCML_PRIVATE {

namespace {

struct SparePlacementLists {
    std::vector<std::string> placed;
    std::vector<std::string> working;
};

SparePlacementLists& Lists()
{
    // Allocated once and never deleted, so no destructor takes the lists away while other static
    // objects are torn down at exit.
    static auto* lists = new SparePlacementLists;
    return *lists;
}

std::string PlacementPair(const Core::DevicePtr& array, const Core::DevicePtr& drive)
{
    return array->GetAttribute("ATTR_NAME_ARRAY_NUMBER").ToString() + ":" + GetCLIDeviceName(drive, 0);
}

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// The device must not be null. With a spare shared by arrays 1 and 2 and nothing placed, a first
// call with reset returns array 1, the next without reset array 2, and a third the drive itself.
Core::DevicePtr ChooseSpareArray(const Core::DevicePtr& device, bool reset)
{
    std::vector<std::string>& working = Lists().working;
    if (reset)
        working.clear();
    const bool spareInUse =
        device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
        device->HasAttribute("ATTR_NAME_DRIVE_TYPE") &&
        !device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") &&
        device->HasAssociation("ASSOCIATION_SPARE_DRIVE");
    if (!spareInUse)
        return device;
    const Core::DeviceAssociationPtr arrays = device->GetAssociation("ASSOCIATION_SPARE_DRIVE");
    if (!arrays)
        return device;
    // Runs on each call that gets here, so pairs repeat in the working list; Holds just asks for
    // presence, so repeats do not change the choice.
    working.insert(working.end(), Lists().placed.begin(), Lists().placed.end());
    for (auto it = arrays->DevicesBegin(); it != arrays->DevicesEnd(); ++it) {
        const Core::DevicePtr& array = *it;
        if (!array || !array->HasAttribute("ATTR_NAME_ARRAY_NUMBER"))
            continue;
        const std::string pair = PlacementPair(array, device);
        if (Holds(working, pair))
            continue;
        working.push_back(pair);
        return array;
    }
    return device;
}

void RecordSparePlacement(const Core::DevicePtr& device, const Core::DevicePtr& group)
{
    if (!device || !group || !group->HasAttribute("ATTR_NAME_ARRAY_NUMBER"))
        return;
    const std::string pair = PlacementPair(group, device);
    if (!Holds(Lists().placed, pair))
        Lists().placed.push_back(pair);
}

void ClearSparePlacements()
{
    Lists().placed.clear();
    Lists().working.clear();
}

SparePlacementMark MarkSparePlacements()
{
    return {Lists().placed.size(), Lists().working};
}

void ReturnToSparePlacementMark(const SparePlacementMark& mark)
{
    // Recording appends at the end, so cutting 5 pairs back to a mark of 2 drops the 3 newest.
    // Without the test, a shorter list would be padded with empty strings.
    if (mark.placedCount < Lists().placed.size())
        Lists().placed.resize(mark.placedCount);
    Lists().working = mark.working;
}

const std::vector<std::string>& GetPlacedSpares()
{
    return Lists().placed;
}

std::vector<std::string>& GetWorkingSparePlacements()
{
    return Lists().working;
}

} // namespace VWDCML_PRIVATE
