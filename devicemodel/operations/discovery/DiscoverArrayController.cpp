/*
 * Each adapter record is split into fields, its board ids are looked up by name, and records of
 * unknown or disallowed boards are dropped. A record whose status is OK is identified over a
 * temporary transport and becomes an ArrayController; if the status differs or the identify fails,
 * a FailedArrayController takes its place. Both kinds then pass through the same three publishing
 * steps for driver, location and board, in that order, since the slot attribute is written by more
 * than one of them. One controller's failure does not stop the others: the loop goes on and the
 * first identify failure is returned at the end.
 */
#include "devicemodel/operations/discovery/DiscoverArrayController.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AdapterLists.h"
#include "devicemodel/operations/discovery/AdapterRecord.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/operations/discovery/ControllerRecord.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/FailedArrayController.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

namespace Field = Interface::SysMod::AddressField;

// IDENTIFY CONTROLLER fields read here.
constexpr std::size_t kMaxLogicalDevicesOffset = 152;  // wMaximumLogicalDevicesSupported
constexpr std::size_t kMaxPhysicalDevicesOffset = 156; // wMaximumPhysicalDevicesSupported
constexpr std::size_t kPciSlotOffset = 189;            // bPCISlot

// These limits serve twice: for the temporary transport, when the real ones are not known yet, and
// when the identify data reports 0 or is too short.
constexpr std::uint16_t kDefaultLogicalDriveLimit = 32;
constexpr std::uint16_t kDefaultPhysicalDriveLimit = 128;

constexpr const char* kCorvellFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL";

std::uint16_t IdentifyWord(const Schema::IdentifyControllerBuffer& identify, std::size_t offset)
{
    // Both bytes must lie inside the buffer: offset 152 needs at least 154 bytes. The 0 returned
    // otherwise makes the caller fall back to its default limit.
    if (identify.IsNull() || offset + 2 > identify.Size())
        return 0;
    return static_cast<std::uint16_t>(Interface::SysMod::LoadLittleEndian(identify.Bytes() + offset, 2));
}

