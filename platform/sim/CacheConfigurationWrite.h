#pragma once
// The set forms of the cache command (0xC0) that change a controller's
// state: the controller cache configuration (which volumes it serves, how
// its memory is split) and the pairing of a cache volume with the volume it
// caches.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>
#include <span>

namespace Sim {

// The memory a share of the cache holds, in MiB, as the configuration sense
// reports it before the size shift: truncated, so the two shares of a split
// may not add up to the memory.
std::uint32_t CacheShareMiB(const Cache& cache, std::uint32_t percent);

// The controller cache configuration: each volume's cache from the disabled
// map and the disable flag, or, on a controller that flags the change-map
// form, a set bit enables that volume; read and write cache sizes that
// together stay within the memory. Sizes equal to what the sense reports keep
// the ratio; others set it to the nearest whole percentage. A write that
// takes the cache from the last volume it served, on a controller without
// SSD cache volumes, makes the ratio all reads whatever the sizes. A board
// whose split is fixed, or whose cache is split, keeps it through every
// write.
ControllerReply WriteCacheConfiguration(ArrayController& controller, std::span<const std::uint8_t> data);

// Pairs `cacheVolume` with the primary volume the LU_CACHE_CREATE block
// names, after the checks a controller makes: SSD caching supported, both
// volumes unpaired, the cache on solid-state drives, a known write policy
// and algorithm, a line of 32 to 512 blocks, command limits up to 64 and a
// cache volume within twice the memory for caching.
ControllerReply PairCacheVolume(ArrayController& controller, std::uint16_t cacheVolume,
                                std::span<const std::uint8_t> data);

// Bytes 273-280 (algorithm, policy, line, command limits) and 288-299
// (algorithm details) of the volume's configuration from an LU_CACHE_CREATE
// block, as both ends of a pairing answer them; every other byte stays as
// the volume answered it before.
void StorePairingBytes(const ArrayController& controller, LogicalDrive& ld, std::span<const std::uint8_t> request);

// The change-map form of the cache configuration is flagged in the sensed
// structure (dwCacheFlags bit 2).
bool UsesCacheChangeMap(const ArrayController& controller);

} // namespace Sim
