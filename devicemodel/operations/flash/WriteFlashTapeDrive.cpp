#include "devicemodel/operations/flash/WriteFlashTapeDrive.h"

#include "common/Log.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/DownloadArgumentNames.h"
#include "devicemodel/operations/flash/DriveDownload.h"
#include "devicemodel/operations/flash/DriveDownloadArguments.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/schema/TapeDrive.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <algorithm>

namespace Operations {

namespace {

namespace Arg = DownloadArgument;


const WriteBufferModes kTapeModes{{4, 5}, {6, 7, 14}};

void LogStatusBlock(const Interface::SysMod::SCSIStatus& status)
{
    Common::LogWithLevel(Common::LogLevel::Flash,
                         "\nLowLevelStatus...%d\nCommandStatus....0x%X\nScsiStatus.......0x%02X\n"
                         "SenseKey.........0x%02X\nASC..............0x%02X\nASCQ.............0x%02X\n",
                         status.GetLowLevelStatus(), status.GetCommandStatus(), status.GetScsiStatus(),
                         status.GetSenseKey(), status.GetASC(), status.GetASCQ());
}

bool IsKnownMode(std::uint8_t mode)
{
    return mode == kCombinedDownloadMode || IsChunkedMode(kTapeModes, mode) ||
           std::find(kTapeModes.whole.begin(), kTapeModes.whole.end(), mode) != kTapeModes.whole.end();
}

} // namespace

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::GetCapability(Core::DevicePtr)
{
    const Core::AttributeValue bufferId(static_cast<unsigned char>(0));
    Common::shared_ptr<Core::Capability> root = WriteBufferParameters();
    root->AddSubCapability(NumericParameter(Arg::kBufferId, "", "255", &bufferId, true, true));
    return root;
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& tape)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const auto mode = ByteArgument(*this, Arg::kMode, kDefaultDownloadMode, result);
    const auto bufferId = ByteArgument(*this, Arg::kBufferId, 0, result);
    if (!mode || !bufferId)
        return result;
    std::span<const std::uint8_t> image;
    if (*mode != kActivateMode) {
        const auto held = DownloadImage(*this, result);
        if (!held)
            return result;
        image = *held;
    }
    const auto total = static_cast<std::uint32_t>(image.size());
    std::uint32_t chunk = total;
    if (IsChunkedMode(kTapeModes, *mode)) {
        const auto size = TransferSizeArgument(*this, result);
        if (!size)
            return result;
        chunk = *size;
    }
    if (IsKnownMode(*mode) && !FitsWriteBuffer(total, chunk)) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kSize, result);
        return result;
    }

    Common::LogWithLevel(Common::LogLevel::Flash, "Flash started SCSI WRITE BUFFER - mode:0x%02X id:0x%02X", *mode,
                         *bufferId);
    const bool known = SendWriteBufferDownload(tape, kTapeModes, *mode, image, chunk, *bufferId, result, LogStatusBlock);
    FinishDownload(tape, known, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashTapeDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashTapeDriveFilter);
}

Core::FilterReturn WriteFlashTapeDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return FilterControllerStatus().Apply(device);
}

} // namespace Operations
