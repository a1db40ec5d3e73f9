/*
 * Files devices into the nested filter values, groups and sort lists that the browser shows. Each
 * builder resolves its id list through the device manager in the shared OPLState and puts
 * positions in that list, not ids, into buckets keyed by view, array, enclosure or port.
 * MemberGroup then crosses one view's bucket with each bucket of a grouping to get the members
 * shown there. The positions mean something only against the id list they were taken from, so its
 * order must not change between filing and display.
 */
#include "app/webui/DriveViews.h"

#include "app/startup/PropertyRows.h"
#include "app/webui/DeviceEnumerators.h"
#include "app/webui/DriveEnumerations.h"
#include "app/webui/DriveFilters.h"
#include "app/webui/DriveNames.h"
#include "app/webui/OPLState.h"

#include <algorithm>
#include <utility>

namespace VWDOPL_PRIVATE {

namespace {

using VWDOPL::FilterInfo;
using VWDOPL::Group;
using VWDOPL::SortList;

// The position is not range-checked, so it must be below ids.size(). The result can be null, and
// callers test for that.
Core::DevicePtr DeviceOf(const IdList& ids, std::uint64_t position)
{
    return GetOPLState().deviceManager.GetDevice(ids[position]);
}

// Dereferences the drive without a test; callers must have ruled out null first.
bool HasDataDriveType(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
}

// Buckets by array id in array-number order. Ids that end in the same number
// compare equal but stay apart: a new key goes before the first key that
// does not come before it, so a map keyed by the order alone would merge
// them.
class ArrayBuckets {
public:
    // Finds or creates the bucket, as a map would. The reference points into a vector, so adding
    // another new key can invalidate it; use it at once and do not keep it.
    IndexVector& operator[](const std::string& key)
    {
        auto found = std::find_if(entries_.begin(), entries_.end(), [&key](const auto& e) { return e.first == key; });
        if (found != entries_.end())
            return found->second;
        // With buckets for array numbers 1 and 3, a key ending in 2 is inserted between them. A
        // linear search is used for both the match and the place.
        auto place = std::find_if(entries_.begin(), entries_.end(),
                                  [&key](const auto& e) { return !_ArraySortPredicate(e.first, key); });
        return entries_.insert(place, {key, IndexVector()})->second;
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, IndexVector>> entries_;
};

// A group value per key whose bucket shares positions with the view,
// members in array-member order.
template <class Buckets>
Group MemberGroup(const char* name, const IdList& ids, const IndexVector& view, const Buckets& buckets, bool keepEmpty)
{
    Group group(name);
    for (const auto& [key, bucket] : buckets) {
        // The intersection is a new vector, so sorting it below leaves the bucket as it was for
        // the next view that uses it.
        IndexVector common = CommonPositions(bucket, view);
        if (common.empty() && !keepEmpty)
            continue;
        // The predicate gets ids because the vector holds only positions, and the order depends on
        // the devices behind them.
        SortIndexes(common.begin(), common.end(), _ArrayMemberPredicate(ids));
        group.GroupValues.emplace_back(key, std::vector<SortList>{SortList("None", std::move(common))});
    }
    return group;
}

} // namespace

void GetAssignedDriveSortLists(FilterInfo& filter)
{
    IdList ids;
    EnumerateAssignedDrives(ids);
    IndexVector all;
    BucketMap byArray;
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        const Core::DevicePtr drive = DeviceOf(ids, i);
        Core::DevicePtr array;
        // The drive type decides which association leads to the array. Only the first associated
        // array is taken, so here a spare that serves several arrays is listed once, unlike in
        // BuildConfiguredDriveSortLists.
        if (drive)
            array = VWDCOMMON::FirstAssociatedDevice(drive, HasDataDriveType(drive) ? "ASSOCIATION_DATA_DRIVE"
                                                                                    : "ASSOCIATION_SPARE_DRIVE");
        byArray[UniqueIdOf(array)].push_back(i);
        all.push_back(i);
    }
    // Set before the empty check, so that a list without drives still returns its name.
    filter.Name = "Array Type";
    if (all.empty())
        return;
    Group none("None");
    none.GroupValues.emplace_back("none", std::vector<SortList>{SortList("None", all)});
    std::vector<Group> groups{std::move(none)};
    // At least one drive is listed here, so there is at least one bucket and this means two or
    // more. Four drives in one array give just the "None" group; three in one and one in another
    // add an "Array" group with two values.
    if (byArray.size() != 1) {
        Group arrays("Array");
        for (const auto& [array, bucket] : byArray)
            arrays.GroupValues.emplace_back(array, std::vector<SortList>{SortList("None", bucket)});
        groups.push_back(std::move(arrays));
    }
    filter.FilterValues.emplace_back("STR_ALL", std::move(groups));
}

void GetConfiguredDriveSortLists(FilterInfo& filter)
{
    IdList ids;
    EnumerateConfiguredDrives(ids);
    BuildConfiguredDriveSortLists(ids, filter);
}

// Example: position 0 is a logical drive of array A, 1 a data drive of A, 2 a spare serving A and
// B. byArray becomes A {0,1,2}, B {2}, and the views are all {0,1,2}, logical {0}, physical {1,2}.
// The logical view then shows only A with {0}, because empty groups are dropped.
void BuildConfiguredDriveSortLists(const IdList& ids, FilterInfo& filter)
{
    BucketMap byView{{"STR_ALL", {}}};
    ArrayBuckets byArray;
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        const Core::DevicePtr device = DeviceOf(ids, i);
        const std::string type = device ? device->GetValueFor("ATTR_NAME_TYPE") : std::string();
        // A device of another type gets a view named by its raw type text. An id without a device
        // has an empty type, so neither branch below dereferences null.
        std::string view = type;
        std::string arrayKey;
        bool spare = false;
        if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
            view = "STR_LOGICAL_VIEW";
            arrayKey = UniqueIdOf(device->HasParent() ? device->GetParent() : Core::DevicePtr());
        } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
            view = "STR_PHYSICAL_VIEW";
            if (HasDataDriveType(device)) {
                arrayKey = UniqueIdOf(ArrayOfDataDrive(device));
            } else {
                // A spare belongs to every array it serves.
                const Core::DeviceList arrays = VWDCOMMON::AssociatedDevices(device, "ASSOCIATION_SPARE_DRIVE");
                for (const Core::DevicePtr& array : arrays)
                    byArray[UniqueIdOf(array)].push_back(i);
                // Set only if at least one array was found. A spare without one falls through to
                // the empty array key below instead of vanishing from the grouping.
                spare = !arrays.IsEmpty();
            }
        }
        if (!spare)
            byArray[arrayKey].push_back(i);
        byView["STR_ALL"].push_back(i);
        byView[view].push_back(i);
    }
    filter.Name = "STR_SHOW";
    for (const auto& [view, members] : byView) {
        if (members.empty())
            continue;
        filter.FilterValues.emplace_back(view,
                                         std::vector<Group>{MemberGroup("STR_ARRAY", ids, members, byArray, false)});
    }
}

