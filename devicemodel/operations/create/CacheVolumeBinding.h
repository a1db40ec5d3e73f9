#pragma once
// Binding a newly created cache volume to the data volume it is to cache
// (the primary volume): the LU_CACHE_CREATE request built from the caching
// arguments and checked against the loaded cache-algorithm limits
// (SsdCachingLimits.h), the controller cache turned into all write cache and
// enabled for the primary volume, then the pairing command.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"
#include "common/CopyPtr.h"
#include "common/SharedPtr.h"

#include <cstdint>

namespace Core {
class Capability;
}

namespace Operations {

using CacheCreateRequest = Common::copy_ptr<Interface::SysMod::SetSSDCacheLUNTrait::Structure>;

// The primary volume named by "ATTR_NAME_PRIMARY_LUN_TO_CACHE" (a unique id)
// below the controller: a data logical drive that is not cached yet. False,
// with "ATTR_VALUE_STATUS_ARGUMENT_INVALID" and no argument name, otherwise.
bool FindNamedPrimaryVolume(Core::Device& controller, const Core::DeviceOperation& operation,
                            std::uint16_t& primaryVolume, Core::OperationReturn& result);

// The request for `primaryVolume` from the caching arguments (algorithm,
// line size, write policy, command counts) and the cache volume's size
// ("ATTR_NAME_USEABLE_BLOCKS"). An unknown value, a count above 64, a line
// size beyond the algorithm's lines or a size outside the cache volume
// limits gives "ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming the argument;
// nothing is sent.
CacheCreateRequest BuildCacheCreateRequest(Core::Device& owningController, const Core::DeviceOperation& operation,
                                           std::uint16_t primaryVolume, Core::OperationReturn& result);

// The write policy of "ATTR_NAME_CACHE_WRITE_POLICY" and the outstanding
// command limits of "ATTR_NAME_MAX_LU_WRITE_COMMANDS" and
// "ATTR_NAME_MAX_LU_READ_COMMANDS" (at most 64), each only when given; an
// unknown policy or a limit out of range is refused naming the argument and
// leaves its field as it was.
void ApplyCacheWritePolicyAndLimits(CacheCreateRequest& request, const Core::DeviceOperation& operation,
                                    Core::OperationReturn& result);

// The parameter class of one outstanding command limit ("name"): a number
// from 0 (no limit, the default) to 64, the range the limits above take,
// with `current` marked as the value in force.
Common::shared_ptr<Core::Capability> CommandLimitParameter(const char* name, std::uint64_t current);

// A limit read from a volume's configuration as a change may send it back:
// one beyond what a change accepts counts as none (0).
std::uint64_t KeptCommandLimit(std::uint64_t configured);

// Checks the request as above, then, when the primary volume is in the
// controller's tree: the controller cache becomes all write cache and serves
// the primary volume, and the cache volume is paired with it. True when
// everything succeeded; a failed send stops the later ones and stays in
// `result`.
bool CreateCachingLun(const Core::DeviceOperation& operation, Core::Device& array, std::uint16_t primaryVolume,
                      std::uint16_t cacheVolume, Core::OperationReturn& result);

} // namespace Operations
