// The size attributes of a logical drive: legacy geometry, block counts,
// alignment, and the size of one full stripe across its data drives.
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <algorithm>

namespace Operations {

namespace {

// Stands in when the record gives a block size of 0, which also keeps the division in
// AlignmentBytes away from zero.
constexpr std::uint64_t kDefaultBlockSize = 512;
// 2^(exponent + 9) must fit 64 bits.
constexpr std::uint64_t kLargestAlignmentExponent = 54;

// The alignment in bytes: 2^(exponent + 9), unless the data offset is not a
// whole multiple of it (or is 0), when it is one block. An alignment smaller
// than a block, or beyond 64 bits, also gives one block.
std::uint64_t AlignmentBytes(std::uint64_t exponent, std::uint64_t blockSize, std::uint64_t dataOffset)
{
    // This must come before the shift: an exponent of 55 would shift a 64-bit value by 64, which
    // is undefined.
    if (exponent > kLargestAlignmentExponent)
        return blockSize;
    const std::uint64_t alignment = std::uint64_t(1) << (exponent + 9);
    // The data offset is counted in blocks, so the alignment is turned into blocks before the two
    // are compared. Exponent 11 with 512-byte blocks gives 1048576 bytes, or 2048 blocks: an
    // offset of 4096 keeps that alignment, an offset of 63 falls back to 512. Exponent 0 with
    // 4096-byte blocks divides to 0 and also falls back, before the remainder could divide by
    // zero.
    const std::uint64_t blocks = alignment / blockSize;
    if (blocks == 0 || dataOffset == 0 || dataOffset % blocks != 0)
        return blockSize;
    return alignment;
}

// Data drives of a stripe row for the level. RAID 50 and 60 need a group
// count that leaves each group its parity drives; otherwise there is no full
// stripe (0).
std::uint64_t StripeDataDrives(const std::string& raid, std::uint64_t drives, std::uint64_t groups)
{
    // The counts are unsigned, so each parity level checks that it has enough drives before
    // subtracting; 0 - 1 would otherwise wrap to a huge stripe width.
    if (raid == "ATTR_VALUE_RAID_5")
        return drives >= 1 ? drives - 1 : 0;
    if (raid == "ATTR_VALUE_RAID_6")
        return drives >= 2 ? drives - 2 : 0;
    // The result is the data drives of one parity group, not of the whole array: 8 drives in 2
    // groups give (8 - 2) / 2 = 3. The test for zero groups also guards the division.
    if (raid == "ATTR_VALUE_RAID_50")
        return groups != 0 && drives >= groups ? (drives - groups) / groups : 0;
    // Two parity drives go to each group: 12 drives in 2 groups give (12 - 4) / 2 = 4.
    if (raid == "ATTR_VALUE_RAID_60")
        return groups != 0 && drives >= 2 * groups ? (drives - 2 * groups) / groups : 0;
    return drives;
}

} // namespace

// Numbers are stored as text on the logical drive. PublishStatusAttributes later reads
// ATTR_NAME_BLOCKS_PER_DRIVE and ATTR_NAME_USEABLE_BLOCKS back as the wholes for its percentages,
// so this must run first for the same drive.
void ReadLogicalDriveInfo::PublishGeometryAttributes(Schema::LogicalDrive& logicalDrive,
                                                     const Schema::LogicalDriveConfigBuffer& config)
{
    auto field = [&config](const char* name) { return AnswerField(kLogicalDriveConfigStructure, config, name); };
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    Schema::GetDataOffsetAndBlocksPerDrive(logicalDrive.GetSharedThis(), config, dataOffset, blocksPerDrive);

    SetValue(logicalDrive, "ATTR_NAME_HEADS", Common::UInt64ToString(field("logicalDriveParamTable.bMaxHeads")));
    SetValue(logicalDrive, "ATTR_NAME_SECTORS",
             Common::UInt64ToString(field("logicalDriveParamTable.bSectorsPerTrack")));
    SetValue(logicalDrive, "ATTR_NAME_CYLINDERS",
             Common::UInt64ToString(field("logicalDriveParamTable.wMaxCylinders")));
    SetValue(logicalDrive, "ATTR_NAME_TOTAL_BLOCKS", Common::UInt64ToString(field("wAssignedDrives") * blocksPerDrive));
    SetValue(logicalDrive, "ATTR_NAME_BLOCKS_PER_DRIVE", Common::UInt64ToString(blocksPerDrive));
    // The 32-bit count may hold the marker kDefersTo64Bit instead of a size; the 64-bit field is
    // then the real count.
    const std::uint64_t blocksOnVolume = field("dwBlocksOnVolume");
    SetValue(
        logicalDrive, "ATTR_NAME_USEABLE_BLOCKS",
        Common::UInt64ToString(blocksOnVolume == kDefersTo64Bit ? field("qwBigBlocksInLogicalDrive") : blocksOnVolume));
    const std::uint64_t blockSize = field("wBlockSize") != 0 ? field("wBlockSize") : kDefaultBlockSize;
    SetValue(logicalDrive, "ATTR_NAME_BLOCK_SIZE", Common::UInt64ToString(blockSize));
    if (BitSet(field("bLogicalDriveProperty"), 0))
        SetValue(logicalDrive, "ATTR_NAME_IS_BIG_LOGICAL_DRIVE", "ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE");
    SetValue(logicalDrive, "ATTR_NAME_ALIGNMENT_SIZE",
             Common::UInt64ToString(AlignmentBytes(field("bLogicalDriveAlignment"), blockSize, dataOffset)));
}

// Works from attributes already on the logical drive (RAID level, stripe size, parity group count)
// and from the parent array's data drive map, so those must be in place before the call. Without a
// RAID attribute the full stripe is published as 0.
void ReadLogicalDriveInfo::PublishFullStripeSize(Schema::LogicalDrive& logicalDrive,
                                                 const Schema::LogicalDriveConfigBuffer& config)
{
    logicalDrive.RemoveAttribute("ATTR_NAME_STRIPE_SIZE_FULL_VOLUME");
    // An SSD-cache volume has no stripe to transform.
    if (BitSet(AnswerField(kLogicalDriveConfigStructure, config, "bLogicalDriveProperty"), 2))
        return;
    std::uint64_t fullStripe = 0;
    if (logicalDrive.HasAttribute("ATTR_NAME_RAID")) {
        const std::string raid = logicalDrive.GetValueFor("ATTR_NAME_RAID");
        // Stays 0 when the group count is absent, which makes StripeDataDrives return 0 for RAID
        // 50 and 60.
        std::uint64_t groups = 0;
        if (logicalDrive.HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT") &&
            (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60"))
            groups = Common::StringToUInt64(logicalDrive.GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
        const std::uint64_t stripe = Common::StringToUInt64(logicalDrive.GetValueFor("ATTR_NAME_STRIPE_SIZE"));
        // A parent that is not an array leaves the drive count at 0, and so the full stripe as
        // well.
        std::uint64_t drives = 0;
        if (auto* array = dynamic_cast<Schema::Array*>(logicalDrive.GetParent().get()))
            drives = array->GetDataDriveMap().CountDrives();
        fullStripe = stripe * StripeDataDrives(raid, drives, groups);
    }
    logicalDrive.RemoveAttribute("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM");
    SetValue(logicalDrive, "ATTR_NAME_STRIPE_SIZE_FULL_VOLUME", static_cast<unsigned long long>(fullStripe));

    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (!controller || !controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"))
        return;
    const auto safe = static_cast<std::uint64_t>(
        Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE")));
    const auto cache = static_cast<std::uint64_t>(
        Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE")));
    // The stricter of the two controller limits applies, and a 0 in either one means no flag is
    // published. With a stripe of 256 on 6 RAID 5 drives the full stripe is 256 * 5 = 1280; limits
    // of 1024 and 2048 give 1024, so the flag is raised.
    const std::uint64_t limit = std::min(safe, cache);
    if (limit != 0)
        PublishFlag(logicalDrive, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", limit < fullStripe);
}

} // namespace Operations
