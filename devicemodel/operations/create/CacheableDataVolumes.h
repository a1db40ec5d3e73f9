#pragma once
// Which data volumes of a controller a new cache volume can serve: the
// caching algorithms the controller allows and the largest data volume one
// of them can cache. The algorithm list is process-wide like the limit table
// (SsdCachingLimits.h); hold SsdCachingTablesLock while rebuilding and
// reading either.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <vector>

namespace Operations {

// The smallest data volume worth caching, in blocks.
constexpr std::uint64_t kMinimumCachedDataBlocks = 0x2000000;

// Rebuilds the list: algorithm 2 on a controller of caching version "2",
// else 1; with the acoustic-debug switch on, 4 and 3 after it.
void SelectCachingAlgorithmTypes(const Core::Device& controller);
std::vector<std::uint8_t> CachingAlgorithmTypes();
// Empties the list (for tests).
void ResetCachingAlgorithmTypes();

// The largest data volume, in blocks, that an algorithm of the list with at
// least 64 cache lines can serve; 0 when none qualifies.
std::uint64_t MaxCacheableDataBlocks();

// The controller's logical drives, in tree order, that are uncached OK data
// volumes without the I/O bypass and whose usable blocks lie above
// 0x1FFFFFF and at most at what one cache volume of `algorithm` serves.
Core::DeviceList FindCacheableDataVolumes(const Core::DevicePtr& controller, std::uint8_t algorithm);

// The first array below the controller whose type is the cache array's;
// null when it has none.
Core::DevicePtr FindCacheArray(const Core::DevicePtr& controller);

// A logical drive is OK, not using the I/O bypass, and its usable blocks
// ("ATTR_NAME_USEABLE_BLOCKS") lie above 0x1FFFFFF and at most at `limit`.
bool IsCacheableSize(const Core::Device& drive, std::uint64_t limit);

} // namespace Operations
