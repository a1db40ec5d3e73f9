#include "devicemodel/operations/flash/WriteFlashSESFirmware.h"

#include "common/Log.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/BoundedDecimalArgument.h"
#include "devicemodel/operations/flash/DriveDownload.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"
#include "devicemodel/operations/flash/SEPDownloadStatus.h"
#include "devicemodel/operations/flash/SEPFlashFilterSteps.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSesMode = "ATTR_NAME_SCSI_WRITE_BUFFER_MODE";
constexpr const char* kSesBufferId = "ATTR_NAME_SCSI_WRITE_BUFFER_ID";
constexpr const char* kSesTransferSize = "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE";
constexpr const char* kSesAddress = "ATTR_NAME_BUFFER_ADDRESS";
constexpr const char* kSesSize = "ATTR_NAME_BUFFER_SIZE";
constexpr const char* kSesMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";
constexpr const char* kSesInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";
constexpr const char* kSesFlashError = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
constexpr std::uint32_t kSesDefaultChunk = 4096;
constexpr std::uint32_t kSesActivate = 15;

Common::shared_ptr<Core::Capability> SesNumericParameter(const char* name, const char* maximum)
{
    Common::shared_ptr<Core::Capability> parameter(new Core::CapabilityClass(
        name, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
        "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    if (maximum != nullptr)
        parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", maximum));
    return parameter;
}

void AddSesInstance(const Common::shared_ptr<Core::Capability>& parameter, const Core::AttributeValue& value,
                 bool isDefault, bool isCurrent)
{
    parameter->AddSubCapability(
        Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent)));
}