const char* TrueOrFalse(bool condition, const char* whenTrue, const char* whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

std::string KnownOr(const std::string& part, const char* replacement)
{
    // Only the exact word UNKNOWN is replaced; an empty part stays empty.
    return part == "UNKNOWN" ? replacement : part;
}

// What identifying a working controller gives: the device (null when the
// identify failed or was not sent), the PCI slot and the firmware version.
struct IdentifiedController {
    Core::DevicePtr device;
    std::string pciSlot;
    std::string firmwareVersion;
};

// Sends the identify and builds the working controller from its answer. On failure the returned
// device is null and both texts are empty, which the caller takes as the sign to create a failed
// controller.
IdentifiedController IdentifyWorkingController(const std::string& record, const std::string& key,
                                               const std::string& family,
                                               Interface::SysMod::BMICDevice& identifyTransport,
                                               Core::OperationReturn& result)
{
    IdentifiedController identified;
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    // A result of its own keeps this outcome apart from failures of earlier controllers; testing
    // `result` here would mark a healthy controller failed after any earlier failure.
    Core::OperationReturn identifyResult;
    Interface::SysMod::ExecuteBmicAndReportFailure(identify, &identifyTransport, identifyResult);
    if (!identifyResult.IsSuccess()) {
        // An unanswered identify leaves nothing to manage the controller
        // by: it is shown failed, and the first such failure is reported.
        if (result.IsSuccess())
            result = identifyResult;
        return identified;
    }
    const Schema::IdentifyControllerBuffer& data = identify.Data();
    std::uint16_t logicalLimit = IdentifyWord(data, kMaxLogicalDevicesOffset);
    std::uint16_t physicalLimit = IdentifyWord(data, kMaxPhysicalDevicesOffset);
    // A limit of 0 would leave the controller with no room for drives, so it is read as not
    // reported.
    if (logicalLimit == 0)
        logicalLimit = kDefaultLogicalDriveLimit;
    if (physicalLimit == 0)
        physicalLimit = kDefaultPhysicalDriveLimit;
    // The slot is a single byte turned into decimal text. Shorter data leaves the text empty, and
    // the slot then comes from the record alone.
    if (kPciSlotOffset < data.Size())
        identified.pciSlot = Common::UInt64ToString(data.Bytes()[kPciSlotOffset]);
    identified.firmwareVersion = FormatControllerFirmwareVersion(data.Bytes(), data.Size(), family);
    auto* arrayController = new Schema::ArrayController(record, logicalLimit, physicalLimit, key);
    // The shared pointer owns the device from here on. The raw pointer is kept because the next
    // call needs the derived type.
    identified.device = Core::DevicePtr(arrayController);
    arrayController->UpdateFromIdentify(data);
    return identified;
}

void PublishDriver(Core::Device& device, const Interface::SysMod::DeviceAddressFields& fields)
{
    const std::string& bypassPath = fields[Field::YarwickPath];
    PublishUnlessEmpty(device, "ATTR_NAME_DRIVER_VERSION", fields[Field::DriverVersion]);
    PublishUnlessEmpty(device, "ATTR_NAME_DRIVER_NAME", fields[Field::DriverName]);
    // Support is a prefix test and enabling an exact one: YES:ENABLED makes both true, a plain YES
    // gives supported but not enabled, and anything not starting with YES makes both false.
    PublishUnlessEmpty(device, "ATTR_NAME_DRIVER_SUPPORTS_YARWICK",
            TrueOrFalse(bypassPath.compare(0, 3, "YES") == 0, "ATTR_VALUE_DRIVER_SUPPORTS_YARWICK_TRUE",
                        "ATTR_VALUE_DRIVER_SUPPORTS_YARWICK_FALSE"));
    PublishUnlessEmpty(device, "ATTR_NAME_DRIVER_ENABLES_YARWICK",
            TrueOrFalse(bypassPath == "YES:ENABLED", "ATTR_VALUE_DRIVER_ENABLES_YARWICK_TRUE",
                        "ATTR_VALUE_DRIVER_ENABLES_YARWICK_FALSE"));
}

// The bus, the PCI address and the slot: the record's location text first,
// the slot the identify reported when the text names none.
void PublishLocation(Core::Device& device, const ControllerLocation& location, const PciLocation& pci,
                     const std::string& pciSlot)
{
    PublishUnlessEmpty(device, "ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI");
    // NA marks a controller without a blade slot, so no such attribute is published.
    if (location.bladeSlot != "NA")
        PublishUnlessEmpty(device, "ATTR_NAME_BLADE_SLOT", location.bladeSlot);
    PublishPciLocation(device, pci);
    // The identified slot is used only when the text says UNKNOWN and the identify gave one. On a
    // failed controller `pciSlot` is empty, so UNKNOWN itself is published.
    PublishUnlessEmpty(device, "ATTR_NAME_SLOT", location.slot == "UNKNOWN" && !pciSlot.empty() ? pciSlot : location.slot);
    if (location.kind == "C") {
        // For this kind, unknown parts are published as -1, whereas the M kind below publishes its
        // parts as they were parsed.
        PublishUnlessEmpty(device, "ATTR_NAME_CABINET", KnownOr(location.cabinet, "-1"));
        PublishUnlessEmpty(device, "ATTR_NAME_CELL", KnownOr(location.cell, "-1"));
        PublishUnlessEmpty(device, "ATTR_NAME_IO_CABINET", KnownOr(location.ioCabinet, "-1"));
        PublishUnlessEmpty(device, "ATTR_NAME_IO_BAY", KnownOr(location.ioBay, "-1"));
        PublishUnlessEmpty(device, "ATTR_NAME_IO_CHASSIS", KnownOr(location.ioChassis, "-1"));
        // Here the slot comes from the cabinet part of the location, not from the general slot
        // published above.
        PublishUnlessEmpty(device, "ATTR_NAME_SLOT", KnownOr(location.cabinetSlot, "-1"));
    } else if (location.kind == "M") {
        PublishUnlessEmpty(device, "ATTR_NAME_SLOT", location.slot);
        PublishUnlessEmpty(device, "ATTR_NAME_CABINET", location.cabinet);
        PublishUnlessEmpty(device, "ATTR_NAME_BLADE", location.blade);
        PublishUnlessEmpty(device, "ATTR_NAME_ROOT_PORT", location.rootPort);
        PublishUnlessEmpty(device, "ATTR_NAME_MEZZ_INFO", location.mezzanine);
    }
}

void PublishBoard(Core::Device& device, const Interface::SysMod::DeviceAddressFields& fields,
                  std::uint32_t subsystemId, std::uint32_t deviceId, const std::string& family,
                  const std::string& controllerName, const std::string& firmwareVersion)
{
    // Each id is published twice, as a decimal number and as the record's own text: hexadecimal 10
    // appears as 16 in the first.
    PublishUnlessEmpty(device, "ATTR_NAME_SUBSYSTEM_ID", Common::UInt64ToString(subsystemId));
    PublishUnlessEmpty(device, "ATTR_NAME_SUBSYSTEM_ID_HEX", fields[Field::SubsystemId]);
    PublishUnlessEmpty(device, "ATTR_NAME_DEVICE_ID", Common::UInt64ToString(deviceId));
    PublishUnlessEmpty(device, "ATTR_NAME_DEVICE_ID_HEX", fields[Field::PciId]);
    // This comes after PublishLocation and is the last slot written for a board of this family, so
    // the call order in MakeController matters.
    if (family == kCorvellFamily)
        PublishUnlessEmpty(device, "ATTR_NAME_SLOT", "0b");
    PublishUnlessEmpty(device, "ATTR_NAME_CONTROLLER_NAME", controllerName);
    PublishUnlessEmpty(device, "ATTR_NAME_FIRMWARE_VERSION", firmwareVersion);
}

} // namespace

