/*
 * Changes the write policy and command limits of an existing SSD caching pair. The request is
 * checked in full before anything is stored, so a refused change leaves both volumes as they were.
 * An accepted one goes to the cache volume and its primary alike, which keeps the two ends in
 * agreement.
 */
#include "platform/sim/CachingPairChange.h"

#include "platform/sim/CacheConfigurationWrite.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Sim {

namespace {

constexpr const char* kChangeBlock = "LU_CACHE_CREATE";
constexpr std::uint64_t kMaximumChangeCommands = 64;

std::uint64_t ChangeField(std::span<const std::uint8_t> data, const char* structure, const char* field)
{
    // A field that cannot be read counts as 0, which the policy check in ChangeCachingPair refuses
    // but its limit checks let pass.
    return Structures::ReadField(structure, field, data).value_or(0);
}

// The algorithm the pairing was made with, as the configuration answer
// gives it.
std::uint64_t PairedAlgorithm(const LogicalDrive& ld)
{
    if (ld.storedConfig.empty()) {
        return ld.detail.cacheAlgorithm;
    }
    return ChangeField(ld.storedConfig, "LOGICAL_DRIVE_CONFIG", "bLUCacheCachingAlgorithm");
}

} // namespace

std::uint64_t PairingCommandLimit(const LogicalDrive& ld, const char* field)
{
    const std::uint64_t limit =
        ld.storedConfig.empty() ? 0 : ChangeField(ld.storedConfig, "LOGICAL_DRIVE_CONFIG", field);
    // A stored 16 is returned as 16, while a stored 0 means no limit was set and gives 64.
    return limit != 0 ? limit : kMaximumChangeCommands;
}

ControllerReply ChangeCachingPair(ArrayController& c, std::uint16_t cacheVolume, std::span<const std::uint8_t> data)
{
    StructureBlock fixed(kChangeBlock);
    // Checked first, so that the field reads below work on a complete block.
    if (data.size() < fixed.FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    LogicalDrive* cache = c.FindLogicalDrive(cacheVolume);
    // An unknown volume, one that is not a cache volume and a wrong primary all get 0x24; wrong
    // parameter values get 0x26 further down.
    if (cache == nullptr || cache->cachingRole != CachingRole::CacheVolume ||
        ChangeField(data, kChangeBlock, "wPrimaryLUN") != cache->cachingPartner) {
        return ControllerReply::Invalid(0x24);
    }
    LogicalDrive* primary = c.FindLogicalDrive(cache->cachingPartner);
    const std::uint64_t policy = ChangeField(data, kChangeBlock, "bWritePolicy");
    // Algorithm and line size are fixed for the life of a pairing.
    if (primary == nullptr || ChangeField(data, kChangeBlock, "bCachingAlgorithm") != PairedAlgorithm(*cache) ||
        ChangeField(data, kChangeBlock, "dwCacheLineSizeBlocks") != cache->cacheLineBlocks || policy < 1 || policy > 3 ||
        ChangeField(data, kChangeBlock, "bMaxWriteCommands") > kMaximumChangeCommands ||
        ChangeField(data, kChangeBlock, "bMaxReadCommands") > kMaximumChangeCommands) {
        return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
    }
    for (LogicalDrive* ld : {cache, primary}) {
        ld->cacheWritePolicy = static_cast<std::uint8_t>(policy);
        StorePairingBytes(c, *ld, data);
    }
    return ControllerReply::Done(true);
}

} // namespace Sim
