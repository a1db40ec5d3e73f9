#include "devicemodel/operations/flash/WriteFlashPhysicalDrive.h"

#include "common/Log.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/DownloadArgumentNames.h"
#include "devicemodel/operations/flash/DriveDownload.h"
#include "devicemodel/operations/flash/DriveDownloadArguments.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <algorithm>
#include <initializer_list>

namespace Operations {

namespace {

namespace Arg = DownloadArgument;

namespace SysMod = Interface::SysMod;


constexpr std::uint8_t kOffsetsSaveActivateMode = 7;
const WriteBufferModes kScsiModes{{5}, {kOffsetsSaveActivateMode, 14}};
constexpr std::initializer_list<std::uint8_t> kAtaWhole = {7};
constexpr std::initializer_list<std::uint8_t> kAtaChunked = {3, 14};

bool ModeListed(std::initializer_list<std::uint8_t> modes, std::uint8_t mode)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void SendAta(Core::Device& drive, std::uint8_t subcommand, std::span<const std::uint8_t> image, std::uint32_t chunk,
             Core::OperationReturn& result)
{
    SysMod::FlashATAPhysicalDriveFirmware command(subcommand, image.empty() ? nullptr : image.data(),
                                                  static_cast<std::uint32_t>(image.size()), chunk);
    SysMod::ExecuteScsiAndReportFailure(command, drive, result);
}

// DOWNLOAD MICROCODE by subcommand; false for one outside the table.
bool SendAtaDownload(Core::Device& drive, std::uint8_t subcommand, std::span<const std::uint8_t> image,
                     std::uint32_t chunk, Core::OperationReturn& result)
{
    const auto total = static_cast<std::uint32_t>(image.size());
    if (ModeListed(kAtaWhole, subcommand)) {
        SendAta(drive, subcommand, image, total, result);
    } else if (ModeListed(kAtaChunked, subcommand)) {
        SendAta(drive, subcommand, image, chunk, result);
    } else if (subcommand == kCombinedDownloadMode) {
        SendAta(drive, kDeferredDownloadMode, image, chunk, result);
        if (result.IsSuccess()) {
            Common::LogWithLevel(Common::LogLevel::Flash, "Activating firmware ATA DOWNLOAD UCODE");
            SendAta(drive, kActivateMode, {}, 0, result);
        }
    } else {
        return false;
    }
    return true;
}

bool IsKnownMode(bool ata, std::uint8_t mode)
{
    if (mode == kCombinedDownloadMode)
        return true;
    return ata ? ModeListed(kAtaWhole, mode) || ModeListed(kAtaChunked, mode)
               : ModeListed(kScsiModes.whole, mode) || ModeListed(kScsiModes.chunked, mode);
}

bool IsChunked(bool ata, std::uint8_t mode)
{
    return ata ? mode == kCombinedDownloadMode || ModeListed(kAtaChunked, mode) : IsChunkedMode(kScsiModes, mode);
}

// The piece length of a known mode, checked against the command's fields;
// nothing, with the result invalid naming the argument at fault, when the
// pieces do not fit.
std::optional<std::uint32_t> PieceLength(const Core::DeviceOperation& operation, bool ata, std::uint8_t mode,
                                         std::uint32_t total, Core::OperationReturn& result)
{
    std::uint32_t chunk = total;
    if (IsChunked(ata, mode)) {
        const auto size = TransferSizeArgument(operation, result);
        if (!size)
            return std::nullopt;
        chunk = *size;
    }
    if (ata && chunk % 512 != 0 && chunk < total) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kTransferSize, result);
        return std::nullopt;
    }
    if (ata ? !FitsDownloadMicrocode(total, std::min(chunk, total)) : !FitsWriteBuffer(total, chunk)) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kSize, result);
        return std::nullopt;
    }
    return chunk;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::GetCapability(Core::DevicePtr device)
{
    const Core::AttributeValue subcommand(static_cast<unsigned char>(3));
    Common::shared_ptr<Core::Capability> root = WriteBufferParameters();
    const std::string interface = device ? device->GetValueFor("ATTR_NAME_INTERFACE") : std::string();
    if (interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        root->AddSubCapability(NumericParameter(Arg::kSubcommand, "", "255", &subcommand, true, false));
    return root;
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // The subcommand alone chooses the ATA road, whatever the drive.
    const bool ata = HasArgument(Arg::kSubcommand);
    const auto mode = ByteArgument(*this, ata ? Arg::kSubcommand : Arg::kMode, kDefaultDownloadMode, result);
    if (!mode)
        return result;
    std::span<const std::uint8_t> image;
    if (*mode != kActivateMode) {
        const auto held = DownloadImage(*this, result);
        if (!held)
            return result;
        image = *held;
    }
    std::uint32_t chunk = 0;
    if (IsKnownMode(ata, *mode)) {
        const auto piece = PieceLength(*this, ata, *mode, static_cast<std::uint32_t>(image.size()), result);
        if (!piece)
            return result;
        chunk = *piece;
    }

    bool known = false;
    if (ata) {
        Common::LogWithLevel(Common::LogLevel::Flash, "Flash started ATA DOWNLOAD UCODE - mode:0x%02X", *mode);
        known = SendAtaDownload(drive, *mode, image, chunk, result);
    } else {
        const bool activatesItself = *mode == kOffsetsSaveActivateMode;
        const std::optional<std::string> before = ReportedRevision(drive);
        Common::LogWithLevel(Common::LogLevel::Flash, "Flash started SCSI WRITE BUFFER - mode:0x%02X", *mode);
        std::uint32_t taken = 0;
        known = SendWriteBufferDownload(drive, kScsiModes, *mode, image, chunk, 0, result,
                                        [&taken](const SysMod::SCSIWriteBuffer& sent) { taken = sent.PieceOffset(); });
        // A refused piece may come after the drive took a whole image from
        // the ones before it (a file longer than its image).
        if (known && !result.IsSuccess())
            ReportRevisionAfterFailure(drive, "drive", before, taken, static_cast<std::uint32_t>(image.size()), result);
        else if (known && activatesItself)
            RequireActivation(drive, before, result);
    }
    FinishDownload(drive, known, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashPhysicalDriveFilter);
}

Core::FilterReturn WriteFlashPhysicalDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return FilterControllerStatus().Apply(device);
}

} // namespace Operations
