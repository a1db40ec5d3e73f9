#pragma once
// The change form of the cache command (0xC0, caching form, sub-function 5):
// a new write policy and outstanding-command limits for an existing pairing.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>
#include <span>

namespace Sim {

// `cacheVolume` must be a paired cache volume and the LU_CACHE_CREATE block
// must name its primary and repeat the pairing's algorithm and line size;
// the policy is 1 to 3 and each limit at most 64. Both ends of the pairing
// take the change.
ControllerReply ChangeCachingPair(ArrayController& controller, std::uint16_t cacheVolume,
                                  std::span<const std::uint8_t> data);

// The outstanding-command limit a pairing keeps in its configuration (field
// "bLUMaxWriteCmds" or "bLUMaxReadCmds"); 64, the most, when none was set.
std::uint64_t PairingCommandLimit(const LogicalDrive& ld, const char* field);

} // namespace Sim
