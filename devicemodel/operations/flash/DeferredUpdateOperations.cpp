#include "devicemodel/operations/flash/DeferredUpdateOperations.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/DownloadArgumentNames.h"
#include "devicemodel/operations/flash/DriveDownloadArguments.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/IndexedControllerCommand.h"
#include "devicemodel/operations/flash/OwningArrayController.h"
#include "devicemodel/operations/flash/ReplyBuffer.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Operations {

namespace {

namespace Arg = DownloadArgument;
namespace SysMod = Interface::SysMod;

constexpr std::uint8_t kInquiryVersionSpc4 = 6;
constexpr std::uint16_t kResetPause = 10000;
constexpr std::uint16_t kSettlePause = 2000;
constexpr std::uint8_t kQueueForReboot = 2;
constexpr std::size_t kLogPiece = 2046;

bool IsSata(const std::string& interface)
{
    return interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD";
}

bool IsSas(const std::string& interface)
{
    return interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD";
}

std::uint16_t DriveNumber(const Core::Device& drive)
{
    short number = 0;
    return static_cast<std::uint16_t>(Common::ParseInt16(drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER"), number));
}

// The controller's health, then whether its drive formats include the
// drive's interface. A drive without an array controller above is not one
// the package can reach.
Core::FilterReturn ControllerAndFormat(const Common::shared_ptr<Core::Device>& device)
{
    const auto controller = OwningArrayController(device);
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (!controller || !controller->HasAttribute("ATTR_NAME_DDFF_VERSION")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE");
        return answer;
    }
    const std::string version = controller->GetValueFor("ATTR_NAME_DDFF_VERSION");
    const std::string interface = device->GetValueFor("ATTR_NAME_INTERFACE");
    const bool supported = version == "ATTR_VALUE_DDFF_VERSION_SAS_ONLY"        ? IsSas(interface)
                           : version == "ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA" ? IsSas(interface) || IsSata(interface)
                                                                                 : true;
    if (!supported)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF");
    return answer;
}

std::string ValueOr(const Core::DevicePtr& device, const char* name, const char* fallback)
{
    return device && device->HasAttribute(name) ? device->GetValueFor(name) : std::string(fallback);
}

// A drive that the controller shows to the host directly, or soon will.
bool InHbaMode(const Common::shared_ptr<Core::Device>& drive)
{
    const std::string type = drive->GetValueFor("ATTR_NAME_DRIVE_TYPE");
    const auto controller = OwningArrayController(drive);
    Core::DevicePtr port;
    if (const Core::DeviceAssociationPtr link = drive->GetAssociation("ASSOCIATION_PORT_DEVICE"))
        if (link->DevicesBegin() != link->DevicesEnd())
            port = *link->DevicesBegin();
    const std::string portMode = ValueOr(port, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_UNKNOWN");
    const std::string pendingPortMode =
        ValueOr(port, "ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN");
    const Core::DevicePtr owner = controller;
    return type == "ATTR_VALUE_DRIVE_TYPE_4KN" || type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE" ||
           type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING" ||
           ValueOr(owner, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN") ==
               "ATTR_VALUE_CONTROLLER_MODE_HBA" ||
           ValueOr(owner, "ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN") ==
               "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA" ||
           portMode == "ATTR_VALUE_PORT_MODE_HBA" || pendingPortMode == "ATTR_VALUE_PENDING_PORT_MODE_HBA" ||
           (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" &&
            (portMode == "ATTR_VALUE_PORT_MODE_MIXED" || pendingPortMode == "ATTR_VALUE_PENDING_PORT_MODE_MIXED"));
}

// The ACTIVATE_MICROCODE class of a drive that reports SPC-4, or nothing.
std::optional<std::uint8_t> ActivationClass(const Core::DevicePtr& device)
{
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return std::nullopt;
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    std::uint8_t inquiry[96] = {};
    SysMod::ReportStandardInquiry standard(inquiry);
    if (!SysMod::ExecuteScsiAndReportFailure(standard, device, scratch) || !scratch.IsSuccess() ||
        inquiry[2] != kInquiryVersionSpc4)
        return std::nullopt;
    if (!device->HasAttribute("ATTR_NAME_INTERFACE"))
        return 0xFF;  // none: the full reset
    if (IsSata(device->GetValueFor("ATTR_NAME_INTERFACE")))
        return 1;
    std::uint8_t page[64] = {};
    SysMod::VPDPage86 extended(page);
    if (!SysMod::ExecuteScsiAndReportFailure(extended, device, scratch) || !scratch.IsSuccess())
        return 0xFF;
    return static_cast<std::uint8_t>(page[4] >> 6);
}

Common::shared_ptr<Core::Capability> BufferParameters(const char* sizeMinimum)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(NumericParameter(Arg::kAddress, "", "", nullptr, false, false));
    root->AddSubCapability(NumericParameter(Arg::kSize, sizeMinimum, "", nullptr, false, false));
    return root;
}

} // namespace

void PhysicalDriveWriteDeferredUpdate::PhysicalDriveQuarl::AddInstructions(const std::uint8_t* image,
                                                                           std::uint32_t imageSize, std::uint32_t mode,
                                                                           std::uint8_t force,
                                                                           std::uint32_t transferSize)
{
    Quarl::AddInstructions(image, imageSize, mode, force, transferSize);
    if (mode == 5 || mode == 7) {
        const std::optional<std::uint8_t> activation = ActivationClass(Device());
        if (activation && *activation != 1) {
            if (*activation != 2)
                AddInstruction(std::make_unique<CtrlSleepInstruction>(kResetPause));
            AddInstruction(std::make_unique<CtrlBusDeviceResetInstruction>());
        }
    }
    AddInstruction(std::make_unique<CtrlSleepInstruction>(kSettlePause));
    AddInstruction(std::make_unique<StartStopUnitInstruction>());
    AddInstruction(std::make_unique<TestUnitReadyInstruction>());
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveQuarl::DriveModel()
{
    return Device() ? Device()->GetValueFor("ATTR_NAME_DRIVE_MODEL") : std::string();
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveQuarl::FirmwareRevision()
{
    const std::string revision = Device() ? Common::Trim(Device()->GetValueFor("ATTR_NAME_FIRMWARE_REVISION")) : "";
    return revision.substr(0, 4);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveQuarl::SerialNumber()
{
    return Device() ? Device()->GetValueFor("ATTR_NAME_SERIAL_NUMBER") : std::string();
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveQuarl::InterfaceCode()
{
    const std::string interface = Device() ? Device()->GetValueFor("ATTR_NAME_INTERFACE") : std::string();
    return IsSata(interface) ? "0102" : IsSas(interface) ? "0101" : "";
}

std::uint32_t PhysicalDriveWriteDeferredUpdate::SegmentParameter(std::uint16_t driveNumber, std::uint32_t count,
                                                                 std::uint32_t number)
{
    return static_cast<std::uint32_t>(driveNumber & 0xFF) << 24 | (count & 0xFF) << 16 | (number & 0xFF) << 8;
}

Common::shared_ptr<Core::Capability> PhysicalDriveWriteDeferredUpdate::GetCapability(Core::DevicePtr)
{
    const Core::AttributeValue transfer(static_cast<unsigned int>(kDefaultTransferSize));
    const Core::AttributeValue mode(static_cast<unsigned char>(kDefaultDownloadMode));
    Common::shared_ptr<Core::Capability> root = BufferParameters("1");
    root->AddSubCapability(NumericParameter(Arg::kTransferSize, "", "131072", &transfer, true, true));
    root->AddSubCapability(NumericParameter(Arg::kMode, "", "255", &mode, true, true));
    return root;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const auto image = HeldImage(*this, std::numeric_limits<std::uint32_t>::max(), result);
    std::optional<std::uint32_t> transfer;
    std::optional<std::uint8_t> mode;
    if (image) {
        transfer = TransferSizeArgument(*this, result);
        if (transfer)
            mode = ByteArgument(*this, Arg::kMode, kDefaultDownloadMode, result);
    }
    if (mode) {
        PhysicalDriveQuarl package;
        package.Build(drive.GetSharedThis(), image->data(), static_cast<std::uint32_t>(image->size()), *mode, 0,
                      *transfer);
        if ((package.GetSize() + kSegmentSize - 1) / kSegmentSize > kMaxSegments) {
            Core::SetArgumentStatus(Arg::kInvalid, Arg::kSize, result);
        } else {
            std::string dump;
            package.GetDump(dump);
            Common::LogWithLevel(Common::LogLevel::Flash, "Flash Started Quarl Deferred");
            result = SendPackage(drive, package);
            if (!result.IsSuccess())
                for (std::size_t at = 0; at < dump.size(); at += kLogPiece)
                    Common::LogWithLevel(Common::LogLevel::VerboseFileMask, "\n%s",
                                         dump.substr(at, kLogPiece).c_str());
            else
                result = QueueUpdate(drive);
        }
    }
    Common::LogWithLevel(Common::LogLevel::Flash, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::SendPackage(Core::Device& drive, const Quarl& package)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint16_t number = DriveNumber(drive);
    const std::uint32_t size = package.GetSize();
    const std::uint32_t padded = (size + 511) / 512 * 512;
    const std::uint32_t segments = (size + kSegmentSize - 1) / kSegmentSize;
    Common::LogWithLevel(Common::LogLevel::VerboseFileMask, "size:%d padded:%d chunksize:%d chunks:%d\n",
                         static_cast<int>(size), static_cast<int>(padded), static_cast<int>(kSegmentSize),
                         static_cast<int>(segments));
    const auto controller = OwningArrayController(drive.GetSharedThis());
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    std::vector<std::uint8_t> segment(kSegmentSize);
    for (std::uint32_t i = 1; i <= segments && result.IsSuccess(); ++i) {
        const std::uint32_t start = (i - 1) * kSegmentSize;
        const std::uint32_t length = std::min(kSegmentSize, size - start);
        std::fill(segment.begin(), segment.end(), 0);
        std::memcpy(segment.data(), package.GetBuffer() + start, length);
        IndexedSetCommand<SysMod::WriteDeferredUpdateTrait> write(SegmentParameter(number, segments, i),
                                                                  static_cast<std::uint8_t>(number >> 8), segment);
        const bool sent = SysMod::ExecuteBmicAndReportFailure(write, *controller, result);
        Common::LogWithLevel(Common::LogLevel::VerboseFileMask,
                             sent ? "Quarl segment %d/%d transferred" : "Quarl segment %d/%d transfer FAILED",
                             static_cast<int>(i), static_cast<int>(segments));
    }
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::QueueUpdate(Core::Device& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Common::LogWithLevel(Common::LogLevel::Flash, "Queuing update on next reboot");
    const auto controller = OwningArrayController(drive.GetSharedThis());
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::uint16_t number = DriveNumber(drive);
    const std::uint8_t value[4] = {kQueueForReboot, 0, 0, 0};
    IndexedSetCommand<SysMod::SetDeferredUpdateStatusTrait> queue(SysMod::PhysicalDriveTarget(number),
                                                                  SysMod::PhysicalDriveTargetExtension(number), value);
    SysMod::ExecuteBmicAndReportFailure(queue, *controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> PhysicalDriveWriteDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new PhysicalDriveWriteDeferredUpdateFilter);
}

Core::FilterReturn PhysicalDriveWriteDeferredUpdateFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ControllerAndFormat(device);
    if (!answer.IsAvailable())
        return answer;
    if (!device->HasAttribute("ATTR_NAME_DRIVE_TYPE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE");
    else if (InHbaMode(device))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA");
    return answer;
}

Common::shared_ptr<Core::Capability> SenseDeferredUpdate::GetCapability(Core::DevicePtr)
{
    return BufferParameters("");
}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(Arg::kAddress))
        Core::SetArgumentStatus(Arg::kMissing, Arg::kAddress, result);
    if (!HasArgument(Arg::kSize))
        Core::SetArgumentStatus(Arg::kMissing, Arg::kSize, result);
    if (!result.IsSuccess())
        return result;
    if (Common::DecimalTextToInt(GetArgument(Arg::kSize)) != static_cast<int>(Quarl::kStatusRecordSize)) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kSize, result);
        return result;
    }
    // The record is written whole, so the holder must be exactly its size.
    const ReplyBuffer* holder = GetArgumentValue(Arg::kAddress).HeldPointer<ReplyBuffer>();
    if (holder == nullptr || holder->bytes == nullptr || holder->length != Quarl::kStatusRecordSize) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kAddress, result);
        return result;
    }
    const auto controller = OwningArrayController(drive.GetSharedThis());
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::uint16_t number = DriveNumber(drive);
    IndexedSenseCommand<SysMod::SenseDeferredUpdateStatusTrait> sense(
        SysMod::PhysicalDriveTarget(number), SysMod::PhysicalDriveTargetExtension(number), Quarl::kStatusRecordSize);
    if (SysMod::ExecuteBmicAndReportFailure(sense, *controller, result) && result.IsSuccess() &&
        sense.Data().Size() >= Quarl::kStatusRecordSize)
        std::memcpy(holder->bytes, sense.Data().Bytes(), Quarl::kStatusRecordSize);
    return result;
}

Common::shared_ptr<Core::Filter> SenseDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SenseDeferredUpdateFilter);
}

Core::FilterReturn SenseDeferredUpdateFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ControllerAndFormat(device);
}

} // namespace Operations
