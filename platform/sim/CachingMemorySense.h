#pragma once
// The caching memory sense (0xC1, caching form, sub-function 3): the memory
// a controller keeps for SSD caching, what its pairings use of it, and the
// records of the caching algorithms its caching version offers.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>

namespace Sim {

// The caching version the controller reports in its identify answer
// (pbFeaturesSupported[7]): 2 with SSD caching, unless overridden.
std::uint8_t SsdCachingVersion(const ArrayController& controller);

// Memory the controller's pairings hold: a header and a full set of cache
// lines each.
std::uint64_t CachingMemoryUsedBytes(const ArrayController& controller);

ControllerReply SenseCachingMemory(const ArrayController& controller);

} // namespace Sim
