#include "devicemodel/operations/flash/SEPFlashThreadable.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/SasDeviceStatus.h"
#include "devicemodel/operations/flash/DriveDownload.h"
#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"
#include "devicemodel/operations/flash/SEPDownloadStatus.h"
#include "devicemodel/operations/flash/SEPFlashProductRules.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <cstdio>
#include <optional>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kWorkerSuccess = "ATTR_VALUE_STATUS_SUCCESS";
constexpr const char* kWorkerFlashError = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
constexpr const char* kWorkerAdditional = "ATTR_NAME_ADDITIONAL_STATUS";
constexpr std::uint32_t kWorkerNotRediscovered = 0x80000000u;
constexpr std::uint32_t kWorkerChunk = 4096;
constexpr std::size_t kWorkerWwidBytes = 8;
constexpr std::uint64_t kWorkerMaxPaths = 8;
constexpr float kWorkerAddressShiftVersion = 1.42f;
// Bytes 20 to 35 of the drive model field hold an enclosure's product id.
constexpr std::size_t kWorkerProductIdOffset = 20;
constexpr std::size_t kWorkerProductIdLength = 16;

void LogWorkerStep(const char* text, const std::string& location)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "%s%s", text, location.c_str());
}

bool IsWorkerFlashError(const Core::OperationReturn& result)
{
    return result.HasAttributeWithValue("ATTR_NAME_STATUS", kWorkerFlashError);
}

std::string KeptWorkerPort(const std::string& port)
{
    return port == "  " || port == "??" ? std::string() : port;
}

std::uint8_t KeptWorkerBox(std::uint64_t box)
{
    return box == 0 || box == 0xFF ? 0 : static_cast<std::uint8_t>(box);
}

std::string WorkerSasAddress(std::span<const std::uint8_t> status)
{
    const auto wwid = Structures::FieldBytes(kDriveStatusAnswer, "bWWID", status);
    std::uint8_t zeros[kWorkerWwidBytes] = {};
    const std::uint8_t* bytes = wwid && wwid->size() >= kWorkerWwidBytes ? wwid->data() : zeros;
    return Common::ToUpper(BytesToHexText(bytes, kWorkerWwidBytes, ""));
}

// The active path's port and box, when the path is present.
bool WorkerActivePath(std::span<const std::uint8_t> status, std::string& port, std::uint8_t& box)
{
    const std::uint64_t path = FieldValue(kDriveStatusAnswer, "bActivePathNumber", status);
    const std::uint64_t present = FieldValue(kDriveStatusAnswer, "bRedundantPathPresentMap", status);
    if (path >= kWorkerMaxPaths || ((present >> path) & 1) == 0)
        return false;
    const std::string number = std::to_string(path + 1);
    port = FieldText(kDriveStatusAnswer, "sMultiPathPort" + number, status, 2);
    box = static_cast<std::uint8_t>(FieldValue(kDriveStatusAnswer, "bMultiPathBox" + number, status));
    return true;
}

// The last byte of a 16-digit address plus 8, wrapping within the byte.
std::string ShiftAddressLastByte(const std::string& address)
{
    if (address.size() != 2 * kWorkerWwidBytes)
        return address;
    std::uint32_t last = 0;
    Common::ParseHex32(address.substr(address.size() - 2), last);
    char shifted[3];
    std::snprintf(shifted, sizeof shifted, "%02X", (last + 8) & 0xFF);
    return address.substr(0, address.size() - 2) + shifted;
}

} // namespace

SEPFlashThreadable::SEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey,
                                       const std::uint8_t* image, std::int32_t imageSize,
                                       bool behindArrayController)
    : result_(kWorkerSuccess), sep_(sep), productKey_(productKey), image_(image), imageSize_(imageSize),
      behindArrayController_(behindArrayController)
{
}

void SEPFlashThreadable::operator()()
{
    Flash();
}

void SEPFlashThreadable::PauseBackgroundActivity()
{
    if (behindArrayController_)
        return;
    if (auto* csmi = dynamic_cast<SysMod::CSMIDevice*>(dynamic_cast<Schema::SEP*>(sep_.get()))) {
        SysMod::CSMIPauseResumeActivity pause(1);
        pause.Send(csmi);
    }
}

