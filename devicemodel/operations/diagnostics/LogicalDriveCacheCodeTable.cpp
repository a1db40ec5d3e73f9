#include "devicemodel/operations/diagnostics/LogicalDriveDecodeTables.h"

#include <string_view>

namespace Operations::LogicalDriveDecode {

namespace {

// The write-policy words of codes 3 and 4 are the system's own, without
// "POLICY".
// clang-format off
constexpr CodeRow kCacheCodes[] = {
    {"bLUCacheCachingAlgorithm", 1, "ATTR_NAME_LU_CACHING_ALGORITHM", "ATTR_VALUE_LU_CACHING_ALGORITHM_HASHING_LRU"},
    {"bLUCacheCachingAlgorithm", 2, "ATTR_NAME_LU_CACHING_ALGORITHM", "ATTR_VALUE_LU_CACHING_ALGORITHM_ONE_LINE"},
    {"bLUCacheCachingAlgorithm", 3, "ATTR_NAME_LU_CACHING_ALGORITHM", "ATTR_VALUE_LU_CACHING_ALGORITHM_REGIONAL"},
    {"bLUCacheCachingAlgorithm", 4, "ATTR_NAME_LU_CACHING_ALGORITHM", "ATTR_VALUE_LU_CACHING_ALGORITHM_SIMPLE_LRU"},
    {"bLUCacheWritePolicy", 1, "ATTR_NAME_LU_CACHE_WRITE_POLICY", "ATTR_VALUE_LU_CACHE_WRITE_POLICY_READ_ONLY"},
    {"bLUCacheWritePolicy", 2, "ATTR_NAME_LU_CACHE_WRITE_POLICY", "ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH"},
    {"bLUCacheWritePolicy", 3, "ATTR_NAME_LU_CACHE_WRITE_POLICY", "ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE"},
    {"bLUCacheWritePolicy", 4, "ATTR_NAME_LU_CACHE_WRITE_POLICY", "ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_UNSAFE"},
    {"bLUCacheWritePolicy", 5, "ATTR_NAME_LU_CACHE_WRITE_POLICY", "ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH_NO_LOADS"},
};
// clang-format on

} // namespace

std::span<const CodeRow> CacheCodes()
{
    return kCacheCodes;
}

const char* FindCodeValue(const char* member, std::uint8_t code, const char*& attribute)
{
    for (const CodeRow& row : kCacheCodes) {
        if (row.code == code && std::string_view(row.member) == member) {
            attribute = row.attribute;
            return row.value;
        }
    }
    return nullptr;
}

} // namespace Operations::LogicalDriveDecode
