/*
 * Translates the numeric codes of SSD-cache state, write policy and algorithm into attribute
 * values. Each function returns a span over a constant table with static storage, so the span
 * stays usable for the life of the program.
 */
#include "devicemodel/operations/read/LogicalDriveValueTables.h"

namespace Operations {

namespace {

// Codes run 1 to 4 and then double. Code 3 has a text of its own and is not 1 and 2 together, so
// the rows cannot be taken as independent bits.
constexpr Schema::CodeText kLUCacheState[] = {
    {1, "ATTR_VALUE_LU_CACHE_STATE_GOOD"},
    {2, "ATTR_VALUE_LU_CACHE_STATE_LIMITED"},
    {3, "ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE"},
    {4, "ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE"},
    {8, "ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE"},
    {16, "ATTR_VALUE_LU_CACHE_STATE_DESTROYED"},
    {32, "ATTR_VALUE_LU_CACHE_STATE_FLUSHING"},
    {64, "ATTR_VALUE_LU_CACHE_STATE_CONFIGURING"},
    {128, "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"},
};

constexpr Schema::CodeText kWritePolicy[] = {
    {1, "ATTR_VALUE_CACHE_WRITE_POLICY_READONLY"},
    {2, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"},
    {3, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
};

// Same codes as kWritePolicy but different texts; a new policy needs a row in both.
constexpr Schema::CodeText kWritePolicyRequested[] = {
    {1, "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY"},
    {2, "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH"},
    {3, "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK"},
};

// Code 5 is 1 + 4 and has one text for both conditions. Codes 2 and 3 have no row.
constexpr Schema::CodeText kWritePolicyStatus[] = {
    {0, "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK"},
    {1, "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE"},
    {4, "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED"},
    {5, "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED"},
};

constexpr Schema::CodeText kCacheAlgorithm[] = {
    {1, "ATTR_VALUE_CACHE_ALGORITHM_HASHING"},
    {2, "ATTR_VALUE_CACHE_ALGORITHM_HASHING2"},
    {3, "ATTR_VALUE_CACHE_ALGORITHM_REGIONAL"},
    {4, "ATTR_VALUE_CACHE_ALGORITHM_SIMPLE"},
};

} // namespace

std::span<const Schema::CodeText> LUCacheStateTexts() { return kLUCacheState; }
std::span<const Schema::CodeText> CacheWritePolicyTexts() { return kWritePolicy; }
std::span<const Schema::CodeText> CacheWritePolicyRequestedTexts() { return kWritePolicyRequested; }
std::span<const Schema::CodeText> CacheWritePolicyStatusTexts() { return kWritePolicyStatus; }
std::span<const Schema::CodeText> CacheAlgorithmTexts() { return kCacheAlgorithm; }

} // namespace Operations
