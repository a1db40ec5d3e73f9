#pragma once
// The hit and miss counters an SSD caching pair reports (LU_CACHE_STATS),
// kept on the volume the statistics sense names.
#include "platform/sim/JsonFields.h"

#include <cstdint>
#include <string>

namespace Sim {

class StructureBlock;

struct CachingCounters {
    // 112 is the long form with totals and locked misses; 98 the short one.
    std::uint16_t validLength = 112;
    std::uint64_t readHits = 0;
    std::uint64_t readMissDoLoad = 0;
    std::uint64_t readMissLoading = 0;
    std::uint64_t readMissSkip = 0;
    std::uint64_t readMissLocked = 0;
    std::uint64_t writeHits = 0;
    std::uint64_t writeMissDoLoad = 0;
    std::uint64_t writeMissLoading = 0;
    std::uint64_t writeMissSkip = 0;
    std::uint64_t writeMissLocked = 0;
    std::uint32_t loadFailures = 0;
};

// Writes the counters (the long form also its totals: the three misses plus
// the locked ones), then counts this read's own hits, so that every read
// sees the cache at work.
void AnswerCachingCounters(StructureBlock& stats, CachingCounters& counters);

// The volume detail's "cacheStatistics" object; every key optional.
void ReadCachingCounters(const nlohmann::json& volume, const std::string& path, CachingCounters& out);
void WriteCachingCounters(const CachingCounters& counters, nlohmann::json& volume);

} // namespace Sim
