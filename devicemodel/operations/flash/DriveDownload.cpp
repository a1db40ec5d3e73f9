#include "devicemodel/operations/flash/DriveDownload.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/flash/DownloadArgumentNames.h"
#include "devicemodel/operations/flash/DriveDownloadArguments.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

bool Listed(std::initializer_list<std::uint8_t> modes, std::uint8_t mode)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void Send(Core::Device& device, std::uint8_t mode, std::span<const std::uint8_t> image, std::uint32_t chunk,
          std::uint8_t bufferId, Core::OperationReturn& result,
          const std::function<void(const SysMod::SCSIWriteBuffer&)>& afterEach)
{
    SysMod::FlashPhysicalDriveFirmware command(mode, image.empty() ? nullptr : image.data(),
                                               static_cast<std::uint32_t>(image.size()), chunk, bufferId);
    SysMod::ExecuteScsiAndReportFailure(command, device, result);
    afterEach(command);
}

} // namespace

void FinishDownload(const Core::Device& device, bool known, Core::OperationReturn& result)
{
    if (!known)
        result = Core::OperationReturn(DownloadArgument::kInvalid);
    Common::LogWithLevel(Common::LogLevel::Flash, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", device.GetValueFor("ATTR_NAME_UNIQUE_ID")));
}

Common::shared_ptr<Core::Capability> WriteBufferParameters()
{
    const Core::AttributeValue mode(static_cast<unsigned char>(kDefaultDownloadMode));
    const Core::AttributeValue transfer(static_cast<unsigned int>(kDefaultTransferSize));
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(NumericParameter(DownloadArgument::kAddress, "", "", nullptr, false, false));
    root->AddSubCapability(NumericParameter(DownloadArgument::kSize, "1", "", nullptr, false, false));
    root->AddSubCapability(NumericParameter(DownloadArgument::kMode, "", "255", &mode, true, true));
    root->AddSubCapability(NumericParameter(DownloadArgument::kTransferSize, "", "4294967295", &transfer, true, true));
    return root;
}

bool IsChunkedMode(const WriteBufferModes& modes, std::uint8_t mode)
{
    return mode == kCombinedDownloadMode || Listed(modes.chunked, mode);
}

bool SendWriteBufferDownload(Core::Device& device, const WriteBufferModes& modes, std::uint8_t mode,
                             std::span<const std::uint8_t> image, std::uint32_t chunk, std::uint8_t bufferId,
                             Core::OperationReturn& result,
                             const std::function<void(const SysMod::SCSIWriteBuffer&)>& afterEach)
{
    const auto total = static_cast<std::uint32_t>(image.size());
    if (Listed(modes.whole, mode)) {
        Send(device, mode, image, total, bufferId, result, afterEach);
    } else if (Listed(modes.chunked, mode)) {
        Send(device, mode, image, chunk, bufferId, result, afterEach);
    } else if (mode == kCombinedDownloadMode) {
        Send(device, kDeferredDownloadMode, image, chunk, bufferId, result, afterEach);
        if (result.IsSuccess()) {
            Common::LogWithLevel(Common::LogLevel::Flash, "Activating firmware SCSI WRITE BUFFER");
            Send(device, kActivateMode, {}, 0, bufferId, result, afterEach);
        }
    } else {
        return false;
    }
    return true;
}

std::optional<std::string> ReportedRevision(Core::Device& device)
{
    constexpr std::size_t kRevisionAt = 32;
    constexpr std::size_t kRevisionLength = 4;
    std::uint8_t inquiry[96] = {};
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::ReportStandardInquiry standard(inquiry);
    // The revision is asked because the device may have changed it: a
    // stored answer, or one of a device that was away, would not say.
    standard.SetBypassCache(true);
    standard.SetNoCacheStore(true);
    if (!SysMod::ExecuteScsiAndReportFailure(standard, device, scratch) || !scratch.IsSuccess())
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(inquiry + kRevisionAt), kRevisionLength);
}

void RequireActivation(Core::Device& device, const std::optional<std::string>& before, Core::OperationReturn& result)
{
    if (!result.IsSuccess() || !before)
        return;
    const std::optional<std::string> after = ReportedRevision(device);
    if (!after || *after != *before)
        return;
    Common::LogWithLevel(Common::LogLevel::Flash, "Firmware not activated, revision unchanged");
    result = Core::OperationReturn("ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_REVISION", *after));
}

void ReportRevisionAfterFailure(Core::Device& device, const char* noun, const std::optional<std::string>& before,
                                std::uint32_t taken, std::uint32_t total, Core::OperationReturn& result)
{
    if (result.IsSuccess() || !before)
        return;
    const std::optional<std::string> after = ReportedRevision(device);
    if (!after)
        return;
    const std::string revision = Common::TrimRight(*after);
    std::string text;
    if (*after == *before) {
        text = std::string("The ") + noun + " still runs revision " + revision + ".";
    } else if (taken > 0 && taken < total) {
        const std::uint32_t refused = total - taken;
        text = std::string("The ") + noun + " took the image and runs revision " + revision + "; the " +
               std::to_string(refused) +
               (refused == 1 ? " byte after it was not taken." : " bytes after it were not taken.");
    } else {
        text = std::string("The ") + noun + " now runs revision " + revision + ".";
    }
    Common::LogWithLevel(Common::LogLevel::Flash, "Revision after the failed download: %s", revision.c_str());
    const std::string given = result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT");
    if (!given.empty())
        text = given + (given.back() == '.' ? " " : ". ") + text;
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", text));
}

} // namespace Operations
