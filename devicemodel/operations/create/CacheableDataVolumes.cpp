/*
 * Tells which logical drives a cache volume could serve and how large such a drive may be.
 * SelectCachingAlgorithmTypes fills one process-wide list of algorithm numbers from a controller,
 * and MaxCacheableDataBlocks later weighs that list against the loaded limit table, so its answer
 * fits the controller the list was last rebuilt for. FindCacheableDataVolumes does not use the
 * list: its caller names the algorithm.
 */
#include "devicemodel/operations/create/CacheableDataVolumes.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <algorithm>

namespace Operations {

namespace {

// Fewer lines than this leave a cache too coarse to be worth offering.
constexpr std::uint16_t kMinimumCacheLines = 64;

// Hands out the list itself, not a copy, so a caller must hold SsdCachingTablesLock for as long as
// it uses the reference.
std::vector<std::uint8_t>& AlgorithmList()
{
    static std::vector<std::uint8_t> list;
    return list;
}

} // namespace

void SelectCachingAlgorithmTypes(const Core::Device& controller)
{
    SsdCachingTablesLock lock;
    std::vector<std::uint8_t>& list = AlgorithmList();
    list.clear();
    list.push_back(controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "2") ? 2 : 1);
    if (Schema::IsAcousticDebugCapabilityMaskEnabled()) {
        list.push_back(4);
        list.push_back(3);
    }
}

std::vector<std::uint8_t> CachingAlgorithmTypes()
{
    // The copy is made before the lock is released, so a caller can walk it while another thread
    // rebuilds the list.
    SsdCachingTablesLock lock;
    return AlgorithmList();
}

void ResetCachingAlgorithmTypes()
{
    SsdCachingTablesLock lock;
    AlgorithmList().clear();
}

std::uint64_t MaxCacheableDataBlocks()
{
    SsdCachingTablesLock lock;
    std::uint64_t largest = 0;
    // An algorithm with 63 lines is passed over even if its block limit is the largest; an empty
    // list leaves 0.
    for (std::uint8_t algorithm : AlgorithmList()) {
        if (MaxCacheLines(algorithm) >= kMinimumCacheLines)
            largest = std::max(largest, MaxCachedDataBlocks(algorithm));
    }
    return largest;
}

bool IsCacheableSize(const Core::Device& drive, std::uint64_t limit)
{
    // Both bounds are inclusive: 33554432 blocks (0x2000000) pass and 33554431 do not. A `limit`
    // of 0 therefore refuses every drive.
    const std::uint64_t usable = Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
    return drive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
           !drive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                        "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS") &&
           usable >= kMinimumCachedDataBlocks && usable <= limit;
}

Core::DeviceList FindCacheableDataVolumes(const Core::DevicePtr& controller, std::uint8_t algorithm)
{
    Core::DeviceList kept;
    if (!controller)
        return kept;
    const std::uint64_t limit = MaxCachedDataBlocks(algorithm);
    for (const Core::DevicePtr& drive : FindLogicalDrives(controller)) {
        if (drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE") &&
            drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA") &&
            IsCacheableSize(*drive, limit))
            kept.PushBack(drive);
    }
    return kept;
}

Core::DevicePtr FindCacheArray(const Core::DevicePtr& controller)
{
    if (!controller)
        return Core::DevicePtr();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace Operations
