#include "devicemodel/operations/settings/WriteDeviceBlink.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/structures/DriveMap.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kStructure = "MAINTENANCE_OPERATION";
constexpr std::size_t kStandardFlagsOffset = 8;
constexpr std::size_t kStandardFlagsLength = 256;
constexpr std::uint16_t kStandardDriveLimit = 128;
constexpr std::uint8_t kBlinking = 0x01;

constexpr const char* kInterval = "ATTR_NAME_BLINK_INTERVAL";
constexpr const char* kConcatenate = "ATTR_NAME_CONCATENATE";
constexpr const char* kConcatenateTrue = "ATTR_VALUE_CONCATENATE_TRUE";
constexpr const char* kConcatenateFalse = "ATTR_VALUE_CONCATENATE_FALSE";
constexpr const char* kPortMode = "ATTR_NAME_PORT_MODE";
constexpr const char* kMixedModeSupported = "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED";

Core::DeviceList FindBelow(const Core::DevicePtr& start, const char* type)
{
    Core::DeviceList found;
    if (!start)
        return found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

bool SupportsMixedMode(const Core::DevicePtr& controller)
{
    return controller && controller->IsAttributeTrue(kMixedModeSupported);
}

// The device is linked to at least one port that works in HBA mode.
bool OnHbaModePort(Core::Device& device)
{
    Core::DeviceAssociationPtr ports = device.GetAssociation("ASSOCIATION_PORT_DEVICE");
    if (!ports)
        return false;
    return std::any_of(ports->DevicesBegin(), ports->DevicesEnd(), [](const Core::DevicePtr& port) {
        return port && port->HasAttributeWithValue(kPortMode, "ATTR_VALUE_PORT_MODE_HBA");
    });
}

bool HasRaidModePort(const Core::DevicePtr& controller)
{
    for (const Core::DevicePtr& port : FindBelow(controller, "ATTR_VALUE_TYPE_PORT")) {
        if (port->HasAttributeWithValue(kPortMode, "ATTR_VALUE_PORT_MODE_ORRINARRAY") ||
            port->HasAttributeWithValue(kPortMode, "ATTR_VALUE_PORT_MODE_MIXED"))
            return true;
    }
    return false;
}

// Where the flag array lies in a maintenance structure: up to 128 drives at
// offset 8, beyond that at the extended offset the controller gives. An
// extended layout without an offset has no place (length 0).
struct FlagPlace {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool extended = false;
};

FlagPlace PlaceOfFlags(std::uint16_t driveLimit, std::span<const std::uint8_t> structure)
{
    const std::size_t extendedOffset =
        Structures::ReadField(kStructure, "wOffsetToExtendedMaintenanceFlags", structure).value_or(0);
    if (driveLimit <= kStandardDriveLimit)
        return {kStandardFlagsOffset, driveLimit, false};
    if (extendedOffset == 0)
        return {0, 0, true};
    return {extendedOffset, driveLimit, true};
}

// The flag bytes inside the structure; empty when they do not fit in it.
std::span<std::uint8_t> FlagBytes(std::span<std::uint8_t> structure, std::size_t offset, std::size_t length)
{
    if (length == 0 || offset > structure.size() || length > structure.size() - offset)
        return {};
    return structure.subspan(offset, length);
}

Common::shared_ptr<Core::Capability> IntervalClass()
{
    Common::shared_ptr<Core::Capability> interval(
        new Core::CapabilityClass(kInterval, "ATTR_VALUE_INSTANCE_TYPE_TIME", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    interval->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", "86400"));
    interval->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", "0"));
    interval->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance("0", true, false)));
    return interval;
}

Common::shared_ptr<Core::Capability> ConcatenateClass()
{
    Common::shared_ptr<Core::Capability> concatenate(
        new Core::CapabilityClass(kConcatenate, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    concatenate->AddSubCapability(
        Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kConcatenateFalse, true, false)));
    concatenate->AddSubCapability(
        Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kConcatenateTrue, false, false)));
    return concatenate;
}

