#include "devicemodel/operations/flash/SEPDownloadStatus.h"

#include "common/Log.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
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

} // namespace

void RequireWholeSEPDownload(Core::Device& sep, Core::OperationReturn& result)
{
    if (!result.IsSuccess())
        return;
    Status status;
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    if (!Interface::SysMod::ExecuteScsiAndReportFailure(status, sep, scratch) || !scratch.IsSuccess())
        return;
    std::string reason;
    if (status.GetStatus() == Status::kAwaitingData)
        reason = "The SEP received only part of the image and still waits for its data from byte " +
                 std::to_string(status.GetExpectedOffset()) +
                 " on; it keeps its current firmware. The image file may be cut short.";
    else if (status.GetStatus() >= Status::kFirstError)
        reason = DiscardedText(status.GetStatus());
    if (reason.empty())
        return;
    Common::LogWithLevel(Common::LogLevel::Flash, "SEP download status %02X: image not taken", status.GetStatus());
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", reason));
}

} // namespace Operations
