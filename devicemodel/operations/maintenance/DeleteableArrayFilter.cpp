#include "devicemodel/operations/maintenance/DeleteableArrayFilter.h"

#include "common/List.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/maintenance/StringKeyMapFind.h"
#include "devicemodel/schema/DeviceSort.h"

namespace Operations {

namespace {

// A cache array's volume that still holds data not yet written to its
// primary volume.
bool HoldsUnwrittenData(const Core::Device& volume)
{
    return volume.HasAttributeWithValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK") &&
           !volume.HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP");
}

// The cache volumes of the array's primaries lie at the end of the cache
// array (the highest offsets first), before any cache volume of another
// array's primary.
bool CacheVolumesComeLast(const Core::DeviceList& volumes, const Core::DevicePtr& cacheArray)
{
    Common::list<std::string> primaries;
    for (const Core::DevicePtr& volume : volumes)
        if (volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                          "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            primaries.PushBack(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    Core::DeviceList cacheVolumes = FindLogicalDrives(cacheArray);
    Core::DeviceIterator first = cacheVolumes.Begin();
    Core::DeviceIterator end = cacheVolumes.End();
    Schema::SortDevicesByNumericAttribute(first, end, Schema::MakeAttributeSortKey("ATTR_NAME_DATA_OFFSET", 1));
    std::size_t matched = 0;
    for (const Core::DevicePtr& cacheVolume : cacheVolumes) {
        if (matched >= primaries.Size())
            break;
        auto start = primaries.Begin();
        if (StringKeyMapFind(start, primaries.End(), cacheVolume->GetValueFor("ATTR_NAME_PRIMARY_LUN")) ==
            primaries.End())
            return false;
        ++matched;
    }
    return true;
}

bool HasCachedPrimary(const Core::DeviceList& volumes)
{
    for (const Core::DevicePtr& volume : volumes)
        if (volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                          "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            return true;
    return false;
}

} // namespace

Core::FilterReturn DeleteableArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const Core::DeviceList volumes = FindLogicalDrives(device);
    if (IsCacheArray(*device)) {
        for (const Core::DevicePtr& volume : volumes) {
            if (HoldsUnwrittenData(*volume)) {
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
                return answer;
            }
        }
    }
    if (!HasCachedPrimary(volumes))
        return answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    const Core::DeviceList arrays = FindArrays(controller);
    Core::DevicePtr cacheArray;
    for (const Core::DevicePtr& array : arrays) {
        if (IsCacheArray(*array)) {
            cacheArray = array;
            break;
        }
    }
    if (cacheArray && arrays.Size() > 2 && !CacheVolumesComeLast(volumes, cacheArray))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE");
    return answer;
}

} // namespace Operations