// The argument's value when present, else `absent`; false (and the result
// names the argument as invalid) when it does not fit.
bool SesNumber(const Core::DeviceOperation& operation, const char* name, std::uint64_t maximum, std::uint64_t absent,
               std::uint64_t& number, Core::OperationReturn& result)
{
    number = absent;
    if (!operation.HasArgument(name))
        return true;
    const auto value = ParseBoundedDecimal(operation.GetArgument(name), maximum);
    if (!value) {
        Core::SetArgumentStatus(kSesInvalid, name, result);
        return false;
    }
    number = *value;
    return true;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteFlashSESFirmware::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const auto address = SesNumericParameter(kSesAddress, nullptr);
    AddSesInstance(address, "", false, false);
    const auto size = SesNumericParameter(kSesSize, nullptr);
    AddSesInstance(size, "", false, false);
    const auto mode = SesNumericParameter(kSesMode, "255");
    AddSesInstance(mode, static_cast<unsigned char>(0), false, false);
    const auto bufferId = SesNumericParameter(kSesBufferId, "255");
    AddSesInstance(bufferId, static_cast<unsigned char>(0), true, true);
    const auto transfer = SesNumericParameter(kSesTransferSize, "4294967295");
    AddSesInstance(transfer, kSesDefaultChunk, true, false);
    for (const auto& parameter : {address, size, mode, bufferId, transfer})
        root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP& sep)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(sep.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kSesMode))
        Core::SetArgumentStatus(kSesMissing, kSesMode, result);
    // An absent mode reads as 0, so the image is asked for too.
    const bool activationOnly = HasArgument(kSesMode) && ParseBoundedDecimal(GetArgument(kSesMode), 255) == kSesActivate;
    if (!activationOnly) {
        if (!HasArgument(kSesAddress))
            Core::SetArgumentStatus(kSesMissing, kSesAddress, result);
        if (!HasArgument(kSesSize))
            Core::SetArgumentStatus(kSesMissing, kSesSize, result);
    }
    if (!result.IsSuccess())
        return result;

    // Plain numbers rather than optionals: GCC 12 took an optional tested
    // here for one that might be read unset below (-Wmaybe-uninitialized).
    std::uint64_t mode = 0;
    std::uint64_t bufferId = 0;
    std::uint64_t chunk = 0;
    if (SesNumber(*this, kSesMode, 255, 0, mode, result) && SesNumber(*this, kSesBufferId, 255, 0, bufferId, result) &&
        SesNumber(*this, kSesTransferSize, 0xFFFFFFFFu, kSesDefaultChunk, chunk, result) && chunk == 0)
        Core::SetArgumentStatus(kSesInvalid, kSesTransferSize, result);
    if (!result.IsSuccess())
        return result;
    std::span<const std::uint8_t> image;
    if (!activationOnly) {
        const auto held = HeldImage(*this, kMaxImageLength, result);
        if (!held)
            return result;
        image = *held;
    }

    const auto chunkSize = static_cast<std::uint32_t>(chunk);
    const auto id = static_cast<std::uint8_t>(bufferId);
    const auto length = static_cast<std::uint32_t>(image.size());
    Common::LogWithLevel(Common::LogLevel::Flash, "Flash started SCSI WRITE BUFFER - mode:0x%02X,ts:%d",
                         static_cast<unsigned>(mode), static_cast<int>(chunkSize));
    switch (mode) {
    case 1:
    case 5:
    case 7:
    case 14: {
        // The offset modes are answered GOOD piece by piece: the revision
        // shows whether one that activates by itself switched, and the
        // download status whether the SEP holds the whole image.
        const bool activatesItself = mode == 1 || mode == 7;
        const std::optional<std::string> before = ReportedRevision(sep);
        SysMod::FlashSESFirmware download(static_cast<std::uint32_t>(mode), image.data(), length, chunkSize, id);
        SysMod::ExecuteScsiAndReportFailure(download, sep, result);
        // A refused piece may come after the SEP took a whole image from the
        // ones before it (a file longer than its image).
        if (!result.IsSuccess()) {
            ReportSEPAfterFailedDownload(sep, before, download.PieceOffset(), length, result);
            break;
        }
        if (activatesItself)
            RequireActivation(sep, before, result);
        RequireWholeSEPDownload(sep, result);
        break;
    }
    case kSesActivate: {
        SysMod::FlashSESFirmware activate(kSesActivate, nullptr, 0, 0, 0);
        SysMod::ExecuteScsiAndReportFailure(activate, sep, result);
        break;
    }
    case kCombinedMode: {
        const std::optional<std::string> before = ReportedRevision(sep);
        SysMod::FlashSESFirmware download(14, image.data(), length, chunkSize, id);
        SysMod::ExecuteScsiAndReportFailure(download, sep, result);
        if (result.HasAttributeWithValue("ATTR_NAME_STATUS", kSesFlashError)) {
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ADDITIONAL_STATUS",
                                                     std::to_string(download.GetSenseInformation())));
            Common::LogWithLevel(Common::LogLevel::Flash, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        }
        if (!result.IsSuccess()) {
            ReportSEPAfterFailedDownload(sep, before, download.PieceOffset(), length, result);
            break;
        }
        // An unfinished image is not activated: the activation would run
        // whatever the SEP kept before.
        RequireWholeSEPDownload(sep, result);
        if (result.IsSuccess()) {
            SysMod::FlashSESFirmware activate(kSesActivate, nullptr, 0, 0, 0);
            SysMod::ExecuteScsiAndReportFailure(activate, sep, result);
        }
        break;
    }
    default:
        result = Core::OperationReturn(kSesInvalid);
        break;
    }
    Common::LogWithLevel(Common::LogLevel::Flash, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", sep.GetValueFor("ATTR_NAME_UNIQUE_ID")));
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashSESFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSESFirmwareFilter);
}

Core::FilterReturn WriteFlashSESFirmwareFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const Core::DevicePtr owner = device ? GetOwningControllerOrHba(device) : Core::DevicePtr();
    if (IsHostBusAdapter(owner)) {
        if (!IsCsmiHostBusAdapter(owner))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        return answer;
    }
    // A SEP with no controller above it (one that failed, say) has no
    // firmware to check.
    if (!owner) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
        return answer;
    }
    answer = FilterControllerStatus().Apply(owner);
    if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP") &&
        !ArrayControllerMeetsFirmwareMinimum(owner, SEPFlashControllerMinimums()))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
    return answer;
}

} // namespace Operations
