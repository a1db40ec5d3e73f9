#include "devicemodel/operations/discovery/DiscoverStorageEnclosure.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/CsmiEnclosures.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/operations/discovery/LogicalDriveScan.h"
#include "devicemodel/operations/discovery/MultiDomainPaths.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <map>
#include <span>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint32_t kBoxesPerController = 16;
// Only the first 24 of the field's 40 characters carry the serial number.
constexpr std::size_t kSerialLength = 24;
constexpr std::uint8_t kPicDeviceType = 5;
constexpr std::uint32_t kMultiDomainPathsFlag = 1u << 17;

// The health a box reports; an empty text was not reported.
struct BoxStatus {
    std::string fan;
    std::string powerSupply;
    std::string temperature;
    std::string overall;
};

bool Bit(std::uint64_t value, unsigned bit)
{
    return ((value >> bit) & 1) != 0;
}

BoxStatus ReadBoxStatus(std::span<const std::uint8_t> bus)
{
    const std::uint64_t valid = FieldValue(kBusParametersAnswer, "alarmData.bValidAlarmBits", bus);
    const std::uint64_t alarm = FieldValue(kBusParametersAnswer, "alarmData.bAlarmStatus", bus);
    const std::uint64_t temperature = FieldValue(kBusParametersAnswer, "alarmData.bTempStatus", bus);
    BoxStatus status;
    if (Bit(valid, 0))
        status.fan = Bit(alarm, 4)   ? "ATTR_VALUE_FAN_STATUS_DEGRADED"
                     : Bit(alarm, 0) ? "ATTR_VALUE_FAN_STATUS_FAILURE"
                                     : "ATTR_VALUE_FAN_STATUS_OK";
    status.powerSupply = !Bit(valid, 3)  ? "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT"
                         : Bit(alarm, 3) ? "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"
                                         : "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT";
    if (Bit(valid, 1))
        status.temperature = Bit(temperature, 0)   ? "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION"
                             : Bit(temperature, 1) ? "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION"
                                                   : "ATTR_VALUE_TEMPERATURE_STATUS_OK";
    if (status.fan == "ATTR_VALUE_FAN_STATUS_FAILURE" ||
        status.temperature == "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION")
        status.overall = "ATTR_VALUE_STATUS_CRITICAL";
    else if (status.fan == "ATTR_VALUE_FAN_STATUS_DEGRADED" ||
             status.powerSupply == "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED" ||
             status.temperature == "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION")
        status.overall = "ATTR_VALUE_STATUS_DEGRADED";
    else
        status.overall = "ATTR_VALUE_STATUS_OK";
    return status;
}

void SetEnclosureValue(Core::Device& device, const char* name, const Core::AttributeValue& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

void PublishBackplanePicAttributes(Core::Device& enclosure, std::span<const std::uint8_t> bus)
{
    const auto sepCount = std::min<std::uint64_t>(FieldValue(kBusParametersAnswer, "bSEPCount", bus), 16);
    bool present = false;
    for (std::uint64_t i = 0; i < sepCount && !present; ++i)
        present = FieldValue(kBusParametersAnswer, "bSEPDeviceTypes[" + std::to_string(i) + "]", bus) == kPicDeviceType;
    SetValueUnlessEmpty(enclosure, "ATTR_NAME_BACKPLANE_PIC_PRESENT",
                        present ? "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE" : "ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE");
    if (!present)
        return;
    SetValueUnlessEmpty(
        enclosure, "ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION",
        Common::UInt64ToString(FieldValue(kBusParametersAnswer, "wendleBackplaneInfo.bApplicationFWVersion", bus)));
    SetValueUnlessEmpty(
        enclosure, "ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION",
        Common::UInt64ToString(FieldValue(kBusParametersAnswer, "wendleBackplaneInfo.bBootloaderFWVersion", bus)));
    SetValueUnlessEmpty(enclosure, "ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER",
                        FieldValue(kBusParametersAnswer, "wendleBackplaneInfo.bPICInBootloader", bus) == 1
                            ? "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE"
                            : "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE");
    SetValueUnlessEmpty(enclosure, "ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME",
                        TrimmedFieldText(kBusParametersAnswer, "wendleBackplaneInfo.sProductString", bus));
}

// The second and later box of one enclosure: the enclosure keeps the worse
// of what its boxes report, and the last box's index.
void MergeBoxIntoEnclosure(Schema::StorageEnclosure& enclosure, const BoxStatus& box, std::uint8_t boxIndex,
                           std::uint8_t port)
{
    enclosure.AddBusAddress({boxIndex, port});
    std::string fan = enclosure.GetValueFor("ATTR_NAME_FAN_STATUS");
    if (!enclosure.HasAttribute("ATTR_NAME_FAN_STATUS")) {
        fan = box.fan;
        SetValueUnlessEmpty(enclosure, "ATTR_NAME_FAN_STATUS", fan);
    }
    std::string power = enclosure.GetValueFor("ATTR_NAME_POWER_SUPPLY_STATUS");
    if (power == "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT") {
        power = box.powerSupply;
        SetValueUnlessEmpty(enclosure, "ATTR_NAME_POWER_SUPPLY_STATUS", power);
    }
    std::string temperature = enclosure.GetValueFor("ATTR_NAME_TEMPERATURE_STATUS");
    if (!enclosure.HasAttribute("ATTR_NAME_TEMPERATURE_STATUS")) {
        temperature = box.temperature;
        SetValueUnlessEmpty(enclosure, "ATTR_NAME_TEMPERATURE_STATUS", temperature);
    }
    std::string overall = box.overall;
    if (fan == "ATTR_VALUE_FAN_STATUS_DEGRADED" || power == "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED" ||
        temperature == "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION")
        overall = "ATTR_VALUE_STATUS_DEGRADED";
    else if (fan == "ATTR_VALUE_FAN_STATUS_FAILURE" ||
             temperature == "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION")
        overall = "ATTR_VALUE_STATUS_CRITICAL";
    SetValueUnlessEmpty(enclosure, "ATTR_NAME_STATUS", overall);
    SetEnclosureValue(enclosure, "ATTR_NAME_BOX_INDEX", boxIndex);
}

bool IsEnclosure(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
}

} // namespace

