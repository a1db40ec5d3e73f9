#pragma once
// The controller cache as attributes: status and state, board and batteries,
// sizes, the transformation cache and the read/write ratio. Built from the
// cache configuration status with the IDENTIFY CONTROLLER answer; no command
// is sent here.
#include "devicemodel/operations/read/ControllerAttributePublishers.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

// Sizes, parity errors, the battery-backed share and the transformation
// cache; ends with the ratio unless the model has a fixed ratio.
void PublishCacheSizes(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                       const Answers::CacheConfigStatus& cacheStatus, const Answers::Identify& identify);

// "ATTR_NAME_DEFAULT_CACHE_RATIO" and "ATTR_NAME_CACHE_RATIO".
void PublishCacheRatio(Schema::ArrayController& controller, const Answers::Identify& identify,
                       const Answers::CacheConfigStatus& cacheStatus);

// The batteries' state; empty without a board or without batteries.
std::string GetBatteryStatusValue(const Answers::CacheConfigStatus& cacheStatus);

// The cache state of a disabled cache by its wCacheDisableCode.
struct CacheDisableState {
    std::uint8_t code;
    const char* state;
    // The controller is also not OK with a cache problem.
    bool problem;
};
// 28 rows for the codes 0 to 33 that have a state of their own; code 0 is
// the wrong board, which holds only without a dirty cache.
std::span<const CacheDisableState> CacheDisableStates();
inline constexpr const char* kUnlistedCacheDisableState = "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDX";

// The leading decimal number of a firmware version text, in single
// precision: blanks skipped, the longest numeric prefix, 0 when none.
float FirmwareVersionNumber(const std::string& text);

} // namespace Operations
