// Answer parts for the state a logical drive's VolumeDetail describes.
#include "platform/sim/VolumeDetailAnswers.h"

#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/TransformationProgress.h"
#include "platform/sim/VolatileKeys.h"
#include "platform/sim/UnitConversion.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/VolumeRekey.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint64_t kDetailAllOnes32 = 0xFFFFFFFFull;
constexpr std::uint8_t kNotRebuilding8 = 0xFF;
constexpr std::uint16_t kNotRebuilding16 = 0xFFFF;
// Bits of the configuration record this file owns.
constexpr std::uint8_t kDetailSplitMirrorBackup = 0x02;
constexpr std::uint8_t kDetailBootDisabled = 0x01;
constexpr std::uint8_t kDetailStripeLockUp = 0x01;
constexpr std::uint8_t kDetailErasing = 0x80;

std::uint8_t WithDetailBit(std::uint64_t value, std::uint8_t bit, bool set)
{
    return static_cast<std::uint8_t>(set ? (value | bit) : (value & ~std::uint64_t(bit)));
}

// A rebuild's progress as a controller beyond 128 drives reports it per
// drive: 1 to 99 while it runs.
std::uint8_t RebuildPercent(const LogicalDrive& ld)
{
    if (ld.blocksPerDrive == 0)
        return 1;
    const std::uint64_t left = std::min(ld.detail.blocksLeft, ld.blocksPerDrive);
    const std::uint64_t percent = (ld.blocksPerDrive - left) * 100 / ld.blocksPerDrive;
    return static_cast<std::uint8_t>(std::clamp<std::uint64_t>(percent, 1, 99));
}

// The controller works a transformation through drive by drive but reports
// what is left of the volume, which the host sets against the volume's size;
// a rebuild is reported per drive. A rekey or an encode of a volume in no
// other such work runs through the whole volume on the clock, and is
// answered whatever the volume's status: one that lost a drive meanwhile
// goes on being rekeyed or encoded. A failed volume can be written to no
// more, and has nothing of them left to do.
std::uint64_t ReportedBlocksLeft(const LogicalDrive& ld)
{
    const bool transforming = ld.unitStatus == kStatusExpanding || ld.unitStatus == kStatusQueuedForExpansion;
    const bool rebuilding = ld.unitStatus == kStatusRecovering || ld.unitStatus == kStatusReadyForRecovery;
    if (!transforming && !rebuilding && ld.unitStatus != kStatusFailed) {
        if (const std::optional<std::uint64_t> rekey = VolumeRekeyBlocksLeft(ld.detail, ld.blocks))
            return *rekey;
        if (const std::optional<std::uint64_t> encode = VolumeEncodeBlocksLeft(ld.detail, ld.blocks))
            return *encode;
    }
    if (!transforming || ld.blocksPerDrive == 0)
        return ld.detail.blocksLeft;
    const unsigned __int128 left = static_cast<unsigned __int128>(ld.detail.blocksLeft) * ld.blocks / ld.blocksPerDrive;
    return static_cast<std::uint64_t>(std::min<unsigned __int128>(left, ~std::uint64_t(0)));
}

} // namespace

void FillVolumeConfiguration(StructureBlock& b, const LogicalDrive& ld)
{
    if (!ld.storedConfig.empty())
        return;
    const VolumeDetail& d = ld.detail;
    b.Set("bLogicalDriveAlignment", d.alignmentExponent);
    b.Set("dwOtherVolumeSignature", d.otherSignature);
    b.Set("bLogicalDriveProperty",
          WithDetailBit(b.Get("bLogicalDriveProperty"), kDetailSplitMirrorBackup, d.splitMirrorBackup));
    b.Set("dwBackupTimestamp", d.backupTimestamp);
    b.Set("bBIOSDisableFlag", WithDetailBit(b.Get("bBIOSDisableFlag"), kDetailBootDisabled, d.bootDisabled));
    b.Set("bConfigurationFlags", WithDetailBit(b.Get("bConfigurationFlags"), kDetailStripeLockUp, d.stripeLockUp));
    b.Set("bParityDistributionMode", d.parityDistribution & 3);
    b.Set("bDriveTypeMixFlag", d.driveTypeMix ? 1 : 0);
    b.Set("bLUCacheCachingAlgorithm", ld.cachingRole == CachingRole::None ? 0 : d.cacheAlgorithm);
}

void FillVolumeStatus(StructureBlock& b, const ArrayController& c, const LogicalDrive& ld)
{
    const VolumeDetail& d = ld.detail;
    const std::uint64_t left = ReportedBlocksLeft(ld);
    if (left < kDetailAllOnes32) {
        b.Set("dwBlocksLeftToRecover", left);
    } else {
        b.Set("dwBlocksLeftToRecover", kDetailAllOnes32);
        b.Set("qwBigBlocksLeftToRecover", left);
    }
    b.Set("bBigDriveRebuilding", kNotRebuilding8);
    b.Set("wExtendedDriveRebuilding", kNotRebuilding16);
    if (d.rebuildingDrive) {
        if (!c.ExtendedPhysicalMaps()) {
            b.Set("bBigDriveRebuilding", std::min<std::uint16_t>(*d.rebuildingDrive, kNotRebuilding8));
            b.Set("wExtendedDriveRebuilding", *d.rebuildingDrive);
        } else if (const std::size_t offset = b.Get("wOffsetToDriveRebuildPercentage"); offset != 0) {
            auto percentages = b.Area(offset, c.maxPhysicalDrives);
            if (*d.rebuildingDrive < percentages.size())
                percentages[*d.rebuildingDrive] = RebuildPercent(ld);
        }
    }
    b.Set("bSpareStatus", d.spareStatus);
    b.Set("bMediaExchanged", d.mediaExchanged ? 1 : 0);
    b.Set("bExpandFailure", d.expandFailure);
    b.Set("bUnitFlags", WithDetailBit(b.Get("bUnitFlags"), kDetailErasing, d.eraseFlag));
    b.Set("bEncryptionFlags", VolumeEncryptionFlags(d));
    b.Set("bAdditionalEncryptionFlags", VolumeAdditionalEncryptionFlags(d));
    b.Set("bRedundantCablingFlags", d.redundantCablingFlags);
}

void FillCachingStatistics(StructureBlock& b, const LogicalDrive& ld)
{
    b.Set("bCacheState", ld.detail.cacheState);
    b.Set("dwDirtyCacheLines", ld.detail.dirtyLines);
    b.Set("dwStartingDirtyCacheLines", ld.detail.startingDirtyLines);
}

void FillCachingSettings(StructureBlock& b, const LogicalDrive& ld)
{
    b.Set("bWritePolicyReason", ld.detail.writePolicyReason);
    b.Set("bRequestedWritePolicy", ld.detail.requestedWritePolicy.value_or(ld.cacheWritePolicy));
}

void FillLogicalDriveEraseWords(StructureBlock& b, const ArrayController& c)
{
    const std::size_t offset = b.Get("wOffsetToLogicalDriveEraseState");
    if (offset == 0)
        return;
    auto words = b.Area(offset, std::size_t(c.maxLogicalDrives) * 2);
    for (const LogicalDrive& ld : c.logicalDrives) {
        const std::size_t at = std::size_t(ld.number) * 2;
        if (at + 1 < words.size()) {
            words[at] = static_cast<std::uint8_t>(ld.detail.eraseWord & 0xFF);
            words[at + 1] = static_cast<std::uint8_t>(ld.detail.eraseWord >> 8);
        }
    }
}

} // namespace Sim
