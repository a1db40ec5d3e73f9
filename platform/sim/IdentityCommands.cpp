// The controller's identity, parameters, buses, subsystem and power
// commands, and its firmware fault injection.
#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/BoxModules.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerFeatures.h"
#include "platform/sim/ControllerStatusAnswers.h"
#include "platform/sim/DriveStatusAnswers.h"
#include "platform/sim/EnclosureAnswers.h"
#include "platform/sim/EnclosureDescription.h"
#include "platform/sim/FirmwareFault.h"
#include "platform/sim/IdentifyLed.h"
#include "platform/sim/PerformanceMonitor.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeDetailAnswers.h"
#include "platform/sim/VolumeRebuild.h"

namespace Sim {

namespace {

// Disks and tape drives.
std::vector<std::uint16_t> AllDrives(const ArrayController& controller)
{
    std::vector<std::uint16_t> drives;
    for (const auto& drive : controller.drives) {
        drives.push_back(drive.index);
    }
    for (const auto& tape : controller.tapes) {
        drives.push_back(tape.index);
    }
    return drives;
}

std::vector<std::uint16_t> NonDiskDevices(const ArrayController& controller)
{
    std::vector<std::uint16_t> devices;
    for (const auto& tape : controller.tapes) {
        devices.push_back(tape.index);
    }
    for (const auto& drive : controller.drives) {
        if (drive.tapeKind) {
            devices.push_back(drive.index);
        }
    }
    return devices;
}

std::vector<std::uint16_t> DrivesInExternalBoxes(const ArrayController& controller)
{
    std::vector<std::uint16_t> drives;
    for (const auto& drive : controller.drives) {
        for (const auto& box : controller.boxes) {
            if (box.number == drive.box && box.external) {
                drives.push_back(drive.index);
            }
        }
    }
    return drives;
}

// Changes whenever the configuration does, as the controller's own
// configuration signature would.
std::uint32_t ConfigurationSignature(const ArrayController& controller)
{
    std::uint32_t hash = 2166136261u;
    for (const auto& ld : controller.logicalDrives) {
        for (std::uint32_t v : {std::uint32_t(ld.number), ld.signature, std::uint32_t(ld.blocks)}) {
            hash = (hash ^ v) * 16777619u;
        }
    }
    return hash;
}

ControllerReply IdentifyController(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("IDENTIFY_CONTROLLER");
    const std::size_t count = c.logicalDrives.size();
    b.Set("bConfiguredLogicalDrives", count < 255 ? count : 255);
    b.Set("wExtendedLogicalUnitCount", count);
    b.Set("dwConfigurationSignature", ConfigurationSignature(c));
    b.SetText("sRAMFirmwareRev", c.firmwareVersion);
    b.SetText("sDDFFVersion", c.deferredUpdates.ddffVersion);
    b.SetText("sROMFirmwareRev", c.firmwareVersion);
    // One image has no inactive one: bit 4 says so.
    b.SetText("sROMInactiveRev", c.firmware.twoImages ? c.firmware.otherRevision : c.firmwareVersion);
    b.Set("bActiveROMStatus", c.firmware.twoImages ? 0 : 0x10);
    b.SetText("sBootBlockRevision", c.firmwareVersion);
    b.SetText("sOptionRomFWRev", c.firmwareVersion);
    b.Set("wOptionRomFWBuild", c.firmwareBuild);
    b.Set("wFirmwareBuildNumber", c.firmwareBuild);
    b.Set("bHardwareRevision", c.hardwareRevision);
    WritePhysicalMap(b, c, "dwDrivePresentMap", "pbBigDrivePresentMap", "wOffsetToExtendedDrivePresentMap", AllDrives(c));
    WritePhysicalMap(b, c, "dwExternalDriveMap", "pbBigExternalDriveMap", "wOffsetToExtendedExternalDriveMap",
                     DrivesInExternalBoxes(c));
    WritePhysicalMap(b, c, "dwNonDiskMap", "pbBigNonDiskMap", "wOffsetToExtendedNonDiskMap", NonDiskDevices(c));
    if (c.ExtendedPhysicalMaps()) {
        // Every drive of the controller is zoned to it.
        const std::size_t size = PhysicalMapBytes(c);
        auto map = b.Area(b.PlaceExtended("wOffsetToZonedInDriveMap", size), size);
        for (auto index : AllDrives(c)) {
            SetMapBit(map, index);
        }
    }
    b.Set("dwBoardID", (std::uint32_t(adapter.pci.subsystemId) << 16) | adapter.pci.subsystemVendorId);
    // Mirror pair information, newer information layout, large volumes, and
    // extended drive maps for the bigger controllers.
    std::uint8_t moreFlags = 0x10 | 0x20 | 0x80;
    if (c.ExtendedPhysicalMaps() || c.ExtendedLogicalMaps()) {
        moreFlags |= 0x40;
    }
    b.Set("bMoreControllerFlags", moreFlags);
    auto features = b.Field("pbFeaturesSupported");
    features[5] = 0x02;  // triple-mirror levels
    // Extended fields valid, expansion ability can be sensed, reorder supported.
    b.Set("dwYetMoreControllerFlags", (1u << 20) | (1u << 22) | (1u << 2));
    b.Set("bCurrentControllerMode", c.mode);
    b.Set("bEnclosureCount", c.boxes.size());
    b.Set("bExpanderCount", 0);
    b.Set("bProtocolChipCount", 1);
    // Each box's own bus map tells which drives sit in it.
    b.Set("bDrivesPerBus", 0);
    b.Set("bPCISlot", adapter.slot.value_or(0) & 0xFF);
    FillStripeLimits(b, c.stripeLimits);
    b.SetText("sVendorID", c.vendorId);
    b.SetText("sProductID", c.productId);
    b.SetText("sPartNumber", c.partNumber);
    b.SetText("sFirmwareCompileTimeStamp", "Jan 15 2024 09:30:00");
    b.Set("bPercentWriteCache", c.cache.writePercent);
    b.Set("wDaughterboardSizeInMB", c.cache.boardPresent ? c.cache.totalMemoryMiB : 0);
    b.Set("wTotalAvailableMemorySize", c.cache.boardPresent ? c.cache.totalMemoryMiB : 0);
    b.Set("bCacheBatteryCount", c.cache.batteryCount);
    b.Set("bPCIEGeneration", 3);
    b.Set("bPCIEWidth", 8);
    FillStatusIdentity(b, c);
    FillPerformanceMonitorFlag(b, c);
    // A controller that takes the TOFU flash parameter says so.
    if (c.firmware.tofuSupported) {
        b.Set("dwEvenMoreControllerFlags", b.Get("dwEvenMoreControllerFlags") | (1u << 7));
    }
    // Feature bits are or-ed in and the description's overrides go last.
    FinishIdentifyBlock(b, c);
    return ControllerReply::Data(std::move(b.Bytes()));
}

ControllerReply SenseExpansionAbility(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("SENSE_EXPANSION_ABILITY");
    b.Set("dwSupportFlags", c.cache.boardPresent ? 0x20 : 0);
    b.Set("dwExpansionMemorySize", c.cache.boardPresent ? c.cache.totalMemoryMiB : 0);
    // Every logical drive can be transformed: all status bytes stay 0.
    if (c.ExtendedLogicalMaps()) {
        b.PlaceExtended("wOffsetToExtendedTransformationCapabilityStatus", c.maxLogicalDrives);
    }
    return AnswerBlock(b, c);
}

ControllerReply SenseControllerParameters(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("CONTROLLER_PARAMETERS", c.parameters);
    b.Bytes().resize(b.FixedSize());
    return AnswerBlock(b, c);
}

ControllerReply SetControllerParameters(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    StructureBlock sent("CONTROLLER_PARAMETERS");
    if (request.dataOut.size() < sent.FixedSize()) {
        return ControllerReply::Invalid(0x26);  // parameter list too short
    }
    if (auto refusal = RefuseControllerParameters(c, request.dataOut)) {
        return *refusal;
    }
    c.parameters.assign(request.dataOut.begin(), request.dataOut.begin() + static_cast<std::ptrdiff_t>(sent.FixedSize()));
    return ControllerReply::Done(true);
}

// START REBUILD carries no data. In automatic mode nothing waits, so it
// changes nothing there.
ControllerReply StartRebuildCommand(Adapter& adapter, const ControllerRequest&)
{
    return ControllerReply::Done(StartWaitingRebuilds(*adapter.controller));
}

ControllerReply SenseBusParameters(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("SENSE_BUS_PARAMETERS");
    const std::uint32_t ordinal = request.target32;
    std::vector<std::uint16_t> inBox;
    if (ordinal < c.boxes.size()) {
        const Box& box = c.boxes[ordinal];
        for (const auto& drive : c.drives) {
            if (drive.box == box.number) {
                inBox.push_back(drive.index);
            }
        }
        for (const auto& tape : c.tapes) {
            if (tape.box != 0 && tape.box == box.number) {
                inBox.push_back(tape.index);
            }
        }
        b.Set("boxInquiryData.bPeripheralType", 0x0D);
        // SCSI identification fields are padded with blanks.
        b.SetText("boxInquiryData.sVendorID", Bytes::Padded(box.vendor, 8));
        b.SetText("boxInquiryData.sProductID", Bytes::Padded(box.productId, 16));
        b.SetText("boxInquiryData.sProductRevision", "0100");
        b.Set("bInquiryValid", 1);
        b.Set("bPhysicalBox", box.number);
        b.SetText("sPhysicalPort", box.port);
        b.Set("bBayCount", box.bays);
        b.SetText("sChassisSerialNumber", box.serialNumber);
        FillBoxDetails(b, box);
    }
    WritePhysicalMap(b, c, "dwInstalledDriveMap", "pbBigInstalledDriveMap", "wOffsetToExtendedInstalledDriveMap", inBox);
    WritePhysicalMap(b, c, "dwBusMap", "pbBigBusMap", "wOffsetToExtendedBusMap", inBox);
    FillBoxZonesAndModules(b, ordinal < c.boxes.size() ? &c.boxes[ordinal] : nullptr);
    return AnswerBlock(b, c);
}

ControllerReply SenseSubsystemInformation(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("SUBSYSTEM_PARAMETERS");
    b.Set("bControllerSlotNumber", adapter.slot.value_or(0) & 0xFF);
    b.SetText("sControllerSerialNumber", c.serialNumber);
    b.SetText("sCacheSerialNumber", c.cache.serialNumber);
    b.SetText("sProductID", c.productId);
    std::size_t internal = 0;
    std::size_t external = 0;
    for (const auto& port : c.ports) {
        std::size_t& slot = port.external ? external : internal;
        const std::string group = port.external ? "external" : "internal";
        const std::string additional = port.external ? "additionalExternalPortInfo" : "additionalInternalPortInfo";
        const std::string longName = port.external ? "longConnectorNameExternal" : "longConnectorNameInternal";
        // Built by appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        const std::string at = std::string(1, '[').append(std::to_string(slot)).append(1, ']');
        std::uint64_t phyMap = 0;
        for (std::uint8_t phy = port.firstPhy; phy < port.firstPhy + port.phyCount && phy < 64; ++phy) {
            phyMap |= 1ull << phy;
        }
        b.Set(group + "PortInfo" + at + ".qwControllerPhyMap", phyMap);
        b.SetText(group + "PortInfo" + at + ".sPhysicalPort", port.name);
        b.SetBytes(additional + at + ".bSASAddress", Bytes::BigBytes(port.sasAddress));
        b.Set(additional + at + ".bConnectionNumber", ConnectionNumber(c, port));
        FillPortDetails(b, port, slot);
        b.SetBytes(longName + at + ".bConnectorName",
                   std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(port.name.data()), port.name.size()));
        ++slot;
    }
    b.Set("bInternalPortCount", internal);
    b.Set("bExternalPortCount", external);
    b.Set("bControllerTemperature", c.temperature);
    b.Set("bCacheModuleTemperature", c.temperature > 5 ? c.temperature - 5 : 0);
    b.Set("bSupercapTemperature", c.temperature > 10 ? c.temperature - 10 : 0);
    b.Set("dwCurrentControllerPowermW", c.powerMilliwatts);
    FillSubsystemIdentity(b, c);
    return AnswerBlock(b, c);
}

ControllerReply GetTotalBoardPower(Adapter& adapter, const ControllerRequest&)
{
    StructureBlock b("TOTAL_BOARD_POWER");
    b.Set("dwTotalBoardPower", adapter.controller->powerMilliwatts);
    return ControllerReply::Data(std::move(b.Bytes()));
}

ControllerReply GetPowerMode(Adapter& adapter, const ControllerRequest&)
{
    StructureBlock b("GET_POWER_MODE");
    b.Set("dwPowerModeOperational", adapter.controller->powerMode);
    b.Set("dwPowerModeConfigured", adapter.controller->configuredPowerMode);
    b.Set("dwWarningMap", adapter.controller->powerWarnings);
    return ControllerReply::Data(std::move(b.Bytes()));
}

ControllerReply SetPowerMode(Adapter& adapter, const ControllerRequest& request)
{
    StructureBlock b("SET_POWER_MODE");
    if (request.dataOut.size() < b.FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    // The set numbers performant 4, the read 3.
    const auto mode = static_cast<std::uint32_t>(Bytes::GetLittle(request.dataOut, 0, 4));
    if (mode != 1 && mode != 2 && mode != 4) {
        return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
    }
    adapter.controller->configuredPowerMode = mode == 4 ? 3 : mode;
    return ControllerReply::Done(true);
}

ControllerReply SenseMaintenance(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("MAINTENANCE_OPERATION");
    if (c.ExtendedPhysicalMaps()) {
        b.PlaceExtended("wOffsetToExtendedMaintenanceFlags", c.maxPhysicalDrives);
    }
    FillIdentifyLedState(b, c);
    return AnswerBlock(b, c);
}

ControllerReply SenseDriveEraseProgress(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("ERASE_STATE");
    b.Set("bSupportFlags", 0x01);
    // The per-drive erase states exist only beyond the fixed limits.
    if (c.ExtendedPhysicalMaps()) {
        FillDriveEraseWords(b, b.PlaceExtended("wOffsetToPhysicalDriveEraseState", std::size_t(c.maxPhysicalDrives) * 2),
                            c);
    }
    if (c.ExtendedLogicalMaps()) {
        b.PlaceExtended("wOffsetToLogicalDriveEraseState", std::size_t(c.maxLogicalDrives) * 2);
        FillLogicalDriveEraseWords(b, c);
    }
    return AnswerBlock(b, c);
}

} // namespace

void AddIdentityHandlers(ControllerHandlerTable& table)
{
    table[{0x11, false}] = IdentifyController;
    table[{0x59, false}] = SenseExpansionAbility;
    table[{0x64, false}] = SenseControllerParameters;
    table[{0x63, true}] = SetControllerParameters;
    table[{0x13, true}] = StartRebuildCommand;
    table[{0x65, false}] = SenseBusParameters;
    table[{0x66, false}] = SenseSubsystemInformation;
    table[{0xED, false}] = GetTotalBoardPower;
    table[{0xEE, false}] = GetPowerMode;
    table[{0xEE, true}] = SetPowerMode;
    table[{0xFA, true}] = InjectFirmwareFault;
    table[{0x17, false}] = SenseMaintenance;
    table[{0xE5, false}] = SenseDriveEraseProgress;
}

} // namespace Sim
