#pragma once
// What the array accelerator (the controller cache) settings need to know of
// a controller and its logical drives: which drives the cache may serve,
// which it serves now, how far the read share may go, and the ratio texts.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/structures/DriveMap.h"
#include "devicemodel/structures/DriveMapTemplates.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

// Some logical drive of an array of the controller is an SSD caching volume
// or a volume such a one caches.
bool HasCachingVolumes(const Core::DevicePtr& controller);

// Some logical drive below the controller is a caching volume (by its type)
// or a cached primary volume.
bool HasCachingPresent(const Core::DevicePtr& controller);

// A data volume (or the primary of a split mirror) that is neither cached by
// an SSD caching volume nor on the accelerated I/O path: the controller cache
// may serve it.
bool IsCacheableVolume(const Core::Device& logicalDrive);

// Sets the bit of every logical drive below the controller whose accelerator
// is on now; with `includeCacheable` false only of those that are not
// cacheable. Bits beyond the map are not set; no bit is cleared.
void BuildAcceleratedDriveMap(const Core::DevicePtr& controller, DriveMap& map, bool includeCacheable);

// The largest read share in percent: 100 with the no-battery write cache on,
// else the share of the battery-backed memory (0 for no memory).
double GetMaximumReadCachePercent(const Core::Device& controller);

struct CacheRatio {
    double read = 0;
    double write = 0;
};

// The shares of a text "ATTR_VALUE_CACHE_RATIO_<read>_<write>". A text that
// is not one of the 21 ratios in steps of 5 gives nothing; nothing beyond
// the text is read.
std::optional<CacheRatio> ParseCacheRatio(const std::string& text);

// The drive number of the device below (or being) the controller whose
// unique identifier the argument names; nothing when there is no such
// device or it has no drive number.
std::optional<std::uint16_t> FindLogicalDriveNumberById(const Core::DevicePtr& controller,
                                                        const Core::NamedAttribute& identifier);

// Sets, in `served`, the bit of every logical drive the controller's tree
// does not show (one that discovery left out) whose cache is on in the
// sensed configuration: nobody could choose for it, so it keeps what it
// has. Drives of the tree are left to the caller.
void KeepUnshownDrivesServed(const Core::DevicePtr& controller, Interface::SysMod::BMICDevice& transport,
                             const CacheConfigStatus& sensed, DriveMap& served);

// Writes the drives the cache is to serve (`served`, in its structure layout)
// into a sensed cache configuration as the controller keeps them: the map
// of the drives it does not serve, or, when none is served, the disable flag
// with every bit set. A direct map drops a stale extended-map offset. False,
// with the configuration not to be sent, when the extended map the offset
// names does not lie within the sensed bytes.
bool StoreAcceleratedDriveMap(CacheConfigStatus& status, StructureDriveMap& served);

} // namespace Operations
