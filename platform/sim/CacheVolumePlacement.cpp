/*
 * Checks the drives of a cache volume in two passes, first each drive by itself, then the whole
 * set against the controller's other cache volumes, and returns the first problem found.
 */
#include "platform/sim/CacheVolumePlacement.h"

namespace Sim {

namespace {

constexpr std::uint64_t kCacheVolumeProperty = 0x04;

} // namespace

const char* CacheVolumePlacementProblem(const ArrayController& c, const LogicalDrive& ld, std::uint64_t property)
{
    if ((property & kCacheVolumeProperty) == 0) {
        return nullptr;
    }
    for (auto index : ld.dataDrives) {
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive == nullptr || !drive->ssd) {
            return "a cache volume lies on solid-state drives only";
        }
    }
    // The cache array: the drives of the controller's other cache volumes.
    for (const LogicalDrive& other : c.logicalDrives) {
        // Skipping its own number lets a volume be rewritten; whole sets are compared, so using
        // just part of the cache array is refused too.
        if (other.number != ld.number && other.cachingRole == CachingRole::CacheVolume &&
            other.dataDrives != ld.dataDrives) {
            return "a cache volume lies on the cache array";
        }
    }
    return nullptr;
}

} // namespace Sim
