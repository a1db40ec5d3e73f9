#include "devicemodel/operations/discovery/DiscoverTapeDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/BoxScan.h"
#include "devicemodel/operations/discovery/LogicalDriveScan.h"
#include "devicemodel/operations/discovery/MultiDomainPaths.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/TapeDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/DeviceAddress.h"

#include <span>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint64_t kUnknownPlace = 0xFF;
constexpr int k4KNativeRole = 7;

enum DeviceType : std::uint8_t { kDirectAccess = 0, kSequentialAccess = 1, kOptical = 5 };

// The cage's share of the device numbers on controllers that give every box
// a fixed range: 16 numbers from ((per bus / 16) * byte0 + byte1) * 16, each
// step kept in 8 bits as the controller computes it.
void SetFixedRange(PhysicalDriveMap& map, std::uint8_t drivesPerBus, const Schema::DriveCage& cage)
{
    auto base = static_cast<std::uint8_t>((drivesPerBus / 16) * cage.GetIdByte0());
    base = static_cast<std::uint8_t>(base + cage.GetIdByte1());
    base = static_cast<std::uint8_t>(base * 16);
    for (std::uint64_t drive = base; drive < std::uint64_t(base) + 16 && drive < map.GetLength() * 8; ++drive)
        map.SetDrive(drive);
}

std::string PlaceText(std::uint64_t value, const char* unknown)
{
    return value == kUnknownPlace ? std::string(unknown) : Common::UInt64ToString(value);
}

// The long connector name where the controller reports them, else the short
// port text.
std::string PortText(const Core::DevicePtr& controller, std::span<const std::uint8_t> status)
{
    std::string port;
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                                                        "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"))
        port = TrimmedFieldText(kDriveStatusAnswer, "bLongConnectorName", status);
    if (port.empty() || port == "  ")
        port = FieldText(kDriveStatusAnswer, "sPhysicalPort", status);
    return port == "??" ? std::string("ATTR_VALUE_PORT_UNKNOWN") : port;
}

// One-button disaster recovery: the maker's tape drives mark it in their
// INQUIRY data and show it switched on by answering as a CD-ROM.
const char* ObdrMode(std::span<const std::uint8_t> inquiry)
{
    const std::string vendor = FieldText(kSpecialInquiryAnswer, "standardInquiryResponse.sVendorID", inquiry);
    const std::string signature =
        FieldText(kSpecialInquiryAnswer, "standardInquiryResponse.bVendorSpecific2", inquiry, 3);
    if ((vendor != "BRINDLE " && vendor != "QS      ") || signature != "DR-")
        return "ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED";
    const auto info = Structures::FieldBytes(kSpecialInquiryAnswer, "standardInquiryResponse", inquiry);
    const bool cdrom = info && !info->empty() && ((*info)[0] & 0x1F) == kOptical;
    return cdrom ? "ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED" : "ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED";
}

void PublishTapeAttributes(Schema::TapeDrive& tape, const Core::DevicePtr& controller,
                           std::span<const std::uint8_t> status, std::span<const std::uint8_t> inquiry)
{
    SetValueUnlessEmpty(tape, "ATTR_NAME_PORT", PortText(controller, status));
    SetValueUnlessEmpty(tape, "ATTR_NAME_BOX",
                        PlaceText(FieldValue(kDriveStatusAnswer, "bPhysicalBox", status), "ATTR_VALUE_BOX_UNKNOWN"));
    SetValueUnlessEmpty(tape, "ATTR_NAME_BAY",
                        PlaceText(FieldValue(kDriveStatusAnswer, "bPhysicalBay", status), "ATTR_VALUE_BAY_UNKNOWN"));
    if (controller &&
        controller->HasAttributeWithValue("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE")) {
        const std::string bay = Common::UInt64ToString(FieldValue(kDriveStatusAnswer, "bPhysicalBay", status));
        tape.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", MultiDomainPathList(kDriveStatusAnswer, status, bay)));
    }
    static constexpr std::pair<const char*, const char*> kInquiryFields[] = {
        {"ATTR_NAME_PRODUCT_ID", "standardInquiryResponse.sProductID"},
        {"ATTR_NAME_VENDOR_ID", "standardInquiryResponse.sVendorID"},
        {"ATTR_NAME_REVISION_LEVEL", "standardInquiryResponse.sProductRevisionLevel"},
        {"ATTR_NAME_BRINDLE_PRODUCT_ID", "brindleInquiryResponse.sProductID"},
        {"ATTR_NAME_BRINDLE_VENDOR_ID", "brindleInquiryResponse.sVendorID"},
        {"ATTR_NAME_BRINDLE_REVISION_LEVEL", "brindleInquiryResponse.sProductRevisionLevel"},
        {"ATTR_NAME_SERIAL_NUMBER", "deviceInformationResponse.sSerialNumber"},
    };
    for (const auto& [name, field] : kInquiryFields)
        SetValueUnlessEmpty(tape, name, FieldText(kSpecialInquiryAnswer, field, inquiry));
    SetValueUnlessEmpty(tape, "ATTR_NAME_OBDR_MODE", ObdrMode(inquiry));
    SetValueUnlessEmpty(tape, "ATTR_NAME_STATUS",
                        tape.HasAttributeWithValue("ATTR_NAME_OBDR_MODE", "ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED")
                            ? "ATTR_VALUE_STATUS_OK_OBDR_MODE"
                            : "ATTR_VALUE_STATUS_OK");
    if (ReportedPathMap(kDriveStatusAnswer, status) != 0)
        SetValueUnlessEmpty(tape, "ATTR_NAME_MULTI_DOMAIN_STATUS",
                            FailedPathMap(kDriveStatusAnswer, status) != 0
                                ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                                : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
}

} // namespace