Core::DevicePtr DiscoverArrayController::MakeController(const std::string& record,
                                                        Interface::SysMod::BMICDevice& identifyTransport,
                                                        Core::OperationReturn& result)
{
    Interface::SysMod::DeviceAddressFields fields;
    // The OS layer writes whole records; a malformed one names no board.
    if (!Interface::SysMod::SplitDeviceAddress(record, fields))
        return Core::DevicePtr();

    const std::uint32_t subsystemId = ParseHexIdentifier(fields[Field::SubsystemId]);
    const std::uint32_t deviceId = ParseHexIdentifier(fields[Field::PciId]);
    // The table is searched by decimal text, so the parsed numbers are converted back before the
    // lookup. An empty name means the board is not known.
    const std::string controllerName = ControllerBoardIdTable::FindControllerName(
        Common::UInt64ToString(subsystemId), Common::UInt64ToString(deviceId));
    if (controllerName.empty() || !IsControllerDiscoveryAllowed(controllerName))
        return Core::DevicePtr();
    const std::string family = ControllerBoardIdTable::FindFirmwareFamily(controllerName);
    // The key is computed from the record alone and given to either kind of controller, so it does
    // not depend on whether the identify succeeds.
    const std::string key = ComputeControllerKey(fields);

    const bool working = fields[Field::ControllerStatus] == "OK";
    IdentifiedController identified;
    if (working)
        identified = IdentifyWorkingController(record, key, family, identifyTransport, result);
    Core::DevicePtr controller = identified.device;
    // The device is null for two reasons: the adapter was not OK and no identify was sent, or the
    // identify failed. Only the first has a lockup code, because in the second the status field
    // just says OK.
    if (!controller) {
        controller = Core::DevicePtr(new Schema::FailedArrayController(key));
        if (!working)
            PublishUnlessEmpty(*controller, "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE",
                    LockupCodeText(fields[Field::ControllerStatus]));
    }

    PciLocation pci;
    SplitPciLocation(fields[Field::PciLocation], pci);
    // From here on both kinds are treated alike. A failed controller simply brings an empty slot
    // and firmware version from `identified`.
    PublishDriver(*controller, fields);
    PublishLocation(*controller, ParseControllerLocation(fields[Field::SlotText]), pci, identified.pciSlot);
    PublishBoard(*controller, fields, subsystemId, deviceId, family, controllerName, identified.firmwareVersion);
    return controller;
}

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result;
    Common::list<std::string> records = GetAdapterLists().arrayControllers;
    // Children are added in the order of this list, so sorting first makes the controllers appear
    // by location.
    SortAdaptersByLocation(records);
    for (const std::string& record : records) {
        // Serves the identify only; the controller makes its own transport.
        Interface::SysMod::ConcreteBMICDevice identifyTransport(record, kDefaultLogicalDriveLimit,
                                                              kDefaultPhysicalDriveLimit);
        Core::DevicePtr controller = MakeController(record, identifyTransport, result);
        // A null controller is a record that was passed over, not an error, and leaves `result`
        // unchanged.
        if (controller)
            AddChildToParent(*this, root, controller);
    }
    return result;
}

} // namespace Operations