// What one visit of a controller carries from box to box.
struct DiscoverStorageEnclosure::Run {
    Schema::ArrayController& controller;
    SysMod::BMICDevice& transport;
    bool publishPaths;
    // Enclosures found by an earlier visit and not confirmed yet.
    Core::DeviceList candidates;
    // The identity texts given out in this visit, with the trimmed serial
    // number of the box that first had each.
    std::map<std::string, std::string> identities;
};

Core::FilterReturn DiscoverStorageEnclosureFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return FilterControllerStatusNoEncryptionLockoutCheck().ApplyImpl(device);
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA") &&
        device->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"))
        return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

Common::shared_ptr<Core::Filter> DiscoverStorageEnclosure::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageEnclosureFilter);
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter)
{
    DiscoverCsmiStorageEnclosures(*this, adapter);
    return Core::OperationReturn();
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    Run run{controller, controller, false, {}, {}};
    // Children, stale ones included: the reenumeration marks them all stale
    // before this visit runs.
    for (const Core::DevicePtr& child : controller.ChildrenSnapshot()) {
        if (IsEnclosure(child))
            run.candidates.PushBack(child);
    }

    Schema::IdentifyControllerBuffer identify;
    if (SenseIdentifyController(controller, result, identify)) {
        const auto span = identify.ByteSpan();
        const std::uint64_t enclosureCount = FieldValue(kIdentifyControllerAnswer, "bEnclosureCount", span);
        run.publishPaths =
            (FieldValue(kIdentifyControllerAnswer, "dwYetMoreControllerFlags", span) & kMultiDomainPathsFlag) != 0;
        std::uint64_t found = 0;
        for (std::uint32_t box = 0; box < kBoxesPerController && found < enclosureCount; ++box) {
            if (DiscoverEnclosureAtBox(run, static_cast<std::uint8_t>(box), 0))
                ++found;
        }
    }
    // Not found again: gone, also when this run is not a reenumeration's,
    // which would have marked them before.
    for (const Core::DevicePtr& stale : run.candidates)
        controller.RemoveGoneChild(stale);
    return result;
}

