/*
 * Builds the answer that tells a host how much memory SSD caching may use, how much its pairings
 * hold and which algorithms are on offer. The caching version, taken from an identify override or
 * else from the feature list, decides the algorithms, and their number decides both the valid
 * length and how many records are filled. Memory in use is computed from the cache volumes on each
 * call, so no separate tally has to be kept in step with pairing changes.
 */
#include "platform/sim/CachingMemorySense.h"

#include "platform/sim/StructureBlock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Sim {

namespace {

constexpr std::uint64_t kHeaderBytes = 4096;
constexpr std::uint64_t kBytesPerLine = 16;
constexpr std::uint64_t kLinesPerPairing = 512;
// wValidDataLength counts the header after itself, then 7 bytes per record.
constexpr std::uint64_t kHeaderLength = 9;
constexpr std::uint64_t kRecordLength = 7;

bool CachingSupported(const ArrayController& c)
{
    return std::find(c.features.begin(), c.features.end(), "ssdCaching") != c.features.end();
}

bool DebugAlgorithmsOn(const ArrayController& c)
{
    return std::find(c.features.begin(), c.features.end(), "ssdCachingDebugAlgorithms") != c.features.end();
}

// The algorithms the controller offers: algorithm 1, which every version
// keeps (the size limits of a new cache volume are taken from it), 2 from
// version 2 on, and the two debug algorithms when switched on.
std::vector<std::uint8_t> OfferedAlgorithms(const ArrayController& c)
{
    std::vector<std::uint8_t> algorithms{1};
    // Asks for the version, not the feature, so an identify override of 1 drops algorithm 2 even
    // on a controller that lists ssdCaching.
    if (SsdCachingVersion(c) >= 2) {
        algorithms.push_back(2);
    }
    if (DebugAlgorithmsOn(c)) {
        algorithms.push_back(3);
        algorithms.push_back(4);
    }
    return algorithms;
}

} // namespace

std::uint8_t SsdCachingVersion(const ArrayController& c)
{
    for (const IdentifyOverride& entry : c.identifyOverrides) {
        // The first matching override that holds a number wins, even over a missing feature; one
        // without a number is passed over.
        if (entry.field == "pbFeaturesSupported[7]" && entry.number) {
            return static_cast<std::uint8_t>(*entry.number);
        }
    }
    return CachingSupported(c) ? 2 : 0;
}

std::uint64_t CachingMemoryUsedBytes(const ArrayController& c)
{
    const auto pairings = std::count_if(c.logicalDrives.begin(), c.logicalDrives.end(),
                                        [](const LogicalDrive& ld) { return ld.cachingRole == CachingRole::CacheVolume; });
    // Each pairing takes 4096 + 16 * 512 = 12288 bytes, so three hold 36864. Counting only the
    // cache volume's end keeps a pair from counting twice.
    return static_cast<std::uint64_t>(pairings) * (kHeaderBytes + kBytesPerLine * kLinesPerPairing);
}

ControllerReply SenseCachingMemory(const ArrayController& c)
{
    StructureBlock b("LU_CACHE_RAM_INFO");
    const std::vector<std::uint8_t> algorithms = OfferedAlgorithms(c);
    // Two algorithms give 9 + 7 * 2 = 23, all four give 37.
    b.Set("wValidDataLength", kHeaderLength + kRecordLength * algorithms.size());
    b.Set("bVersion", 1);
    // Widened to 64 bits before the shift, because 4096 MiB is already 2^32 bytes. An eighth is
    // offered below: 1024 MiB gives 134217728 bytes, and from 32768 MiB on the 32-bit field is
    // capped.
    const std::uint64_t available = std::uint64_t(c.cache.boardPresent ? c.cache.totalMemoryMiB : 0) << 20;
    b.Set("dwMemoryUsedForLUCacheBytes", std::min<std::uint64_t>(CachingMemoryUsedBytes(c), 0xFFFFFFFFull));
    b.Set("dwMemoryAvailableForLUCacheBytes", std::min<std::uint64_t>(available / 8, 0xFFFFFFFFull));
    for (std::size_t n = 0; n < algorithms.size(); ++n) {
        const std::string record = std::to_string(n);
        // Records are numbered by position, not by algorithm: with 1, 3 and 4 on offer, record 1
        // describes algorithm 3.
        b.Set("bAlgo" + record + "Type", algorithms[n]);
        b.Set("bAlgo" + record + "BytesPerCacheLine", kBytesPerLine);
        b.Set("wAlgo" + record + "FixedHeaderSizeBytes", kHeaderBytes);
        b.Set("bAlgo" + record + "DataVolumesPerCacheVolume", 1);
        b.Set("bAlgo" + record + "MaxCacheVolumeSizeBits", 42);
        b.Set("bAlgo" + record + "MaxDataVolumeSizeBits", 46);
    }
    return ControllerReply::Data(std::move(b.Bytes()));
}

} // namespace Sim
