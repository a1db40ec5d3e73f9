// The controller cache and SSD caching volumes.
#include "platform/sim/CacheConfigurationWrite.h"
#include "platform/sim/CachingMemorySense.h"
#include "platform/sim/CachingPairChange.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerStatusAnswers.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeDetailAnswers.h"

namespace Sim {

namespace {

// Answers for the whole controller: which volumes have caching off, how the memory is split, and
// the state of the board and its batteries.
ControllerReply SenseCacheConfiguration(const ArrayController& c)
{
    StructureBlock b("CACHE_CONFIG_STATUS");
    std::vector<std::uint16_t> disabled;
    for (const auto& ld : c.logicalDrives) {
        if (!ld.cacheEnabled) {
            disabled.push_back(ld.number);
        }
    }
    WriteLogicalMap(b, c, "dwCacheDisabledMap", "wOffsetToExtendedCacheDisabledMap", disabled);
    // Controllers with extended maps also get room for three more maps of the same size; no volume
    // is marked in them here.
    if (c.ExtendedLogicalMaps()) {
        const std::size_t size = LogicalMapBytes(c);
        b.PlaceExtended("wOffsetToExtendedCacheFailureMap", size);
        b.PlaceExtended("wOffsetToExtendedReadCacheDisabledMap", size);
        b.PlaceExtended("wOffsetToExtendedWriteCacheDisabledMap", size);
    }
    const Cache& k = c.cache;
    const std::uint32_t total = k.boardPresent ? k.totalMemoryMiB : 0;
    // Shares are cut to whole MiB: 2048 MiB at 10 and 90 percent gives 204 and 1843, one less than
    // the total. WriteCacheConfiguration computes the same shares to recognise sizes that were
    // merely written back, so both must keep using CacheShareMiB.
    b.Set("wReadCacheSize", CacheShareMiB(k, k.readPercent));
    b.Set("wWriteCacheSize", CacheShareMiB(k, k.writePercent));
    b.Set("wTotalMemorySize", total);
    b.Set("wTotalAvailableMemorySize", total);
    b.Set("wBatteryCount", k.batteryCount);
    b.Set("wInstalledBatteries", k.batteryCount);
    b.Set("bBoardPresent", k.boardPresent ? 1 : 0);
    b.Set("bMemoryState", k.boardPresent ? 1 : 0);
    b.Set("bPercentReadCache", k.readPercent);
    b.Set("bPercentWriteCache", k.writePercent);
    b.Set("bDefaultPercentReadCache", 10);
    b.Set("bDefaultPercentWriteCache", 90);
    b.Set("bCacheSupportFlags", k.flashBacked ? 0x01 : 0x00);
    b.Set("bMaxErrorLogEntries", 8);
    FillCacheHealth(b, k);
    if (UsesCacheChangeMap(c)) {
        // Adds one bit and keeps those already in the field. WriteCacheConfiguration asks the same
        // UsesCacheChangeMap: with it a set map bit turns a volume's cache on, without it a set
        // bit turns it off.
        b.Set("dwCacheFlags", b.Get("dwCacheFlags") | 0x04);
    }
    return AnswerBlock(b, c);
}

// Sub-functions of the caching-volume form (CDB byte 1 = 1): 0 settings,
// 1 statistics, 3 memory for caching.
ControllerReply SenseCachingVolume(ArrayController& c, std::uint32_t subFunction, std::uint16_t volume)
{
    // Memory for caching belongs to the controller, so this is answered before the volume is
    // looked up and the volume number plays no part.
    if (subFunction == 3) {
        return SenseCachingMemory(c);
    }
    LogicalDrive* ld = c.FindLogicalDrive(volume);
    // Either half of a pairing may be asked about; a volume outside any pairing is refused.
    if (ld == nullptr || ld->cachingRole == CachingRole::None || (subFunction != 0 && subFunction != 1)) {
        return ControllerReply::Invalid(0x24);
    }
    if (subFunction == 0) {
        StructureBlock b("LU_CACHE_SENSE");
        b.Set("wValidDataLength", 76);
        b.Set("bVersion", 1);
        b.Set("bWritePolicy", ld->cacheWritePolicy);
        // Both halves name the same primary: if cache volume 3 serves volume 1, asking 1 gives its
        // own number and asking 3 gives its partner, also 1.
        b.Set("wPrimaryLUN", ld->cachingRole == CachingRole::PrimaryVolume ? ld->number : ld->cachingPartner);
        b.Set("dwCacheLineSizeBlocks", ld->cacheLineBlocks);
        // The limits are asked for by the names of the configuration fields that StorePairingBytes
        // fills when a pairing is made.
        b.Set("bMaxWriteCommands", PairingCommandLimit(*ld, "bLUMaxWriteCmds"));
        b.Set("bMaxReadCommands", PairingCommandLimit(*ld, "bLUMaxReadCmds"));
        b.Set("bRequestedWritePolicy", ld->cacheWritePolicy);
        FillCachingSettings(b, *ld);
        // The bytes are moved out of the block, so it must not be used after this.
        return ControllerReply::Data(std::move(b.Bytes()));
    }
    StructureBlock b("LU_CACHE_STATS");
    b.Set("bVersion", 1);
    FillCachingStatistics(b, *ld);
    AnswerCachingCounters(b, ld->detail.cacheCounters);
    return ControllerReply::Data(std::move(b.Bytes()));
}

ControllerReply SenseCache(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    // Only the low byte of target16 selects the form. A target32 of 0x00010002 then means
    // sub-function 1 for volume 2.
    if ((request.target16 & 0xFF) == 1) {
        return SenseCachingVolume(c, request.target32 >> 16, static_cast<std::uint16_t>(request.target32 & 0xFFFF));
    }
    return SenseCacheConfiguration(c);
}

// The caching-volume form of the set command (CDB byte 1 = 1), sub-function
// in the high half of the 32-bit target, a volume of the pairing in the low
// half. 1 pairs a cache volume (CacheConfigurationWrite.h), 5 changes a
// pairing (CachingPairChange.h); 2 drops the cache's
// contents, 3 flushes them first; the simulated cache holds nothing, so both
// end the pairing at once and leave both volumes configured.
ControllerReply SetCachingVolume(ArrayController& c, std::uint32_t subFunction, std::uint16_t volume,
                                 std::span<const std::uint8_t> data)
{
    // Pairing goes ahead of the role check below, since PairCacheVolume wants a cache volume that
    // has no role yet.
    if (subFunction == 1) {
        return PairCacheVolume(c, volume, data);
    }
    if (subFunction == 5) {
        return ChangeCachingPair(c, volume, data);
    }
    if (subFunction != 2 && subFunction != 3) {
        return ControllerReply::Invalid(0x24);
    }
    LogicalDrive* ld = c.FindLogicalDrive(volume);
    if (ld == nullptr || ld->cachingRole == CachingRole::None) {
        return ControllerReply::Invalid(0x24);
    }
    // Both pointers are fetched before the body first runs. Looking the partner up inside the loop
    // would fail, because the first pass sets cachingPartner to 0.
    for (LogicalDrive* member : {ld, c.FindLogicalDrive(ld->cachingPartner)}) {
        if (member != nullptr) {
            // PairCacheVolume refuses a volume that still has a role, so clearing it on both
            // halves is what lets either be paired again.
            member->cachingRole = CachingRole::None;
            member->cachingPartner = 0;
            member->cacheWritePolicy = 0;
            member->cacheLineBlocks = 0;
        }
    }
    return ControllerReply::Done(true);
}

// Any low byte of target16 other than 1 is taken as a write of the whole controller's cache
// configuration, just as SenseCache treats it for reading.
ControllerReply SetCache(Adapter& adapter, const ControllerRequest& request)
{
    if ((request.target16 & 0xFF) == 1) {
        return SetCachingVolume(*adapter.controller, request.target32 >> 16,
                                static_cast<std::uint16_t>(request.target32 & 0xFFFF), request.dataOut);
    }
    return WriteCacheConfiguration(*adapter.controller, request.dataOut);
}

} // namespace

void AddCacheHandlers(ControllerHandlerTable& table)
{
    // The table key is the command code with a flag, false for the sense and true for the set,
    // whose handlers take their input from dataOut.
    table[{0xC1, false}] = SenseCache;
    table[{0xC0, true}] = SetCache;
}

} // namespace Sim
