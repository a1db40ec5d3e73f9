// Whether the controller cache or an SSD cache serves a logical drive, and
// the state, policy and statistics of its SSD caching pair.
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/SSDCacheVolumeSenses.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/LogicalDriveValueTables.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ControllerCommand.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// The caching fields follow the fixed part of older configuration records.
constexpr std::uint64_t kCachingFieldsLength = 269;
// These two bits of bLUCacheBits give the drive's role in its caching pair: 0x01 marks the SSD
// cache volume, 0x02 the primary volume being cached.
constexpr std::uint64_t kCacheVolumeBit = 0x01;
constexpr std::uint64_t kPrimaryVolumeBit = 0x02;
// Compared with bCacheState from the statistics. Only a cache volume's association depends on it;
// a primary keeps its association even when the pair is destroyed.
constexpr std::uint64_t kDestroyedState = 16;

// Needs three things: the sense succeeds, caching is not disabled for the whole controller, and
// this drive's bit in the disabled map is clear. A failed sense therefore shows as a disabled
// accelerator.
bool ArrayAcceleratorEnabled(Schema::LogicalDrive& logicalDrive, std::uint16_t number)
{
    SysMod::SenseControllerCommand<SysMod::SenseControllerCacheConfigStatusTrait> sense(0);
    if (!sense.SendWithRetry(&logicalDrive))
        return false;
    if (AnswerField("CACHE_CONFIG_STATUS", sense.Data(), "bDisableFlag") != 0)
        return false;
    // The map comes from the same answer and marks drives by logical drive number, with a set bit
    // meaning the cache is off for that drive.
    const DriveMaps::CacheDisabledMap disabled(logicalDrive, sense.Data());
    return !disabled.IsSet(number);
}

std::string TextOf(std::span<const Schema::CodeText> table, std::uint64_t code, const char* fallback)
{
    return Schema::FindCodeText(table, static_cast<unsigned>(code), fallback);
}

