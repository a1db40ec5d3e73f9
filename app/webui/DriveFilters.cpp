#include "app/webui/DriveFilters.h"

#include "app/webui/DriveEnumerations.h"
#include "app/webui/DriveNames.h"
#include "app/webui/OPLState.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace VWDOPL_PRIVATE {

namespace {

using VWDOPL::FilterInfo;
using VWDOPL::Group;
using VWDOPL::SortList;

Group OneValueGroup(const char* name, const char* value, std::vector<SortList> lists)
{
    Group group(name);
    group.GroupValues.emplace_back(value, std::move(lists));
    return group;
}

std::string ValueAt(const IdList& ids, std::uint64_t position, const char* name)
{
    const Core::DevicePtr device = GetOPLState().deviceManager.GetDevice(ids[position]);
    return device ? device->GetValueFor(name) : std::string();
}

std::vector<SortList> SizeAndLocationLists(const IdList& ids, const IndexVector& positions)
{
    return {SortList("STR_SIZE", SortedPositions<_DriveSizePredicate>(ids, positions)),
            SortList("STR_LOCATION", SortedPositions<_DriveLocationPredicate>(ids, positions))};
}

// One drive is shown as it is; several by size or by location.
Group DriveNoneGroup(const IdList& ids, const IndexVector& positions)
{
    if (positions.size() == 1)
        return OneValueGroup("STR_NONE", "none", {SortList("STR_NONE", positions)});
    return OneValueGroup("STR_NONE", "none", SizeAndLocationLists(ids, positions));
}

// The enclosures holding any of the positions, each with its drives by bay;
// false (nothing added) when none does.
bool AddEnclosureGroup(const IdList& ids, const IndexVector& positions, const BucketMap& byEnclosure,
                       std::vector<Group>& groups)
{
    Group group("STR_ENCLOSURE");
    for (const auto& [enclosure, bucket] : byEnclosure) {
        const IndexVector common = CommonPositions(positions, bucket);
        if (common.empty())
            continue;
        SortList list = common.size() == 1 ? SortList("STR_NONE", common)
                                           : SortList("Bay", SortedPositions<_DriveBayPredicate>(ids, common));
        group.GroupValues.emplace_back(enclosure, std::vector<SortList>{std::move(list)});
    }
    if (group.GroupValues.empty())
        return false;
    groups.push_back(std::move(group));
    return true;
}

// Positions by interface and by enclosure of each drive.
void BucketDrives(const IdList& ids, BucketMap& byInterface, BucketMap& byEnclosure, IndexVector* all = nullptr)
{
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        const Core::DevicePtr drive = GetOPLState().deviceManager.GetDevice(ids[i]);
        const std::string enclosure = GetEnclosureIdOfDrive(drive);
        const std::string interfaceName = drive ? drive->GetValueFor("ATTR_NAME_INTERFACE") : std::string();
        if (all != nullptr)
            all->push_back(i);
        byInterface[interfaceName].push_back(i);
        byEnclosure[enclosure].push_back(i);
    }
}

} // namespace

IndexVector CommonPositions(const IndexVector& a, const IndexVector& b)
{
    IndexVector common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    return common;
}

void GetArraySortLists(FilterInfo& filter)
{
    IdList ids;
    EnumerateArrays(ids);
    BuildArraySortLists(ids, filter);
}

void BuildArraySortLists(const IdList& ids, FilterInfo& filter)
{
    if (ids.empty())
        return;
    IndexVector all;
    BucketMap byType;
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        all.push_back(i);
        byType[ValueAt(ids, i, "ATTR_NAME_ARRAY_TYPE")].push_back(i);
    }
    filter.Name = "ATTR_NAME_ARRAY_TYPE";
    if (byType.size() != 1)
        AddArrayTypeFilterValue(ids, "STR_ALL", all, byType, filter);
    for (const auto& [type, bucket] : byType)
        AddArrayTypeFilterValue(ids, type, bucket, byType, filter);
}

void AddArrayTypeFilterValue(const IdList& ids, const std::string& value, const IndexVector& positions,
                             const BucketMap& byType, FilterInfo& filter)
{
    if (positions.empty())
        return;
    std::vector<Group> groups;
    if (value != "STR_ALL") {
        SortList list = positions.size() == 1
                            ? SortList("None", {positions.front()})
                            : SortList("Label", SortedPositions<_ArrayNumberPredicate>(ids, positions));
        groups.push_back(OneValueGroup("None", "none", {std::move(list)}));
    } else {
        // Under "STR_ALL" each type keeps the order of the list.
        Group group("Array Type");
        for (const auto& [type, bucket] : byType) {
            SortList list = bucket.size() == 1 ? SortList("None", {bucket.front()}) : SortList("Label", bucket);
            group.GroupValues.emplace_back(type, std::vector<SortList>{std::move(list)});
        }
        groups.push_back(std::move(group));
    }
    filter.FilterValues.emplace_back(value, std::move(groups));
}

void GetUnassignedDriveSortLists(FilterInfo& filter)
{
    IdList ids;
    EnumerateUnassignedDrives(ids);
    IndexVector all;
    BucketMap byInterface;
    BucketMap byEnclosure;
    BucketDrives(ids, byInterface, byEnclosure, &all);
    filter.Name = "ATTR_NAME_INTERFACE";
    const bool singleInterface = byInterface.size() == 1;
    if (!singleInterface)
        AddDriveFilterValue(ids, "STR_ALL", all, false, byInterface, byEnclosure, filter);
    for (const auto& [interfaceName, bucket] : byInterface)
        AddDriveFilterValue(ids, interfaceName, bucket, singleInterface, byInterface, byEnclosure, filter);
}

void AddDriveFilterValue(const IdList& ids, const std::string& value, const IndexVector& positions,
                         bool singleInterface, const BucketMap& byInterface, const BucketMap& byEnclosure,
                         FilterInfo& filter)
{
    if (positions.empty())
        return;
    std::vector<Group> groups{DriveNoneGroup(ids, positions)};
    if (!singleInterface && value == "STR_ALL") {
        // Both orders even for a single drive: the browser switches between
        // them per interface.
        Group group("ATTR_NAME_INTERFACE");
        for (const auto& [interfaceName, bucket] : byInterface)
            group.GroupValues.emplace_back(interfaceName, SizeAndLocationLists(ids, bucket));
        groups.push_back(std::move(group));
    }
    AddEnclosureGroup(ids, positions, byEnclosure, groups);
    filter.FilterValues.emplace_back(value, std::move(groups));
}

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

void BuildDriveFilter(const std::vector<std::string>& ids, FilterInfo& filter)
{
    using namespace VWDOPL_PRIVATE;
    BucketMap byInterface;
    BucketMap byEnclosure;
    BucketDrives(ids, byInterface, byEnclosure);
    const bool singleEnclosure = byEnclosure.size() == 1;
    filter.Name = "ATTR_NAME_INTERFACE";
    for (const auto& [interfaceName, bucket] : byInterface) {
        std::vector<Group> groups{DriveNoneGroup(ids, bucket)};
        if (!singleEnclosure)
            AddEnclosureGroup(ids, bucket, byEnclosure, groups);
        filter.FilterValues.emplace_back(interfaceName, std::move(groups));
    }
}

} // namespace VWDOPL
