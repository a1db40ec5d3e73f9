#include "devicemodel/operations/flash/SEPDownloadStatus.h"

#include "common/Clock.h"
#include "common/Log.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/flash/DriveDownload.h"
#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"
#include "devicemodel/sysmod/EnclosureCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdio>
#include <string>

namespace Operations {

namespace {

using Status = Interface::SysMod::ReadDownloadMicrocodeStatus;

constexpr std::uint8_t kFieldError = 0x80;
constexpr std::uint8_t kImageError = 0x81;

std::string DiscardedText(std::uint8_t status)
{
    if (status == kFieldError)
        return "The SEP discarded the image: its pieces did not arrive as the SEP expects them.";
    if (status == kImageError)
        return "The SEP discarded the image: it is damaged or not made for this SEP.";
    char code[8];
    std::snprintf(code, sizeof code, "%02Xh", status);
    return std::string("The SEP discarded the image (download status ") + code + ").";
}

// The SEP's word for an image it does not hold whole; empty when it holds
// one, or does not answer.
std::string HeldImageFault(Core::Device& sep)
{
    Status status;
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    if (!Interface::SysMod::ExecuteScsiAndReportFailure(status, sep, scratch) || !scratch.IsSuccess())
        return std::string();
    std::string reason;
    if (status.GetStatus() == Status::kAwaitingData)
        reason = "The SEP received only part of the image and still waits for its data from byte " +
                 std::to_string(status.GetExpectedOffset()) +
                 " on; it keeps its current firmware. The image file may be cut short.";
    else if (status.GetStatus() >= Status::kFirstError)
        reason = DiscardedText(status.GetStatus());
    if (!reason.empty())
        Common::LogWithLevel(Common::LogLevel::Flash, "SEP download status %02X: image not taken", status.GetStatus());
    return reason;
}

} // namespace

void RequireWholeSEPDownload(Core::Device& sep, Core::OperationReturn& result)
{
    if (!result.IsSuccess())
        return;
    const std::string reason = HeldImageFault(sep);
    if (reason.empty())
        return;
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", reason));
}

void ReportSEPAfterFailedDownload(Core::Device& sep, const std::optional<std::string>& before, std::uint32_t taken,
                                  std::uint32_t total, Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return;
    // A SEP that activated an image restarts and is away for a while.
    constexpr std::uint32_t kPollMilliseconds = 1000;
    for (std::uint32_t waited = 0; waited < WriteFlashSEPFirmware::kSingleSEPWaitMilliseconds && !ReportedRevision(sep);
         waited += kPollMilliseconds)
        Common::GetClock().Sleep(kPollMilliseconds);
    const std::string fault = HeldImageFault(sep);
    if (!fault.empty() && !result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT"))
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", fault));
    ReportRevisionAfterFailure(sep, "SEP", before, taken, total, result);
}

} // namespace Operations