// Returns whether the drive is the primary (cached) half of its pair.
bool PublishAssociation(Schema::LogicalDrive& logicalDrive, std::uint64_t bits, std::uint16_t number,
                        std::uint16_t other)
{
    // The drive's own number goes to the role it plays and the partner's to the other. For drive 3
    // with partner 5, bits 0x01 give primary 5 and cache 3, and bits 0x02 give primary 3 and cache
    // 5. Callers must make sure one of the bits is set, as whatever lacks the cache bit is treated
    // as primary.
    if ((bits & kCacheVolumeBit) != 0) {
        SetValue(logicalDrive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
        SetValue(logicalDrive, "ATTR_NAME_PRIMARY_LUN", other);
        SetValue(logicalDrive, "ATTR_NAME_CACHE_LUN", number);
        return false;
    }
    SetValue(logicalDrive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    SetValue(logicalDrive, "ATTR_NAME_CACHE_LUN", other);
    SetValue(logicalDrive, "ATTR_NAME_PRIMARY_LUN", number);
    return true;
}

void PublishWritePolicy(Schema::LogicalDrive& logicalDrive, const Schema::LogicalDriveConfigBuffer& config)
{
    // Comes from the configuration record, not from a sense, so it is available even when the
    // controller no longer caches.
    SetValue(logicalDrive, "ATTR_NAME_CACHE_WRITE_POLICY",
             TextOf(CacheWritePolicyTexts(), AnswerField(kLogicalDriveConfigStructure, config, "bLUCacheWritePolicy"),
                    "ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN"));
}

// The statistics of the drive's own number: its state and dirty lines.
// Returns whether the pair is destroyed.
bool PublishCachingStatistics(Schema::LogicalDrive& logicalDrive, std::uint16_t number, std::uint64_t bits)
{
    SenseControllerCacheConfigStatistics sense(number);
    // A failed sense counts as "not destroyed", so the caller still publishes the association that
    // the configuration names.
    if (!sense.SendWithRetry(&logicalDrive))
        return false;
    const char* structure = "LU_CACHE_STATS";
    const std::uint64_t state = AnswerField(structure, sense.Data(), "bCacheState");
    SetValue(logicalDrive, "ATTR_NAME_LU_CACHE_STATE",
             TextOf(LUCacheStateTexts(), state, "ATTR_VALUE_LU_CACHE_STATE_UNKNOWN"));
    const std::uint64_t dirty = AnswerField(structure, sense.Data(), "dwDirtyCacheLines");
    // Dirty lines are published only for a drive with a role in a pair, though the count is also
    // needed below for the progress.
    if ((bits & (kCacheVolumeBit | kPrimaryVolumeBit)) != 0)
        SetValue(logicalDrive, "ATTR_NAME_DIRTY_CACHE_LINES", Common::UInt64ToString(dirty));
    const std::uint64_t starting = AnswerField(structure, sense.Data(), "dwStartingDirtyCacheLines");
    // A starting count of zero would also divide by zero below. With 200 lines at the start and 50
    // still dirty the progress is 0.75.
    if (starting != 0) {
        SetValue(logicalDrive, "ATTR_NAME_STARTING_DIRTY_CACHE_LINES", Common::UInt64ToString(starting));
        // A fraction of the lines flushed, not a percentage.
        SetValue(logicalDrive, "ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT",
                 Common::DoubleToString((double(starting) - double(dirty)) / double(starting)));
    }
    return state == kDestroyedState;
}

void PublishCachingSettings(Schema::LogicalDrive& logicalDrive, const Core::DevicePtr& controller, std::uint16_t volume)
{
    SenseControllerCacheConfigSettings sense(volume);
    // Nothing is published without an owning controller, or when it reports caching version 1.
    if (!sense.SendWithRetry(&logicalDrive) || !controller ||
        controller->GetValueFor("ATTR_NAME_SSD_CACHING_VERSION") == "1")
        return;
    const char* structure = "LU_CACHE_SENSE";
    SetValue(logicalDrive, "ATTR_NAME_CACHE_WRITE_POLICY_STATUS",
             TextOf(CacheWritePolicyStatusTexts(), AnswerField(structure, sense.Data(), "bWritePolicyReason"),
                    "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN"));
    SetValue(logicalDrive, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED",
             TextOf(CacheWritePolicyRequestedTexts(), AnswerField(structure, sense.Data(), "bRequestedWritePolicy"),
                    "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN"));
}

} // namespace

// Publishes the controller cache state first, then the SSD pairing, and last the one accelerator
// value that combines the two. The pairing part takes one of three ways: full details while the
// controller supports SSD caching, NONE when there is no pair, or only the association and write
// policy from the record.
void ReadLogicalDriveInfo::PublishCacheAttributes(Schema::LogicalDrive& logicalDrive,
                                                  const Schema::LogicalDriveConfigBuffer& config)
{
    auto field = [&config](const char* name) { return AnswerField(kLogicalDriveConfigStructure, config, name); };
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    const bool acceleratorEnabled = ArrayAcceleratorEnabled(logicalDrive, number);
    SetValue(logicalDrive, "ATTR_NAME_ARRAY_ACCELERATOR",
             acceleratorEnabled ? "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED" : "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");

    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    // A missing controller counts as no SSD caching, so the code below falls back to the
    // configuration record alone.
    const bool ssdCaching = controller && controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_SUPPORTED",
                                                                            "ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE");
    // Cleared before any branch, because each branch sets only some of these attributes and the
    // rest would otherwise keep values from an earlier read.
    for (const char* name : {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_NAME_PRIMARY_LUN", "ATTR_NAME_CACHE_LUN",
                             "ATTR_NAME_LU_CACHE_STATE", "ATTR_NAME_CACHE_ALGORITHM", "ATTR_NAME_CACHE_WRITE_POLICY",
                             "ATTR_NAME_CACHE_LINE_SIZE", "ATTR_NAME_DIRTY_CACHE_LINES",
                             "ATTR_NAME_STARTING_DIRTY_CACHE_LINES", "ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT"})
        logicalDrive.RemoveAttribute(name);

    const std::uint64_t bits = field("bLUCacheBits");
    const auto other = static_cast<std::uint16_t>(field("wLUCacheOtherUnitNumber"));
    const bool paired = (bits & (kCacheVolumeBit | kPrimaryVolumeBit)) != 0;
    bool primary = false;
    if (ssdCaching && bits != 0) {
        const bool destroyed = PublishCachingStatistics(logicalDrive, number, bits);
        // A primary volume is always described, but a cache volume only while its pair is intact.
        // The cache volume of a destroyed pair keeps its state and statistics and gets no
        // association, not even NONE.
        if ((bits & kPrimaryVolumeBit) != 0 || ((bits & kCacheVolumeBit) != 0 && !destroyed)) {
            primary = PublishAssociation(logicalDrive, bits, number, other);
            PublishWritePolicy(logicalDrive, config);
            // The settings are asked of the cache volume's number: a primary passes its partner's
            // number, a cache volume its own.
            PublishCachingSettings(logicalDrive, controller, (bits & kPrimaryVolumeBit) != 0 ? other : number);
            SetValue(
                logicalDrive, "ATTR_NAME_CACHE_ALGORITHM",
                TextOf(CacheAlgorithmTexts(), field("bLUCacheCachingAlgorithm"), "ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN"));
            SetValue(logicalDrive, "ATTR_NAME_CACHE_LINE_SIZE",
                     static_cast<unsigned int>(field("dwCacheLineSizeBlocks")));
        }
    } else if (ssdCaching || field("dwFixedStructureLength") < kCachingFieldsLength || bits == 0) {
        // With SSD caching supported this is reached only when the cache bits are 0. Without it, a
        // record too short to hold the caching fields also ends here, since its bits cannot be
        // relied on.
        SetValue(logicalDrive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE");
    } else if (paired) {
        // The controller no longer caches, but the record still names the pair.
        primary = PublishAssociation(logicalDrive, bits, number, other);
        PublishWritePolicy(logicalDrive, config);
    }

    // The order of the tests decides. The controller cache wins for any drive that is not a
    // primary; then the bypass flag; then the SSD cache. A primary with the bypass flag set shows
    // IO_BYPASS even though it belongs to a pair.
    const char* accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED";
    if (acceleratorEnabled && !primary)
        accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE";
    else if (BitSet(field("bMoreUnitFlags"), 3))
        accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS";
    else if (primary)
        accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE";
    SetValue(logicalDrive, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", accelerator);
}

} // namespace Operations