void SEPFlashThreadable::ResumeBackgroundActivity()
{
    if (behindArrayController_)
        return;
    if (auto* csmi = dynamic_cast<SysMod::CSMIDevice*>(dynamic_cast<Schema::SEP*>(sep_.get()))) {
        SysMod::CSMIPauseResumeActivity resume(0);
        resume.Send(csmi);
    }
}

void SEPFlashThreadable::PublishUniqueId()
{
    const std::string id = sep_->GetValueFor("ATTR_NAME_UNIQUE_ID");
    if (!id.empty())
        result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
}

void SEPFlashThreadable::Download(std::uint32_t mode, std::uint32_t chunkSize,
                                  const std::optional<std::string>& before)
{
    SysMod::FlashSESFirmware download(mode, image_, static_cast<std::uint32_t>(imageSize_), chunkSize, 0);
    PauseBackgroundActivity();
    Common::LogWithLevel(Common::LogLevel::Flash, "Flash started");
    SysMod::ExecuteScsiAndReportFailure(download, sep_, result_);
    ResumeBackgroundActivity();
    ReportSEPAfterFailedDownload(*sep_, before, download.PieceOffset(), static_cast<std::uint32_t>(imageSize_),
                                 result_);
    Common::LogWithLevel(Common::LogLevel::Flash, result_.IsSuccess() ? "Flash succeeded" : "Flash failed");
    PublishUniqueId();
}

void Mode7SEPFlashThreadable::Flash()
{
    // Every piece is answered GOOD, also of an image cut short: the revision
    // shows whether the processor switched to the new image, and its
    // download status whether it still waits for more of it.
    const std::optional<std::string> before = ReportedRevision(*sep_);
    Download(kSEPFlashModeOffsets, kWorkerChunk, before);
    RequireActivation(*sep_, before, result_);
    RequireWholeSEPDownload(*sep_, result_);
    if (!result_.IsSuccess())
        PublishUniqueId();
}

ModeESEPFlashThreadable::ModeESEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey,
                                                 const std::uint8_t* image, std::int32_t imageSize,
                                                 std::int32_t chunkSize, bool behindArrayController)
    : SEPFlashThreadable(sep, productKey, image, imageSize, behindArrayController), chunkSize_(chunkSize)
{
}

void ModeESEPFlashThreadable::Flash()
{
    // The processor keeps the image for later, so no revision changes: only
    // its download status tells a kept image from a cut one.
    Download(kSEPFlashModeDeferred, static_cast<std::uint32_t>(chunkSize_), ReportedRevision(*sep_));
    RequireWholeSEPDownload(*sep_, result_);
    if (!result_.IsSuccess())
        PublishUniqueId();
}

ModeEFSEPFlashThreadable::ModeEFSEPFlashThreadable(const Core::DevicePtr& sep, const std::string& productKey,
                                                   const std::uint8_t* image, std::int32_t imageSize,
                                                   bool behindArrayController)
    : SEPFlashThreadable(sep, productKey, image, imageSize, behindArrayController),
      sepObject_(dynamic_cast<Schema::SEP*>(sep.get()))
{
    const Core::DevicePtr owner = sep->HasParent() ? GetOwningControllerOrHba(sep->GetParent()) : Core::DevicePtr();
    if (!behindArrayController) {
        sasAddress_ = sep->GetValueFor("ATTR_NAME_WWID");
        port_ = sep->GetValueFor("ATTR_NAME_PORT");
        box_ = Common::StringToUInt8(sep->GetValueFor("ATTR_NAME_BOX"));
        alternatePort_ = port_;
        alternateBox_ = box_;
        double version = 0;
        Common::StringToDouble(sep->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), version);
        firmwareVersion_ = static_cast<float>(version);
        return;
    }
    // A failed identify leaves the status zeroed: the worker is still used,
    // with an address of zeros and no place.
    Schema::PhysicalDriveStatusBuffer status;
    if (sepObject_ != nullptr && owner)
        Schema::IdentifyPhysicalDrive(owner, dynamic_cast<SysMod::BMICDevice*>(owner.get()),
                                      Schema::GetScsiDeviceNumber(*sepObject_), status);
    const std::span<const std::uint8_t> answer = status.ByteSpan();
    sasAddress_ = WorkerSasAddress(answer);
    port_ = KeptWorkerPort(FieldText(kDriveStatusAnswer, "sPhysicalPort", answer, 2));
    box_ = KeptWorkerBox(FieldValue(kDriveStatusAnswer, "bPhysicalBox", answer));
    const Core::DevicePtr controller = FindArrayControllerBelow(owner);
    std::string pathPort;
    std::uint8_t pathBox = 0;
    if (!port_.empty() && box_ != 0 && controller &&
        controller->HasAttributeWithValue("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE") &&
        WorkerActivePath(answer, pathPort, pathBox)) {
        alternatePort_ = KeptWorkerPort(pathPort);
        alternateBox_ = KeptWorkerBox(pathBox);
    }
    if (IsAddressShiftSEPProduct(productKey_)) {
        double version = 0;
        Common::StringToDouble(FieldText(kDriveStatusAnswer, "sDriveFirmwareRevision", answer, 8), version);
        firmwareVersion_ = static_cast<float>(version);
    }
}

