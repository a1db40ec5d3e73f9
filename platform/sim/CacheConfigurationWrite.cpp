#include "platform/sim/CacheConfigurationWrite.h"

#include "platform/sim/StructureBlock.h"

#include "common/ProductData.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr const char* kCacheStatus = "CACHE_CONFIG_STATUS";
constexpr const char* kCacheCreate = "LU_CACHE_CREATE";
constexpr std::uint64_t kMaximumCommands = 64;
// bCacheConfigurationFlags
constexpr std::uint64_t kNoBatteryWriteCacheFlag = 0x02;
constexpr std::uint64_t kWaitForCacheRoomFlag = 0x04;

ControllerReply Refuse()
{
    return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
}

// The logical-drive map the controller's limit places: the double word at
// the field, or the extended map the offset field names. An empty span when
// it does not lie within the data.
std::span<const std::uint8_t> LogicalMap(std::span<const std::uint8_t> data, const ArrayController& c,
                                         const char* structure, const char* field32, const char* offsetField)
{
    if (!c.ExtendedLogicalMaps()) {
        auto bytes = Structures::FieldBytes(structure, field32, data);
        return bytes ? *bytes : std::span<const std::uint8_t>();
    }
    const auto offset = Structures::ReadField(structure, offsetField, data);
    const std::size_t size = LogicalMapBytes(c);
    if (!offset || *offset == 0 || *offset > data.size() || size > data.size() - *offset) {
        return {};
    }
    return data.subspan(static_cast<std::size_t>(*offset), size);
}

std::uint64_t Read(std::span<const std::uint8_t> data, const char* structure, const char* field)
{
    return Structures::ReadField(structure, field, data).value_or(0);
}

bool HasFeature(const ArrayController& c, const char* feature)
{
    return std::find(c.features.begin(), c.features.end(), feature) != c.features.end();
}

// The available memory for caching, as the caching memory sense reports it.
std::uint64_t CachingMemoryBytes(const ArrayController& c)
{
    const std::uint64_t bytes = std::uint64_t(c.cache.boardPresent ? c.cache.totalMemoryMiB : 0) << 20;
    return std::min<std::uint64_t>(bytes / 8, 0xFFFFFFFFull);
}

// Whether the cache serves a volume that is no SSD cache volume.
bool ServesAnyVolume(const ArrayController& c)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [](const LogicalDrive& ld) {
        return ld.cacheEnabled && ld.cachingRole != CachingRole::CacheVolume;
    });
}

// A board whose read/write split is fixed, or whose read and write caches
// are memories of their own, has no ratio for a write to move.
bool KeepsItsSplit(const ArrayController& c)
{
    return Common::ProductData::HasFixedCacheRatio(c.codeName) || HasFeature(c, "splitCache");
}

bool HasCacheVolume(const ArrayController& c)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(),
                       [](const LogicalDrive& ld) { return ld.cachingRole == CachingRole::CacheVolume; });
}

} // namespace

std::uint32_t CacheShareMiB(const Cache& cache, std::uint32_t percent)
{
    const std::uint32_t total = cache.boardPresent ? cache.totalMemoryMiB : 0;
    return total * percent / 100;
}

void StorePairingBytes(const ArrayController& c, LogicalDrive& ld, std::span<const std::uint8_t> request)
{
    // A volume only described so far keeps every field it answered with
    // (geometry, flags, layout): the pairing changes its caching bytes alone.
    StructureBlock config("LOGICAL_DRIVE_CONFIG",
                          ld.storedConfig.empty() ? LogicalDriveConfiguration(c, &ld) : ld.storedConfig);
    config.Bytes().resize(config.FixedSize());
    config.Set("bLUCacheCachingAlgorithm", Read(request, kCacheCreate, "bCachingAlgorithm"));
    config.Set("bLUCacheWritePolicy", Read(request, kCacheCreate, "bWritePolicy"));
    config.Set("dwCacheLineSizeBlocks", Read(request, kCacheCreate, "dwCacheLineSizeBlocks"));
    config.Set("bLUMaxWriteCmds", Read(request, kCacheCreate, "bMaxWriteCommands"));
    config.Set("bLUMaxReadCmds", Read(request, kCacheCreate, "bMaxReadCommands"));
    auto details = config.Field("bLUCacheAlgorithmDetails");
    std::fill(details.begin(), details.end(), std::uint8_t{0});
    // The warm depth is the last byte of the details, where a change of the
    // pairing reads it back from.
    if (!details.empty()) {
        details.back() = static_cast<std::uint8_t>(Read(request, kCacheCreate, "bWarmDepth"));
    }
    ld.storedConfig = config.Bytes();
}

bool UsesCacheChangeMap(const ArrayController& controller)
{
    return HasFeature(controller, "cacheChangeMap");
}