bool DiscoverStorageEnclosure::DiscoverEnclosureAtBox(Run& run, std::uint8_t box, std::uint8_t port)
{
    SysMod::SenseControllerCommand<SysMod::SenseBusParametersTrait> command((std::uint32_t(port) << 8) | box);
    if (!command.SendWithRetry(&run.transport))
        return false;
    const std::span<const std::uint8_t> bus = command.Data().ByteSpan();
    const bool inquiryValid = FieldValue(kBusParametersAnswer, "bInquiryValid", bus) != 0;
    if (!inquiryValid && FieldValue(kBusParametersAnswer, "bBayCount", bus) == 0 &&
        FieldValue(kBusParametersAnswer, "bExpanderCount", bus) == 0)
        return false;

    Schema::ArrayController& controller = run.controller;
    const auto address =
        static_cast<std::uint8_t>(controller.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
                                      ? ((box + 1) << 4) | FieldValue(kBusParametersAnswer, "bSCSITargetID", bus)
                                      : 0);
    const std::uint64_t connectionFlags = FieldValue(kBusParametersAnswer, "wConnectionFlags", bus);
    const std::string serial = FieldText(kBusParametersAnswer, "sChassisSerialNumber", bus, kSerialLength);
    const std::string trimmedSerial = Common::Trim(serial);
    std::string identity = (trimmedSerial.empty() ? controller.GetValueFor("ATTR_NAME_UNIQUE_ID") : trimmedSerial) +
                           std::to_string(box) + std::to_string(port);
    // Serial "A1" at box 2 and serial "A" at box 12 both read "A120": two
    // boxes with different serial numbers are never one enclosure.
    auto seen = run.identities.find(identity);
    if (seen != run.identities.end() && seen->second != trimmedSerial) {
        identity += ":" + std::to_string(box);
        seen = run.identities.find(identity);
    }
    const BoxStatus status = ReadBoxStatus(bus);

    if (seen != run.identities.end()) {
        for (const Core::DevicePtr& child : controller.ChildrenSnapshot()) {
            auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(child.get());
            if (enclosure != nullptr && enclosure->GetIdentityText() == identity) {
                MergeBoxIntoEnclosure(*enclosure, status, box, port);
                break;
            }
        }
        return true;
    }
    run.identities.emplace(identity, trimmedSerial);

    std::string portName;
    if (controller.HasAttributeWithValue("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                                         "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"))
        portName = TrimmedFieldText(kBusParametersAnswer, "bLongConnectorName", bus);
    if (portName.empty())
        portName = FieldText(kBusParametersAnswer, "sPhysicalPort", bus);

    auto* enclosure = new Schema::StorageEnclosure(
        static_cast<int>(FieldValue(kBusParametersAnswer, "bPhysicalBox", bus)), serial, identity, address);
    Core::DevicePtr device(enclosure);
    enclosure->AddBusAddress({box, port});
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_LOCATION",
                        (connectionFlags & 0x1) != 0 ? "ATTR_VALUE_LOCATION_EXTERNAL" : "ATTR_VALUE_LOCATION_INTERNAL");
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_FAN_STATUS", status.fan);
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_POWER_SUPPLY_STATUS", status.powerSupply);
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_TEMPERATURE_STATUS", status.temperature);
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_STATUS", status.overall);
    const std::uint8_t failedPaths = FailedPathMap(kBusParametersAnswer, bus);
    if (ReportedPathMap(kBusParametersAnswer, bus) != 0)
        SetEnclosureValue(*enclosure, "ATTR_NAME_MULTI_DOMAIN_STATUS",
                          failedPaths != 0                  ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                          : (connectionFlags & 0x6000) != 0 ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"
                                                            : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_PORT", portName);
    SetEnclosureValue(*enclosure, "ATTR_NAME_BOX_INDEX", box);
    if (inquiryValid) {
        SetEnclosureValue(*enclosure, "ATTR_NAME_PRODUCT_ID",
                          FieldText(kBusParametersAnswer, "boxInquiryData.sProductID", bus));
        SetEnclosureValue(*enclosure, "ATTR_NAME_VENDOR_ID",
                          FieldText(kBusParametersAnswer, "boxInquiryData.sVendorID", bus));
        SetEnclosureValue(*enclosure, "ATTR_NAME_FIRMWARE_REVISION",
                          FieldText(kBusParametersAnswer, "boxInquiryData.sProductRevision", bus));
    }
    if (run.publishPaths)
        SetValueUnlessEmpty(*enclosure, "ATTR_NAME_MULTI_DOMAIN_PATHS", MultiDomainPathList(kBusParametersAnswer, bus));
    PublishBackplanePicAttributes(*enclosure, bus);

    for (auto it = run.candidates.Begin(); it != run.candidates.End(); ++it) {
        if ((*it)->IsSameDevice(device)) {
            run.candidates.Erase(it);
            break;
        }
    }
    PublishEnclosureMarketingName(device);
    AddChildToParent(*this, controller, device);
    return true;
}

} // namespace Operations
