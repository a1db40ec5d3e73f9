/*
 * Holds the disable codes that DisableCodeStatus reports as critical; the lookup is by value, not
 * position.
 */
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace CacheDisableCodeTable {

constexpr std::uint16_t kCriticalCodes[] = {0, 8, 9, 16, 17, 18, 20, 21, 24, 25, 27, 28, 29, 30, 31, 32, 33};

} // namespace CacheDisableCodeTable

std::span<const std::uint16_t> CriticalCacheDisableCodes()
{
    return CacheDisableCodeTable::kCriticalCodes;
}