Core::FilterReturn DiscoverTapeDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Filter> DiscoverTapeDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverTapeDriveFilter);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller)
{
    return Discover(controller, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage)
{
    return Discover(cage, cage);
}

Core::OperationReturn DiscoverTapeDrive::Discover(Core::Device& parent, SysMod::BMICDevice& transport)
{
    Core::OperationReturn result;
    const Core::DevicePtr controller = Core::FindOwningController(parent.GetSharedThis());
    Schema::IdentifyControllerBuffer identify;
    if (!SenseIdentifyController(transport, result, identify))
        return result;

    PhysicalDriveMap cageMap(transport);
    auto* cage = dynamic_cast<Schema::DriveCage*>(&parent);
    const auto drivesPerBus =
        static_cast<std::uint8_t>(FieldValue(kIdentifyControllerAnswer, "bDrivesPerBus", identify.ByteSpan()));
    if (cage == nullptr) {
        const auto enclosures = FieldValue(kIdentifyControllerAnswer, "bEnclosureCount", identify.ByteSpan());
        ScanBoxes(transport, static_cast<std::uint8_t>(enclosures), cageMap);
    } else if (drivesPerBus == 0) {
        cageMap.OrWith(cage->GetDriveMap());
    } else {
        SetFixedRange(cageMap, drivesPerBus, *cage);
    }

    auto* scsi = dynamic_cast<SysMod::ConcreteSCSIDevice*>(controller.get());
    if (scsi == nullptr)
        return result;
    SysMod::AttachedDeviceMap attached(*scsi, GetReenumerateContext());
    const bool onController = dynamic_cast<Schema::ArrayController*>(&parent) != nullptr;
    for (auto it = attached.Begin(SysMod::kDeviceKindTapeDrive); it != attached.End(SysMod::kDeviceKindTapeDrive);
         ++it) {
        const std::string address = *it;
        const std::uint16_t number = SysMod::GetDeviceNumberFromAddress(address);
        const bool inCage = number < cageMap.GetLength() * 8 && cageMap.IsSet(number);
        if (onController == inCage)
            continue;

        SysMod::SensePhysicalDriveCommand<SysMod::PassThroughSpecialInquiryTrait, 0> inquiry(number);
        if (!inquiry.SendWithRetry(&transport))
            continue;
        const std::span<const std::uint8_t> inquiryBytes = inquiry.Data().ByteSpan();
        const auto type = static_cast<std::uint8_t>(
            FieldValue(kSpecialInquiryAnswer, "deviceInformationResponse.bDeviceType", inquiryBytes) & 0x7F);
        if (type != kDirectAccess && type != kSequentialAccess && type != kOptical)
            continue;

        Schema::PhysicalDriveStatusBuffer status;
        Schema::IdentifyPhysicalDrive(controller, &transport, number, status);
        if (type == kDirectAccess) {
            if (FieldValue(kDriveStatusAnswer, "wLogicalBlockSize", status.ByteSpan()) != 0)
                AddChildToParent(*this, parent,
                                 Core::DevicePtr(new Schema::PhysicalDrive4KN(address, number, k4KNativeRole)));
            continue;
        }
        // The tape drive is identified afresh, into a buffer of its own.
        Schema::PhysicalDriveStatusBuffer tapeStatus;
        Schema::IdentifyPhysicalDrive(controller, &transport, number, tapeStatus);
        auto* tape = new Schema::TapeDrive(address, number);
        Core::DevicePtr device(tape);
        PublishTapeAttributes(*tape, controller, tapeStatus.ByteSpan(), inquiryBytes);
        AddChildToParent(*this, parent, device);
    }
    return result;
}

} // namespace Operations
