/*
 * Fetches a drive's counters with a single controller command and publishes them as attributes,
 * but only for drives whose status marks them as stamped. Service hours and predictive failures
 * are handled by their own statements, and the other counters run through a table that pairs an
 * answer field with an attribute name. The first letter of a field name also tells its width,
 * which the test for counters not kept relies on.
 */
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <limits>
#include <string>

namespace Operations {

namespace {

constexpr const char* kStatistics = "SENSE_MNP_STATISTICS";

// A new row needs a field name whose prefix tells the true width, because PublishMNPStatistics
// passes its first character to IsAllOnes.
struct CounterRow {
    const char* field;
    const char* name;
};

// In the order they are published; a counter whose bits are all set is one
// the drive does not keep.
constexpr CounterRow kCounters[] = {
    {"qwSectorsRead", "ATTR_NAME_MNP_SECTORS_READ"},
    {"qwSectorsWritten", "ATTR_NAME_MNP_SECTORS_WRITTEN"},
    {"dwReadErrorsHard", "ATTR_NAME_MNP_HARD_READ_ERRORS"},
    {"dwReadErrorsRetryRecovered", "ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS"},
    {"qwReadErrorsECCCorrected", "ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS"},
    {"dwWriteErrorsHard", "ATTR_NAME_MNP_HARD_WRITE_ERRORS"},
    {"dwWriteErrorsRetryRecovered", "ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS"},
    {"qwSeekCount", "ATTR_NAME_MNP_SEEK_COUNT"},
    {"qwSeekErrors", "ATTR_NAME_MNP_SEEK_ERRORS"},
    {"dwHotPlugCount", "ATTR_NAME_MNP_HOT_PLUG_COUNT"},
    {"wRecoversFailedRead", "ATTR_NAME_MNP_FAILED_READ_RECOVERS"},
    {"dwBusFaults", "ATTR_NAME_MNP_SCSI_BUS_FAULTS"},
    {"wDRQTimeOuts", "ATTR_NAME_MNP_DRQ_TIME_OUTS"},
    {"wOtherTimeOuts", "ATTR_NAME_MNP_OTHER_TIME_OUTS"},
    {"wSpinRetries", "ATTR_NAME_MNP_SPIN_UP_ERRORS"},
    {"wFormatErrors", "ATTR_NAME_MNP_FORMAT_ERRORS"},
    {"dwNotReadyFailures", "ATTR_NAME_MNP_NOT_READY_ERRORS"},
    {"wRecoversFailedWrite", "ATTR_NAME_MNP_FAILED_WRITE_RECOVERS"},
    {"wAbortedCommandFailures", "ATTR_NAME_MNP_ABORTED_COMMANDS"},
    {"wHardwareErrors", "ATTR_NAME_MNP_HARDWARE_ERRORS"},
    {"wMediaFailures", "ATTR_NAME_MNP_MEDIA_FAILURES"},
    {"wBadTargetCount", "ATTR_NAME_MNP_BAD_TARGET_ERRORS"},
};

// The unset pattern depends on the width: 65535 in wSpinRetries is all ones and is skipped, while
// 65535 in dwBusFaults is an ordinary count and is published. A prefix other than w or d is
// treated as 64 bits wide.
bool IsAllOnes(std::uint64_t value, char widthPrefix)
{
    switch (widthPrefix) {
    case 'w':
        return value == std::numeric_limits<std::uint16_t>::max();
    case 'd':
        return value == std::numeric_limits<std::uint32_t>::max();
    default:
        return value == std::numeric_limits<std::uint64_t>::max();
    }
}

} // namespace

void PublishMNPStatistics(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status)
{
    // Tested first, so no command is sent for a drive without the stamp.
    if (status.Number("bBrindleDriveStamped") == 0)
        return;
    using Interface::SysMod::SenseMNPStatisticsTrait;
    Interface::SysMod::SensePhysicalDriveCommand<SenseMNPStatisticsTrait, 0> command(drive.GetDriveNumber());
    // When the command fails even after its retries, no counter is published.
    if (!command.SendWithRetry(&drive))
        return;
    const auto& answer = command.Data();
    // Dividing by 60 turns minutes into whole hours and drops the rest: 125 gives 2.
    SetUnlessEmpty(drive, "ATTR_NAME_MNP_SERVICE_HOURS",
                   std::to_string(AnswerField(kStatistics, answer, "dwReferenceTime") / 60));
    SetUnlessEmpty(drive, "ATTR_NAME_MNP_PREDICTIVE_FAILURES",
                   std::to_string(AnswerField(kStatistics, answer, "dwPredictiveFailureErrors")));
    for (const CounterRow& row : kCounters) {
        const std::uint64_t value = AnswerField(kStatistics, answer, row.field);
        if (!IsAllOnes(value, row.field[0]))
            SetUnlessEmpty(drive, row.name, std::to_string(value));
    }
}

} // namespace Operations