ControllerReply WriteCacheConfiguration(ArrayController& c, std::span<const std::uint8_t> data)
{
    StructureBlock fixed(kCacheStatus);
    if (data.size() < fixed.FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    // Sizes travel in the units the sense reports: memory shifted right by
    // the size shift.
    const unsigned shift = c.cache.health.sizeShift;
    const std::uint64_t total = (c.cache.boardPresent ? c.cache.totalMemoryMiB : 0) >> shift;
    const std::uint64_t read = Read(data, kCacheStatus, "wReadCacheSize");
    const std::uint64_t write = Read(data, kCacheStatus, "wWriteCacheSize");
    if (read + write > total) {
        return Refuse();
    }
    const std::span<const std::uint8_t> map =
        LogicalMap(data, c, kCacheStatus, "dwCacheDisabledMap", "wOffsetToExtendedCacheDisabledMap");
    if (map.empty()) {
        return Refuse();  // an extended map outside the data
    }
    const bool allDisabled = Read(data, kCacheStatus, "bDisableFlag") != 0;
    const bool changeMap = UsesCacheChangeMap(c);
    const bool servedBefore = ServesAnyVolume(c);
    for (LogicalDrive& ld : c.logicalDrives) {
        const bool bit = ld.number < map.size() * 8 && MapBit(map, ld.number);
        if (changeMap) {
            ld.cacheEnabled = ld.cacheEnabled || bit;
        } else {
            ld.cacheEnabled = !allDisabled && !bit;
        }
    }
    // A write back of the sensed sizes is no change: recomputing the ratio
    // from the truncated shares would move it down a point on each write.
    const bool sameSizes = read == (CacheShareMiB(c.cache, c.cache.readPercent) >> shift) &&
                           write == (CacheShareMiB(c.cache, c.cache.writePercent) >> shift);
    if (!KeepsItsSplit(c)) {
        if (servedBefore && !ServesAnyVolume(c) && !HasCacheVolume(c)) {
            // Writes cached for no volume would only wait in memory: the last
            // volume to give up the cache gives the controller's all to
            // reads, whatever split came with it.
            c.cache.readPercent = 100;
            c.cache.writePercent = 0;
        } else if (total != 0 && read + write != 0 && !sameSizes) {
            c.cache.readPercent = static_cast<std::uint8_t>((read * 200 + read + write) / (2 * (read + write)));
            c.cache.writePercent = static_cast<std::uint8_t>(100 - c.cache.readPercent);
        }
    }
    const std::uint64_t flags = Read(data, kCacheStatus, "bCacheConfigurationFlags");
    // The no-battery write cache is a switch only of firmware that has it.
    if (HasFeature(c, "noBatteryWriteCache")) {
        c.cache.health.noBatteryWriteCache = (flags & kNoBatteryWriteCacheFlag) != 0;
    }
    c.cache.health.waitForCacheRoom = (flags & kWaitForCacheRoomFlag) != 0;
    return ControllerReply::Done(true);
}

ControllerReply PairCacheVolume(ArrayController& c, std::uint16_t cacheVolume, std::span<const std::uint8_t> data)
{
    StructureBlock fixed(kCacheCreate);
    if (data.size() < fixed.FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    if (!HasFeature(c, "ssdCaching")) {
        return ControllerReply::Invalid(0x20);  // no SSD caching on this controller
    }
    const auto primaryNumber = static_cast<std::uint16_t>(Read(data, kCacheCreate, "wPrimaryLUN"));
    LogicalDrive* cache = c.FindLogicalDrive(cacheVolume);
    LogicalDrive* primary = c.FindLogicalDrive(primaryNumber);
    if (cache == nullptr || primary == nullptr || cache == primary || cache->cachingRole != CachingRole::None ||
        primary->cachingRole != CachingRole::None) {
        return ControllerReply::Invalid(0x24);
    }
    for (auto index : cache->dataDrives) {
        if (!c.FindDrive(index)->ssd) {
            return Refuse();
        }
    }
    const std::uint64_t algorithm = Read(data, kCacheCreate, "bCachingAlgorithm");
    const std::uint64_t policy = Read(data, kCacheCreate, "bWritePolicy");
    const std::uint64_t line = Read(data, kCacheCreate, "dwCacheLineSizeBlocks");
    if (algorithm < 1 || algorithm > 4 || policy < 1 || policy > 3 || line < 32 || line > 512 ||
        Read(data, kCacheCreate, "bMaxWriteCommands") > kMaximumCommands ||
        Read(data, kCacheCreate, "bMaxReadCommands") > kMaximumCommands) {
        return Refuse();
    }
    if (cache->blocks > 2 * CachingMemoryBytes(c)) {
        return Refuse();
    }
    cache->cachingRole = CachingRole::CacheVolume;
    cache->cachingPartner = primaryNumber;
    primary->cachingRole = CachingRole::PrimaryVolume;
    primary->cachingPartner = cacheVolume;
    for (LogicalDrive* ld : {cache, primary}) {
        ld->cacheWritePolicy = static_cast<std::uint8_t>(policy);
        ld->cacheLineBlocks = static_cast<std::uint32_t>(line);
        StorePairingBytes(c, *ld, data);
    }
    return ControllerReply::Done(true);
}

} // namespace Sim
