#pragma once
// The cache-algorithm limits of the controller whose caching parameters were
// loaded last: per algorithm (codes 1 to 4) the fixed header size, bytes per
// cache line, data volumes per cache volume and the size exponents of data
// and cache volumes, with the controller's memory for caching. They bound
// the arguments of a caching volume. Process-wide, not kept per controller.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <mutex>

namespace Operations {

// Held while the caching tables (this limit table and the algorithm list of
// CacheableDataVolumes.h) are rebuilt and read: they are process-wide and
// describe only the controller loaded last, so a reader on another thread
// must not see them half rebuilt or rebuilt for another controller.
// Recursive, so that a filter holding it may run another caching filter.
class SsdCachingTablesLock {
public:
    SsdCachingTablesLock();

private:
    std::lock_guard<std::recursive_mutex> lock_;
};

// From the device's owning controller ("ATTR_NAME_SSD_CACHING_ALGO0_…" to
// "…_ALGO3_…", memory available and used); nothing without one. An entry
// whose type is absent or 0 leaves its row empty.
void LoadSsdCachingParameters(const Core::DevicePtr& device);
bool SsdCachingParametersLoaded();
// Empties the table and clears the loaded flag (for tests).
void ResetSsdCachingParameters();

// Cache lines the memory holds for the algorithm, at most 512: 0 for an
// algorithm without bytes per line, and 0 when its header alone exceeds the
// memory. An unknown code counts as algorithm 2.
std::uint16_t MaxCacheLines(std::uint8_t algorithm);
// The largest cache volume: the smaller of twice the memory and the cache
// volume limit times the lines; saturates instead of wrapping.
std::uint64_t MaxCachingLunBlocks(std::uint8_t algorithm);
// The largest cached data volume; 0 for an algorithm without bytes per line.
std::uint64_t MaxCachedDataBlocks(std::uint8_t algorithm);

} // namespace Operations
