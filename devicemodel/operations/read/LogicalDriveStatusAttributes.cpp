// The status of a logical drive with its encryption state, the progress of
// a rebuild, expansion or parity initialisation, and its spare state.
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ProgressPercent.h"
#include "devicemodel/operations/read/LogicalDriveValueTables.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <algorithm>
#include <optional>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// bAdditionalEncryptionFlags lies beyond the fixed part of older records.
constexpr std::uint64_t kAdditionalEncryptionLength = 1052;
constexpr std::uint64_t kEncryptedBit = 0x01;
// The same bit 2 of bLogicalDriveProperty that PublishFullStripeSize tests.
constexpr std::uint64_t kCacheVolumeProperty = 0x04;

// done * 100 / whole, held within 0-100 (a count of blocks left above the
// whole reads as nothing done); none for an empty whole.
void PublishFlags(Core::AttributeSubscriber& device, std::span<const FlagBit> flags, std::uint64_t bits)
{
    // Rows with a clear bit are passed on too, as false, so PublishFlag is told of both outcomes.
    for (const FlagBit& flag : flags)
        PublishFlag(device, flag.attribute, (bits & flag.mask) != 0);
}

// Reads back a number that an earlier step stored as text on the device, so its result is only as
// fresh as that step.
std::uint64_t LastAttributeNumber(Core::Device& device, const char* name)
{
    return Common::StringToUInt64(device.GetValueFor(name));
}

