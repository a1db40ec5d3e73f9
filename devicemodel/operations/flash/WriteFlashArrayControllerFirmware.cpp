#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"

#include "common/Log.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/FirmwareImageFile.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kTofu = "ATTR_NAME_TOFU";
constexpr const char* kTofuEnable = "ATTR_VALUE_TOFU_ENABLE";
constexpr std::uint32_t kTofuParameter = 2;
constexpr std::uint32_t kFlashTimeoutSeconds = 60;

// Sends the image and flashes it. The in-memory path logs each segment and,
// without TOFU, gives the flash command a time-out of its own.
void SendImage(Schema::ArrayController& controller, std::span<const std::uint8_t> image, bool tofu, bool inMemory,
               Core::OperationReturn& result)
{
    using Self = WriteFlashArrayControllerFirmware;
    SysMod::NoTransferControllerCommand<SysMod::PauseBackgroundActivityTrait> pause(0);
    pause.SendWithRetry(&controller);
    SysMod::NoTransferControllerCommand<SysMod::FreeCollectedBufferTrait> freeBuffer(0);
    freeBuffer.SendWithRetry(&controller);

    const auto count = static_cast<std::uint16_t>((image.size() + Self::kSegmentSize - 1) / Self::kSegmentSize);
    std::size_t offset = 0;
    for (std::uint16_t n = 1; n <= count && offset < image.size(); ++n) {
        const std::size_t length = std::min(image.size() - offset, Self::kSegmentSize);
        using Collect = SysMod::SetControllerCommand<SysMod::CollectBufferTrait>;
        Collect collect(Collect::Structure{}, Self::SegmentParameter(n, count));
        // The command carries exactly the segment: the last one is shorter.
        collect.Data() = Common::copy_ptr<Collect::Structure>::FromBytes(image.data() + offset, length);
        SysMod::ExecuteBmicAndReportFailure(collect, controller, result);
        offset += length;
        if (inMemory)
            Common::LogWithLevel(Common::LogLevel::Flash, "Firmware segment (%u B) %u/%u %s",
                                 static_cast<unsigned>(length), static_cast<unsigned>(n),
                                 static_cast<unsigned>(count),
                                 result.IsSuccess() ? "transferred" : "failed to transfer");
        if (!result.IsSuccess())
            break;
    }
    if (result.IsSuccess()) {
        SysMod::NoTransferControllerCommand<SysMod::FlashControllerFirmwareTrait> flash(tofu ? kTofuParameter : 0);
        if (inMemory && !tofu)
            flash.SetTimeout(kFlashTimeoutSeconds);
        SysMod::ExecuteBmicAndReportFailure(flash, controller, result);
    }
    SysMod::NoTransferControllerCommand<SysMod::ResumeBackgroundActivityTrait> resume(0);
    resume.SendWithRetry(&controller);
}

} // namespace

std::uint32_t WriteFlashArrayControllerFirmware::SegmentParameter(std::uint16_t n, std::uint16_t count)
{
    return static_cast<std::uint32_t>(n & 0xFF) | static_cast<std::uint32_t>(count & 0xFF) << 8 |
           static_cast<std::uint32_t>(n >> 8) << 16 | static_cast<std::uint32_t>(count >> 8) << 24;
}

Common::shared_ptr<Core::Capability> WriteFlashArrayControllerFirmware::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(FirmwareFileParameter());
    if (device &&
        device->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                      "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE") &&
        device->HasAttributeWithValue("ATTR_NAME_IS_TOFU_SUPPORTED", "ATTR_VALUE_IS_TOFU_SUPPORTED_TRUE")) {
        const auto tofu = StringParameter(kTofu, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        AddValue(tofu, kTofuEnable);
        AddValue(tofu, "ATTR_VALUE_TOFU_DISABLE", true, true);
        root->AddSubCapability(tofu);
    }
    return root;
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (HasArgument("ATTR_NAME_BUFFER_ADDRESS") && HasArgument("ATTR_NAME_BUFFER_SIZE")) {
        TransferSegments(controller, result);
        return result;
    }
    if (!HasArgument("ATTR_NAME_FIRMWARE_FILE_NAME")) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_FIRMWARE_FILE_NAME", result);
        return result;
    }
    std::vector<std::uint8_t> image;
    if (ReadFirmwareImageFile(GetArgument("ATTR_NAME_FIRMWARE_FILE_NAME"), kMaxImageLength, image, result))
        SendImage(controller, image, HasArgumentWithValue(kTofu, kTofuEnable), false, result);
    return result;
}

void WriteFlashArrayControllerFirmware::TransferSegments(Schema::ArrayController& controller,
                                                         Core::OperationReturn& result)
{
    const auto image = HeldImage(*this, kMaxImageLength, result);
    if (image)
        SendImage(controller, *image, HasArgumentWithValue(kTofu, kTofuEnable), true, result);
}

Common::shared_ptr<Core::Filter> WriteFlashArrayControllerFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashArrayControllerFirmwareFilter);
}

Core::FilterReturn WriteFlashArrayControllerFirmwareFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (device &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED");
    return answer;
}

} // namespace Operations
