// The layout step of the array read: the logical drives' places on the data
// drives, gaps and misalignment, the next data offset and the free blocks.
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <bit>
#include <map>
#include <set>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// Kept per data offset while the drives are read, then walked in offset order to find gaps and the
// end of the used space.
struct LogicalDriveInfo {
    std::uint64_t blocksPerDrive = 0;
    std::uint64_t granuleBytes = 0; // S: the drive's alignment granule, or the block size
};

// Offsets whose lowest set bit lies above bit 20 do not limit the largest aligned block size; with
// 512-byte blocks, bit 20 stands for 512 MiB.
constexpr unsigned kRedundantPathFailedBit = 1;
constexpr unsigned kLargestAlignedOffsetBit = 20;

// Held as a local static, so the set is built once, on first use.
const std::set<std::string>& TransformingStatuses()
{
    static const std::set<std::string> statuses{
        "ATTR_VALUE_STATUS_INTERIM_RECOVERY",
        "ATTR_VALUE_STATUS_READY_FOR_RECOVERY",
        "ATTR_VALUE_STATUS_RECOVERING",
        "ATTR_VALUE_STATUS_EXPANDING",
        "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION",
        "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION",
        "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING",
        "ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED",
        "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED",
    };
    return statuses;
}

// The granule must not be 0. With a granule of 64, 100 becomes 128 and 128 stays as it is.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t granule)
{
    return value % granule == 0 ? value : (value / granule + 1) * granule;
}

std::uint64_t ArrayNumber(Schema::Array& array, const char* name)
{
    long long value = 0;
    Common::ParseInt64(array.GetValueFor(name), value);
    return static_cast<std::uint64_t>(value);
}

} // namespace

// The whole value has to match. Erasing and RPI statuses are not in the set, as the layout read
// reports them through separate flags.
bool IsTransformingStatus(const std::string& status)
{
    return TransformingStatuses().count(status) != 0;
}