void GetPhysicalDeviceSortLists(FilterInfo& filter)
{
    IdList drives;
    IdList enclosures;
    IdList ports;
    EnumeratePhysicalDrives(drives);
    EnumerateStorageEnclosures(enclosures);
    EnumeratePorts(ports);
    BucketMap byView{{"STR_ALL", {}}};
    BucketMap byEnclosure;
    BucketMap byPort;
    // The bare lookup creates an empty bucket, so enclosures and, below, ports without drives
    // still appear as groups.
    for (const std::string& id : enclosures)
        byEnclosure[id];
    for (const std::string& id : ports)
        byPort[id];
    for (std::uint64_t i = 0; i < drives.size(); ++i) {
        const Core::DevicePtr drive = DeviceOf(drives, i);
        byView["STR_ALL"].push_back(i);
        byView[drive ? drive->GetValueFor("ATTR_NAME_INTERFACE") : std::string()].push_back(i);
        // A drive whose enclosure or port was not enumerated adds a key of its own here, so it is
        // still grouped.
        byEnclosure[GetEnclosureIdOfDrive(drive)].push_back(i);
        byPort[GetPortIdOfDrive(drive)].push_back(i);
    }
    filter.Name = "STR_SHOW";
    for (const auto& [view, members] : byView) {
        if (members.empty())
            continue;
        // Empty groups are kept, so an interface view also lists the enclosures and ports that
        // hold none of its drives.
        filter.FilterValues.emplace_back(
            view, std::vector<Group>{MemberGroup("STR_ENCLOSURE", drives, members, byEnclosure, true),
                                     MemberGroup("STR_PORT", drives, members, byPort, true)});
    }
}

} // namespace VWDOPL_PRIVATE