// Publishes in stages, each needing the one before: on or off for any drive, the state flags only
// for an encrypted drive that is not a cache volume, and the volatile key attributes only when the
// record is also long enough to hold them.
void PublishEncryption(Schema::LogicalDrive& logicalDrive, const LogicalDriveStatusBuffer& status)
{
    const std::uint64_t flags = AnswerField(kLogicalDriveStatusStructure, status, "bEncryptionFlags");
    const bool encrypted = (flags & kEncryptedBit) != 0;
    SetValue(logicalDrive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
             encrypted ? "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON" : "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
    // A fresh configuration tells whether the drive is an SSD-cache volume,
    // whose keys are the primary's; a failed sense reads as zeros.
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(
        Schema::GetLogicalDriveNumber(logicalDrive));
    // The outcome is collected here and dropped, so a failed sense does not fail the status read;
    // with a property of 0 the drive is then handled as an ordinary volume.
    Core::OperationReturn ignored("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::ExecuteBmicAndReportFailure(sense, logicalDrive, ignored);
    const std::uint64_t property = AnswerField(kLogicalDriveConfigStructure, sense.Data(), "bLogicalDriveProperty");
    if (!encrypted || (property & kCacheVolumeProperty) != 0)
        return;
    PublishFlags(logicalDrive, EncryptionStateFlags(), flags);
    // A record shorter than this ends before the additional flags, so reading them would give no
    // real key state.
    if (AnswerField(kLogicalDriveStatusStructure, status, "dwFixedStructureLength") < kAdditionalEncryptionLength)
        return;
    // One byte holds two flags and a 3-bit code. For 0x0D, bit 0 is set, bit 1 is clear, and (0x0D
    // >> 2) & 7 gives status code 3.
    const std::uint64_t additional = AnswerField(kLogicalDriveStatusStructure, status, "bAdditionalEncryptionFlags");
    PublishFlags(logicalDrive, VolatileKeyFlags(), additional);
    SetValue(logicalDrive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
             Schema::FindCodeText(VolatileKeyStatusTexts(), static_cast<unsigned>((additional >> 2) & 7),
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"));
}

} // namespace

// Turns one status answer into the drive's status and the progress figures that suit it. It relies
// on block counts, fault tolerance and caching association already stored on the logical drive, so
// the steps that publish those must come first.
void ReadLogicalDriveInfo::PublishStatusAttributes(Schema::LogicalDrive& logicalDrive,
                                                   const LogicalDriveStatusBuffer& status)
{
    auto field = [&status](const char* name) { return AnswerField(kLogicalDriveStatusStructure, status, name); };
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    // Without an owning controller every question answers false: encryption and multi-domain
    // attributes are skipped, and the caching check at the end treats the controller as one that
    // does not cache.
    auto controllerHas = [&controller](const char* name, const char* value) {
        return controller && controller->HasAttributeWithValue(name, value);
    };

    // The progress branches below test this local copy, not the attribute, because the last step
    // of the method may replace ATTR_NAME_STATUS with the unsupported value.
    const std::string unitStatus = Schema::GetLogicalDriveStatusValue(status);
    SetValue(logicalDrive, "ATTR_NAME_STATUS", unitStatus);
    if (controllerHas("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        PublishEncryption(logicalDrive, status);
    if (controllerHas("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"))
        SetValue(logicalDrive, "ATTR_NAME_MULTI_DOMAIN_STATUS",
                 BitSet(field("bRedundantCablingFlags"), 1) ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                                                            : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");

    // The 32-bit count defers to the 64-bit one by holding kDefersTo64Bit. If the 64-bit field is
    // 0, the 32-bit value is kept as it stands.
    std::uint64_t left = field("dwBlocksLeftToRecover");
    if (left == kDefersTo64Bit && field("qwBigBlocksLeftToRecover") != 0)
        left = field("qwBigBlocksLeftToRecover");
    // All progress attributes go before any is set, since each state fills only its own few. A
    // drive that moved from recovering to expanding would otherwise still show its rebuild
    // figures.
    for (const char* name :
         {"ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "ATTR_NAME_REBUILD_PERCENT_COMPLETE",
          "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
          "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED"})
        logicalDrive.RemoveAttribute(name);

    // The two wholes differ by operation: rebuild and parity initialisation are measured against
    // the blocks of one drive, expansion, rekeying and encryption migration against the useable
    // blocks of the volume.
    const std::uint64_t blocksPerDrive = LastAttributeNumber(logicalDrive, "ATTR_NAME_BLOCKS_PER_DRIVE");
    const std::uint64_t useable = LastAttributeNumber(logicalDrive, "ATTR_NAME_USEABLE_BLOCKS");
    const std::string leftText = Common::UInt64ToString(left);
    const std::string nothingDone = Common::DoubleToString(0.0);
    if (unitStatus == "ATTR_VALUE_STATUS_RECOVERING") {
        MarkRebuildingDrives(logicalDrive, status);
        SetValue(logicalDrive, "ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", leftText);
        // With no value from PercentDone, as for an empty whole, only the count of blocks left is
        // published.
        if (const std::optional<double> done = PercentDone(blocksPerDrive, left)) {
            SetValue(logicalDrive, "ATTR_NAME_REBUILD_PERCENT_COMPLETE", Common::DoubleToString(*done));
            const auto faultTolerance =
                static_cast<std::uint16_t>(LastAttributeNumber(logicalDrive, "ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE"));
            // Replacements are counted from the same status answer as the blocks left, so both
            // figures describe the same moment.
            const std::uint64_t replacements = DriveMaps::ReplacementDriveMap(logicalDrive, status).CountDrives();
            // Each replaced drive still rebuilding counts its share of the
            // tolerance as done only as far as the rebuild is.
            if (faultTolerance != 0 && faultTolerance >= replacements) {
                // The condition above keeps this division from zero and the unsigned subtraction
                // below from wrapping. With a tolerance of 2, one replacement and a rebuild 40
                // percent done, the share is 50 and the result is (2 - 1) * 50 + 40 / 2 = 70.
                const double share = 100.0 / faultTolerance;
                SetValue(
                    logicalDrive, "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE",
                    Common::DoubleToString(double(faultTolerance - replacements) * share + *done / faultTolerance));
            }
        }
    } else if (unitStatus == "ATTR_VALUE_STATUS_READY_FOR_RECOVERY") {
        // The rebuild has not begun, so 0 is published outright instead of being worked out from
        // the blocks left.
        SetValue(logicalDrive, "ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", leftText);
        SetValue(logicalDrive, "ATTR_NAME_REBUILD_PERCENT_COMPLETE", nothingDone);
    } else if (unitStatus == "ATTR_VALUE_STATUS_EXPANDING" ||
               unitStatus == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING" ||
               unitStatus == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION") {
        SetValue(logicalDrive, "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", leftText);
        if (const std::optional<double> done = PercentDone(useable, left))
            SetValue(logicalDrive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", Common::DoubleToString(*done));
    } else if (unitStatus == "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION") {
        // A queued expansion reports its blocks left but a fixed 0 percent, as a waiting rebuild
        // does.
        SetValue(logicalDrive, "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", leftText);
        SetValue(logicalDrive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", nothingDone);
    } else if (unitStatus == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS") {
        // This percentage is handed over as a number, while the rebuild and expansion ones are
        // converted to text first. The blocks left are not published for this state.
        if (const std::optional<double> done = PercentDone(blocksPerDrive, left))
            SetValue(logicalDrive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", *done);
    } else if (unitStatus == "ATTR_VALUE_STATUS_INTERIM_RECOVERY" && left != 0) {
        // A transformation that lost a drive midway goes on: the degraded
        // state goes before its status, but the controller still answers
        // what it has left to move, and nothing once it has ended.
        SetValue(logicalDrive, "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", leftText);
    }

    // Media exchange and expand failure exist only while their field is nonzero; removing them
    // first lets a condition that has ended disappear on the next read.
    logicalDrive.RemoveAttribute("ATTR_NAME_MEDIA_EXCHANGE_READY");
    if (field("bMediaExchanged") != 0)
        SetValue(logicalDrive, "ATTR_NAME_MEDIA_EXCHANGE_READY", "ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE");
    logicalDrive.RemoveAttribute("ATTR_NAME_EXPAND_FAILURE");
    if (field("bExpandFailure") != 0)
        SetValue(logicalDrive, "ATTR_NAME_EXPAND_FAILURE", "ATTR_VALUE_EXPAND_FAILURE_TRUE");

    // A caching volume (or one whose role is unknown) cannot be served by a
    // controller that does not cache.
    if (!controllerHas("ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE") &&
        !logicalDrive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE"))
        SetValue(logicalDrive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER");
}

// Splits one status byte over two flag tables, each with its own condition, so either, both or
// neither may be published.
void ReadLogicalDriveInfo::PublishSpareStatusAttributes(Schema::LogicalDrive& logicalDrive,
                                                        const LogicalDriveStatusBuffer& status)
{
    // With the capability mask off and predictive spare rebuild enabled, a value of 0x41 publishes
    // only the rows for bits 6 and 7: bit 6 as set, bit 7 as clear. Bit 0 goes unreported.
    const std::uint64_t spare = AnswerField(kLogicalDriveStatusStructure, status, "bSpareStatus");
    if (Schema::IsExperimentalCapabilityMaskEnabled())
        PublishFlags(logicalDrive, VolumeSpareStatusFlags(), spare);
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                        "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"))
        PublishFlags(logicalDrive, PredictiveSpareRebuildFlags(), spare);
}

} // namespace Operations