// The bays of every cage below the device, or-ed together.
void AddCageBays(const Core::DevicePtr& start, PhysicalDriveMap& drives)
{
    for (const Core::DevicePtr& device : FindBelow(start, "ATTR_VALUE_TYPE_DRIVE_CAGE")) {
        if (auto* cage = dynamic_cast<Schema::DriveCage*>(device.get()))
            drives.OrWith(cage->GetDriveMap());
    }
}

} // namespace

Core::OperationReturn WriteDeviceBlink::visit(Schema::ArrayController& controller)
{
    const Core::DevicePtr self = controller.GetSharedThis();
    const bool mixedMode = SupportsMixedMode(self);
    PhysicalDriveMap drives(controller);
    for (const Core::DevicePtr& device : FindBelow(self, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
        if (drive != nullptr && !(mixedMode && OnHbaModePort(*drive)))
            drives.SetDrive(drive->GetDriveNumber());
    }
    // These firmware families blink the controller's own LED as drive 0.
    const std::string family = controller.GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    if (family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS" ||
        family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MIRREL" ||
        family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND")
        drives.SetDrive(0);
    return SendBlink(controller, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::Array& array)
{
    PhysicalDriveMap drives(array);
    drives.OrWith(array.GetDataDriveMap());
    drives.OrWith(array.GetSpareDriveMap());
    return SendBlink(array, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive& drive)
{
    PhysicalDriveMap drives(drive);
    Core::DevicePtr arrayDevice;
    if (drive.HasParent()) {
        Core::DeviceFinder finder(drive.GetParent());
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        arrayDevice = finder.FindFirst(Core::DeviceFinder::Upward);
    }
    if (auto* array = dynamic_cast<Schema::Array*>(arrayDevice.get())) {
        drives.OrWith(array->GetDataDriveMap());
        // Without redundancy a spare never stands in for this drive's data.
        if (drive.HasAttribute("ATTR_NAME_RAID") && !drive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
            drives.OrWith(array->GetSpareDriveMap());
    }
    return SendBlink(drive, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive& drive)
{
    const Core::DevicePtr self = drive.GetSharedThis();
    PhysicalDriveMap chosen(drive);
    chosen.SetDrive(drive.GetDriveNumber());
    PhysicalDriveMap drives(drive);
    RemoveHbaPortDrives(self, chosen, drives);
    return SendBlink(drive, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::DriveCage& cage)
{
    const Core::DevicePtr self = cage.GetSharedThis();
    PhysicalDriveMap drives(cage);
    RemoveHbaPortDrives(self, cage.GetDriveMap(), drives);
    return SendBlink(cage, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure& enclosure)
{
    const Core::DevicePtr self = enclosure.GetSharedThis();
    PhysicalDriveMap bays(enclosure);
    AddCageBays(self, bays);
    PhysicalDriveMap drives(enclosure);
    RemoveHbaPortDrives(self, bays, drives);
    return SendBlink(enclosure, drives);
}

void WriteDeviceBlink::RemoveHbaPortDrives(const Core::DevicePtr& device, const PhysicalDriveMap& source,
                                           PhysicalDriveMap& target)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!SupportsMixedMode(controller)) {
        target = source;
        return;
    }
    for (std::uint64_t number = 0; number < source.GetEntryCount(); ++number) {
        if (!source.IsSet(number))
            continue;
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt64ToString(number)));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (!drive || !OnHbaModePort(*drive))
            target.SetDrive(number);
    }
}

Core::OperationReturn WriteDeviceBlink::SendBlink(Interface::SysMod::BMICDevice& transport,
                                                  const PhysicalDriveMap& drives)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const bool hasInterval = HasArgument(kInterval);
    const int interval = hasInterval ? Common::DecimalTextToInt(GetArgument(kInterval)) : 0;
    // Tenths of a second, one more so that a blink of 0 seconds still starts;
    // 32-bit arithmetic as the controller counts.
    const std::uint32_t duration = static_cast<std::uint32_t>(interval) * 10u + 1u;
    const bool concatenate = HasArgument(kConcatenate) && GetArgument(kConcatenate) == kConcatenateTrue;

    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseMaintenanceTrait> sense(0);
    sense.SetNoCacheStore(true);
    sense.SetBypassCache(true);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(sense, &transport, result))
        return result;

    auto& data = sense.Data();
    const std::span<std::uint8_t> structure(data.Bytes(), data.Size());
    const std::uint16_t limit = transport.GetMaxPhysicalDevices();
    const FlagPlace place = PlaceOfFlags(limit, structure);
    const std::span<std::uint8_t> inPlace = FlagBytes(structure, place.offset, place.length);
    std::vector<std::uint8_t> flags(inPlace.begin(), inPlace.end());
    const std::uint64_t chosenLimit = std::min<std::uint64_t>(flags.size(), drives.GetEntryCount());

    if (!concatenate) {
        Structures::WriteField(kStructure, "dwDuration", structure, duration);
        Structures::WriteField(kStructure, "dwElapsed", structure, 0);
        std::fill(flags.begin(), flags.end(), 0);
        for (std::uint64_t n = 0; n < chosenLimit; ++n)
            if (drives.IsSet(n))
                flags[n] = kBlinking;
    } else if (interval == 0) {
        for (std::uint64_t n = 0; n < chosenLimit; ++n)
            if (drives.IsSet(n))
                flags[n] &= static_cast<std::uint8_t>(~kBlinking);
    } else {
        Structures::WriteField(kStructure, "dwDuration", structure, duration);
        Structures::WriteField(kStructure, "dwElapsed", structure, 0);
        for (std::uint64_t n = 0; n < chosenLimit; ++n)
            if (drives.IsSet(n))
                flags[n] |= kBlinking;
    }

    // Put the flags back where the controller reads them. Controllers that
    // also know the extended place read the standard layout there too. An
    // extended layout without an offset leaves every flag as read.
    if (!place.extended) {
        std::copy(flags.begin(), flags.end(), inPlace.begin());
        const std::size_t extendedOffset =
            Structures::ReadField(kStructure, "wOffsetToExtendedMaintenanceFlags", structure).value_or(0);
        const std::span<std::uint8_t> alsoThere =
            extendedOffset != 0 ? FlagBytes(structure, extendedOffset, flags.size()) : std::span<std::uint8_t>();
        std::copy(flags.begin(), flags.begin() + alsoThere.size(), alsoThere.begin());
    } else if (!inPlace.empty()) {
        const std::span<std::uint8_t> standard = FlagBytes(structure, kStandardFlagsOffset, kStandardFlagsLength);
        std::fill(standard.begin(), standard.end(), 0);
        std::copy(flags.begin(), flags.end(), inPlace.begin());
    }

    Interface::SysMod::SetControllerCommand<Interface::SysMod::SetMaintenanceTrait> set(*data, 0);
    set.Data() = data;
    set.SetBypassCache(true);
    Interface::SysMod::ExecuteBmicAndReportFailure(set, &transport, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteDeviceBlink::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(IntervalClass());
    root->AddSubCapability(ConcatenateClass());
    return root;
}

Common::shared_ptr<Core::Filter> WriteDeviceBlink::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeviceBlinkFilter);
}

Core::FilterReturn WriteDeviceBlinkFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const Core::DevicePtr controller = GetOwningControllerOrHba(device);
    auto refuse = [&answer](const char* reason, const char* comment) {
        answer.SetUnavailable(reason);
        answer.SetUnavailableComment(comment);
        return answer;
    };
    if (!controller)
        return answer;
    if (controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"))
        return refuse("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Cannot blink LEDs in HBA mode");
    if (controller->HasAttributeWithValue("ATTR_NAME_PENDING_CONTROLLER_MODE",
                                          "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA"))
        return refuse("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE",
                      "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot");
    if (!SupportsMixedMode(controller))
        return answer;
    if (!HasRaidModePort(controller))
        return refuse("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE",
                      "Cannot blink LEDs if all ports are in HBA mode");
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type != "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" && type != "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE" &&
        type != "ATTR_VALUE_TYPE_DRIVE_CAGE")
        return answer;
    if (!device->HasAssociation("ASSOCIATION_PORT_DEVICE"))
        return refuse("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Cannot determine mode for associated port.");
    if (OnHbaModePort(*device))
        return refuse("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE", "Device is connected to HBA mode port");
    return answer;
}

} // namespace Operations