std::string ModeEFSEPFlashThreadable::GetLocation() const
{
    const std::string& port = port_.empty() ? alternatePort_ : port_;
    const unsigned box = box_ != 0 ? box_ : alternateBox_;
    return port + ":" + std::to_string(box);
}

bool ModeEFSEPFlashThreadable::CanContinue() const
{
    return result_.IsSuccess() || IsWorkerFlashError(result_);
}

void ModeEFSEPFlashThreadable::operator()()
{
    PauseBackgroundActivity();
    Flash();
}

void ModeEFSEPFlashThreadable::Flash()
{
    const std::uint32_t mode =
        IsBinaryImageSEPProduct(productKey_) ? kSEPFlashModeDeferred : (SysMod::FlashSESFirmware::kTextImage | 0x0E);
    SysMod::FlashSESFirmware download(mode, image_, static_cast<std::uint32_t>(imageSize_), kWorkerChunk, 0);
    const std::string location = GetLocation();
    const std::optional<std::string> before = ReportedRevision(*sep_);
    LogWorkerStep("Flash started (Mode E) : SEP at ", location);
    SysMod::ExecuteScsiAndReportFailure(download, sep_, result_);
    ReportSEPAfterFailedDownload(*sep_, before, download.PieceOffset(), static_cast<std::uint32_t>(imageSize_),
                                 result_);
    // An image the processor holds as unfinished is never activated.
    RequireWholeSEPDownload(*sep_, result_);
    LogWorkerStep("Flash finished (Mode E) : SEP at ", location);
    if (IsWorkerFlashError(result_)) {
        result_.SetAttribute(Core::NamedAttribute(kWorkerAdditional, std::to_string(download.GetSenseInformation())));
        Common::LogWithLevel(Common::LogLevel::Flash, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    }
    if (result_.IsSuccess()) {
        LogWorkerStep("Flash succeeded (Mode E) : SEP at ", location);
    } else {
        PublishUniqueId();
        LogWorkerStep("Flash failed (Mode E) : SEP at ", location);
    }
}

void ModeEFSEPFlashThreadable::Reset()
{
    if (!CanContinue())
        return;
    Core::OperationReturn reset(kWorkerSuccess);
    SysMod::FlashSESFirmware activate(0x0F, nullptr, 0, kWorkerChunk, 0);
    const std::string location = GetLocation();
    LogWorkerStep("Resetting SEP (Mode F) : SEP at ", location);
    SysMod::ExecuteScsiAndReportFailure(activate, sep_, reset);
    // After a refused download the download's detail is what matters.
    if (result_.IsSuccess()) {
        result_ = reset;
        PublishUniqueId();
    }
    LogWorkerStep(reset.IsSuccess() ? "Reset succeeded (Mode F) : SEP at " : "Reset failed (Mode F) : SEP at ", location);
}

ModeEFSEPFlashThreadable::Identity ModeEFSEPFlashThreadable::Stored() const
{
    Identity stored;
    stored.sasAddress = sasAddress_;
    stored.port = port_;
    stored.box = box_;
    stored.alternatePort = alternatePort_;
    stored.alternateBox = alternateBox_;
    return stored;
}

bool ModeEFSEPFlashThreadable::IsSameSEP(const std::string& productKey, const Identity& stored, float firmwareVersion,
                                         const Identity& found)
{
    if (found.sasAddress == stored.sasAddress)
        return true;
    if (IsAddressChangingSEPProduct(productKey) && found.productId == productKey)
        return true;
    if (IsAddressShiftSEPProduct(productKey)) {
        if (firmwareVersion > 0 && firmwareVersion <= kWorkerAddressShiftVersion &&
            ShiftAddressLastByte(stored.sasAddress) == found.sasAddress)
            return true;
        if (firmwareVersion > kWorkerAddressShiftVersion && ShiftAddressLastByte(found.sasAddress) == stored.sasAddress)
            return true;
    }
    const bool foundPlaced = found.box >= 1 && found.box <= 254 && !found.port.empty() && found.port != "  " &&
                             found.port != "??";
    if (found.productId != productKey || stored.port.empty() || stored.box == 0 || !foundPlaced)
        return false;
    if (!stored.alternatePort.empty() && stored.alternateBox != 0)
        return found.activePathPresent && found.activePathPort == stored.alternatePort &&
               found.activePathBox == stored.alternateBox;
    return found.port == stored.port && found.box == stored.box;
}

void ModeEFSEPFlashThreadable::Rediscover()
{
    if (!CanContinue() || !behindArrayController_)
        return;
    Common::LogWithLevel(Common::LogLevel::Flash, "Discovering SEP after reset");
    const Core::DevicePtr owner = sep_->HasParent() ? GetOwningControllerOrHba(sep_->GetParent()) : Core::DevicePtr();
    auto* scsi = dynamic_cast<SysMod::ConcreteSCSIDevice*>(owner.get());
    auto* bmic = dynamic_cast<SysMod::BMICDevice*>(owner.get());
    bool found = false;
    if (scsi != nullptr && bmic != nullptr) {
        // Read afresh: the cached list is the one from before the reset.
        SysMod::AttachedDeviceLists attached;
        SysMod::DiscoverUnmaskedPhysicalDevices(scsi->GetScsiAddress(), attached);
        const Identity stored = Stored();
        for (const std::string& address : attached[SysMod::kDeviceKindSep]) {
            Schema::SEP candidate(address);
            Schema::PhysicalDriveStatusBuffer status;
            if (!Schema::IdentifyPhysicalDrive(owner, bmic, Schema::GetScsiDeviceNumber(candidate), status).IsSuccess())
                break;
            const std::span<const std::uint8_t> answer = status.ByteSpan();
            Identity identity;
            identity.sasAddress = WorkerSasAddress(answer);
            identity.productId = DriveModelPart(answer, kWorkerProductIdOffset, kWorkerProductIdLength);
            identity.port = FieldText(kDriveStatusAnswer, "sPhysicalPort", answer, 2);
            identity.box = static_cast<std::uint8_t>(FieldValue(kDriveStatusAnswer, "bPhysicalBox", answer));
            identity.activePathPresent = WorkerActivePath(answer, identity.activePathPort, identity.activePathBox);
            if (IsSameSEP(productKey_, stored, firmwareVersion_, identity)) {
                found = true;
                break;
            }
        }
    }
    if (found) {
        Common::LogWithLevel(Common::LogLevel::Flash, "Discovery succeeded");
        return;
    }
    if (result_.IsSuccess()) {
        result_.SetAttribute(Core::NamedAttribute(kWorkerAdditional, std::to_string(kWorkerNotRediscovered)));
        result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", kWorkerFlashError));
    } else {
        const auto detail = static_cast<std::uint32_t>(
            Common::StringToUInt64(result_.GetValueFor(kWorkerAdditional)) | kWorkerNotRediscovered);
        result_.SetAttribute(Core::NamedAttribute(kWorkerAdditional, std::to_string(detail)));
    }
    Common::LogWithLevel(Common::LogLevel::Flash, "Discovery failed");
}

} // namespace Operations