// Works in two passes: first two commands per logical drive collect statuses, offsets and sizes,
// then the sorted layout gives gaps, the next offset and the free blocks. `erasing` and
// `initializing` are only ever raised here, so the caller has to set their starting values. A
// failed command leaves its failure in `result`, and the second pass is skipped.
void ReadArrayInfo::ReadLogicalDriveLayout(Schema::Array& array, bool failed, bool& erasing, bool& initializing,
                                           Core::OperationReturn& result)
{
    // Several of these are set again only when they apply, so a value from an earlier read would
    // otherwise stay on the array.
    for (const char* name : {"ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE", "ATTR_NAME_IS_ARRAY_TRANSFORMING",
                             "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", "ATTR_NAME_ARRAY_HAS_GAPS",
                             "ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES"})
        array.RemoveAttribute(name);

    short blockSizeText = 0;
    Common::ParseInt16(array.GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"), blockSizeText);
    // All block arithmetic below divides by `u`, so a zero size falls back to 512 bytes.
    const std::uint64_t u = blockSizeText != 0 ? static_cast<std::uint16_t>(blockSizeText) : 512;
    const std::uint64_t alignment = ArrayNumber(array, "ATTR_NAME_ALIGNMENT_SIZE");
    // An alignment below one block would divide by zero: one block then.
    const std::uint64_t alignmentBlocks = alignment / u != 0 ? alignment / u : 1;
    const Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    const bool multipath = controller && controller->HasAttributeWithValue("ATTR_NAME_MULTI_PATH_SUPPORTED",
                                                                           "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
    const std::uint64_t total = ArrayNumber(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::uint64_t reserved =
        static_cast<std::uint32_t>(ArrayNumber(array, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"));
    // Reserved blocks beyond the drive's size leave no room, rather than
    // wrapping to a huge free count.
    const std::uint64_t usable = total > reserved ? total - reserved : 0;
    const std::uint64_t dataDrives = array.GetDataDriveMap().CountDrives();

    auto& logicalDrives = array.GetLogicalDriveMap();
    // Without logical drives the whole usable area is free: 4 data drives with 1000 usable blocks
    // each give 4000. Nothing is published when the drive size was never read.
    if (logicalDrives.CountDrives() == 0) {
        if (array.HasAttribute("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE")) {
            SetValue(array, "ATTR_NAME_NEXT_DATA_OFFSET", "0");
            SetValue(array, "ATTR_NAME_FREE_BLOCKS", Common::UInt64ToString(dataDrives * usable));
        }
        return;
    }

    // Empty text means that no drive showed the property; SetUnlessEmpty then leaves the attribute
    // absent.
    std::string transforming;
    std::string faultTolerant;
    bool pathFailure = false;
    bool unaligned = false;
    std::uint64_t maxAligned = 0;
    std::uint64_t maxOffset = 0;
    std::uint64_t lastBlocks = 0;
    std::uint64_t last = 0;
    // The map sorts by offset, whatever the order of the drive numbers. Both walks below rely on
    // that.
    std::map<std::uint64_t, LogicalDriveInfo> layout;
    const Core::DevicePtr self = array.GetSharedThis();

    const std::uint64_t count = logicalDrives.GetEntryCount();
    for (std::uint64_t k = 0; k < count && result.IsSuccess(); ++k) {
        if (!logicalDrives.IsSet(k))
            continue;
        const auto number = static_cast<std::uint16_t>(k);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> statusSense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(statusSense, array, result))
            break;
        const std::string status = Schema::GetLogicalDriveStatusValue(statusSense.Data());
        // The status of one drive selects at most one branch, but the flags add up over the
        // drives, so an array can be both transforming and erasing.
        if (IsTransformingStatus(status))
            transforming = "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE";
        else if (status == "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")
            erasing = true;
        else if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" || status == "ATTR_VALUE_STATUS_RPI_QUEUED")
            initializing = true;
        if (multipath && BitSet(AnswerField(kLogicalDriveStatusStructure, statusSense.Data(), "bRedundantCablingFlags"),
                                kRedundantPathFailedBit))
            pathFailure = true;

        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> configSense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(configSense, array, result))
            break;
        const Schema::LogicalDriveConfigBuffer& config = configSense.Data();
        if (AnswerField(kLogicalDriveConfigStructure, config, "wFaultToleranceMode") != 0)
            faultTolerant = "ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE";
        std::uint64_t offset = 0;
        std::uint64_t blocks = 0;
        Schema::GetDataOffsetAndBlocksPerDrive(self, config, offset, blocks);
        const std::uint64_t exponent = AnswerField(kLogicalDriveConfigStructure, config, "bLogicalDriveAlignment");
        // 2^(exponent + 9) bytes; exponents that leave no 64-bit granule give none.
        const std::uint64_t granule = exponent + 9 < 64 ? std::uint64_t{1} << (exponent + 9) : 0;
        // An exponent of 9 gives 2^18 = 262144 bytes, or 512 blocks of 512 bytes. A granule below
        // one block counts as one block, so the remainder on the next line never divides by zero.
        const std::uint64_t granuleBlocks = granule / u != 0 ? granule / u : 1;
        // The granule is believed only when the offset really lies on it. With 512 granule blocks,
        // an offset of 1024 keeps the granule, while 256 falls back to the block size.
        const std::uint64_t s = granule != 0 && offset % granuleBlocks == 0 ? granule : u;
        // A drive at offset 0 is always aligned, and one that lies on a granule at least as large
        // as the array's alignment is not held against the array.
        if (s < alignment && offset != 0 && offset % alignmentBlocks != 0)
            unaligned = true;
        if (offset != 0) {
            // The lowest set bit is the largest power of two that divides the offset: offset 2048
            // gives bit 11, and 512 << 11 is 1 MiB. The smallest such size over the drives is
            // kept, with 0 meaning none yet. Offset 0 is left out because it has no set bit.
            const auto lowest = static_cast<unsigned>(std::countr_zero(offset));
            if (lowest <= kLargestAlignedOffsetBit) {
                const std::uint64_t aligned = u << lowest;
                maxAligned = maxAligned == 0 ? aligned : std::min(maxAligned, aligned);
            }
        }
        layout[offset] = LogicalDriveInfo{blocks, s};
        // The comparison includes equality so that a first drive at offset 0 is recorded too.
        if (offset >= maxOffset) {
            maxOffset = offset;
            lastBlocks = blocks;
            last = k;
        }
    }

    // Set before the result is tested, so the path state seen so far is published even when a
    // later command failed.
    if (multipath)
        SetValue(array, "ATTR_NAME_MULTI_DOMAIN_STATUS",
                 pathFailure ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE" : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    if (!result.IsSuccess())
        return;

    bool gap = false;
    // Starting at 0 makes free space in front of the first drive count as a gap as well.
    std::uint64_t previousEnd = 0;
    for (const auto& [offset, info] : layout) {
        // A hole shorter than the drive's own granule is no gap.
        const std::uint64_t granuleBlocks = info.granuleBytes / u;
        // With 512 granule blocks and a previous end of 1000, a drive at 1024 leaves 24 blocks,
        // which alignment explains; a hole of 512 blocks or more is a gap.
        if (offset != previousEnd && offset - previousEnd > (granuleBlocks != 0 ? granuleBlocks - 1 : 0)) {
            gap = true;
            SetValue(array, "ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE");
            break;
        }
        previousEnd = offset + info.blocksPerDrive;
    }

    std::uint64_t end = 0;
    if (gap) {
        // With a gap, only the space behind the last drive counts as free; the hole itself is not
        // included in the free blocks.
        end = maxOffset + lastBlocks;
    } else {
        end = layout.begin()->first;
        for (const auto& [offset, info] : layout) {
            // A drive is placed on its own granule only when that is a larger multiple of the
            // array's alignment. With 512-byte blocks, an alignment of 256 KiB and a granule of 1
            // MiB, the step is 2048 blocks instead of 512.
            const std::uint64_t step =
                alignment != 0 && info.granuleBytes > alignment && info.granuleBytes % alignment == 0
                    ? info.granuleBytes / u
                    : alignmentBlocks;
            end = AlignUp(end, step != 0 ? step : 1) + info.blocksPerDrive;
        }
    }
    end = AlignUp(end, alignmentBlocks);

    SetUnlessEmpty(array, "ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE", faultTolerant);
    SetUnlessEmpty(array, "ATTR_NAME_IS_ARRAY_TRANSFORMING", transforming);
    SetValue(array, "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", Common::UInt64ToString(last));
    SetValue(array, "ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
             unaligned ? "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"
                       : "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE");
    // Taken from the last drive's real position, not from `end`, which without gaps is the result
    // of laying the drives out again.
    SetValue(array, "ATTR_NAME_NEXT_DATA_OFFSET",
             Common::UInt64ToString(AlignUp(maxOffset + lastBlocks, alignmentBlocks)));
    SetValue(array, "ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE", Common::UInt64ToString(maxAligned));
    // A failed array offers no free space, and the comparison keeps the unsigned subtraction from
    // wrapping. With 4 data drives, 1000 usable blocks and an end of 400, 2400 blocks are free.
    const std::uint64_t free = failed || end >= usable ? 0 : dataDrives * (usable - end);
    SetValue(array, "ATTR_NAME_FREE_BLOCKS", Common::UInt64ToString(free));
}

} // namespace Operations
