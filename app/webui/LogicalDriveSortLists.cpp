/*
 * Builds the filter record of the logical-drive list from a list of drive ids. One pass sorts the
 * positions of the ids into buckets by drive type and by parent array, and each filter value is
 * then made from one type's positions together with all the array buckets. The sort lists hold
 * positions in the id list, so they are valid only with that same list in the same order.
 */
#include "app/webui/LogicalDriveSortLists.h"

#include "app/webui/DeviceEnumerators.h"
#include "app/webui/DriveFilters.h"
#include "app/webui/OPLState.h"

#include <utility>

namespace VWDOPL_PRIVATE {

void GetLogicalDriveSortLists(VWDOPL::FilterInfo& filter)
{
    IdList ids;
    EnumerateLogicalDrives(ids);
    BuildLogicalDriveSortLists(ids, filter);
}

void BuildLogicalDriveSortLists(const IdList& ids, VWDOPL::FilterInfo& filter)
{
    if (ids.empty())
        return;
    filter.Name = "Drive Type";
    IndexVector all;
    BucketMap byType;
    BucketMap byArray;
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        const Core::DevicePtr drive = GetOPLState().deviceManager.GetDevice(ids[i]);
        // A drive that is unknown or has no parent still gets a position in both maps, so no
        // listed id is lost.
        const Core::DevicePtr array = drive && drive->HasParent() ? drive->GetParent() : Core::DevicePtr();
        all.push_back(i);
        byType[drive ? drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE") : std::string()].push_back(i);
        byArray[UniqueIdOf(array)].push_back(i);
    }
    // The list is not empty here, so this means two or more types; with a single type "STR_ALL"
    // would repeat its value.
    if (byType.size() != 1)
        AddLogicalDriveFilterValue(ids, "STR_ALL", all, byArray, filter);
    for (const auto& [type, positions] : byType)
        AddLogicalDriveFilterValue(ids, type, positions, byArray, filter);
}

void AddLogicalDriveFilterValue(const IdList& ids, const std::string& name, const IndexVector& positions,
                                const BucketMap& byArray, VWDOPL::FilterInfo& filter)
{
    if (positions.empty())
        return;
    VWDOPL::Group none("None");
    none.GroupValues.emplace_back("none", std::vector<VWDOPL::SortList>{VWDOPL::SortList("None", positions)});

    // An array with a drive of this type shows all of its drives.
    VWDOPL::Group arrays("Array");
    // With drives 0 and 1 in one array and only drive 0 of this type, the array is offered with
    // both positions; an array without a drive of this type is left out.
    for (const auto& [array, members] : byArray) {
        if (CommonPositions(members, positions).empty())
            continue;
        arrays.GroupValues.emplace_back(array, std::vector<VWDOPL::SortList>{VWDOPL::SortList(
                                                   "Location", SortedPositions<_DataOffsetPredicate>(ids, members))});
    }
    filter.FilterValues.emplace_back(name, std::vector<VWDOPL::Group>{std::move(none), std::move(arrays)});
}

} // namespace VWDOPL_PRIVATE
