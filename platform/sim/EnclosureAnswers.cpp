#include "platform/sim/EnclosureAnswers.h"

#include <algorithm>
#include <string>

namespace Sim {

namespace {

// bConnModeSupport: RAID, HBA and mixed.
constexpr std::uint16_t kExternalConnection = 0x0001;
constexpr std::uint16_t kCablingNotRecommended = 0x2000;
constexpr std::uint8_t kPicDeviceType = 5;

std::uint32_t CableState(const ManagedCable& cable)
{
    if (!cable.connected) {
        return 0;
    }
    std::uint32_t state = 0x1;
    state |= cable.otherMaker ? 1u << 2 : 0;
    state |= cable.linkFaults ? 1u << 3 : 0;
    state |= cable.firmwareError ? 1u << 16 : 0;
    state |= cable.firmwareDisabled ? 1u << 17 : 0;
    return state;
}

void FillAlarms(StructureBlock& bus, const BoxAlarms& alarms)
{
    std::uint8_t valid = 0;
    std::uint8_t alarm = 0;
    std::uint8_t temperature = 0;
    if (alarms.fan) {
        valid |= 0x01;
        alarm |= *alarms.fan == BoxAlarms::Fan::Degraded ? 0x10 : *alarms.fan == BoxAlarms::Fan::Failed ? 0x01 : 0;
    }
    if (alarms.temperature) {
        valid |= 0x02;
        temperature = *alarms.temperature == BoxAlarms::Temperature::Warning    ? 0x01
                      : *alarms.temperature == BoxAlarms::Temperature::Critical ? 0x02
                                                                                : 0;
    }
    if (alarms.powerSupply) {
        valid |= 0x08;
        alarm |= *alarms.powerSupply == BoxAlarms::PowerSupply::Degraded ? 0x08 : 0;
    }
    bus.Set("alarmData.bValidAlarmBits", valid);
    bus.Set("alarmData.bAlarmStatus", alarm);
    bus.Set("alarmData.bTempStatus", temperature);
}

std::span<const std::uint8_t> TextBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

// The same layout in both answers: present and failure maps, the active
// path and eight (port, box) pairs.
void FillPaths(StructureBlock& block, const RedundantPaths& paths)
{
    std::uint8_t present = 0;
    std::uint8_t failed = 0;
    for (std::size_t i = 0; i < paths.paths.size() && i < 8; ++i) {
        const RedundantPath& path = paths.paths[i];
        present |= static_cast<std::uint8_t>(1u << i);
        failed |= path.failed ? static_cast<std::uint8_t>(1u << i) : 0;
        block.SetText("sMultiPathPort" + std::to_string(i + 1), path.port);
        block.Set("bMultiPathBox" + std::to_string(i + 1), path.box);
    }
    block.Set("bRedundantPathPresentMap", present);
    block.Set("bRedundantPathFailureMap", failed);
    block.Set("bActivePathNumber", paths.paths.empty() ? 0 : paths.active);
}

void FillPortDetails(StructureBlock& subsystem, const Port& port, std::size_t entry)
{
    const std::string at = "[" + std::to_string(entry) + "]";
    const std::string additional = port.external ? "additionalExternalPortInfo" : "additionalInternalPortInfo";
    subsystem.Set(additional + at + ".bConnectionMode", port.mode);
    subsystem.Set(additional + at + ".bConnModeSupport", port.modeSupport);
    if (!port.cable) {
        return;
    }
    // The cable table is indexed by the position within the group: internal
    // and external port k share entry k.
    const std::string cable = "managedCableInfo" + at + ".";
    subsystem.Set(cable + "dwCableState", CableState(*port.cable));
    subsystem.SetBytes(cable + "bVendorPartNumber", TextBytes(port.cable->partNumber));
    subsystem.SetBytes(cable + "bVendorRevision", TextBytes(port.cable->revision));
    subsystem.SetBytes(cable + "bVendorSerialNumber", TextBytes(port.cable->serialNumber));
    subsystem.Set(cable + "wCableLength", port.cable->length);
}

void FillBoxDetails(StructureBlock& bus, const Box& box)
{
    const BoxDetails& details = box.details;
    if (!details.inquiryValid) {
        bus.Set("bInquiryValid", 0);
        auto inquiry = bus.Field("boxInquiryData");
        std::fill(inquiry.begin(), inquiry.end(), 0);
    }
    bus.Set("bExpanderCount", details.expanders);
    bus.Set("bSCSITargetID", details.targetId);
    bus.Set("wConnectionFlags",
            (box.external ? kExternalConnection : 0) | (details.cablingNotRecommended ? kCablingNotRecommended : 0));
    FillAlarms(bus, details.alarms);
    FillPaths(bus, details.paths);
    if (details.pic) {
        bus.Set("bSEPCount", 1);
        bus.Set("bSEPDeviceTypes[0]", kPicDeviceType);
        bus.Set("wendleBackplaneInfo.bApplicationFWVersion", details.pic->applicationVersion);
        bus.Set("wendleBackplaneInfo.bBootloaderFWVersion", details.pic->bootloaderVersion);
        bus.Set("wendleBackplaneInfo.bPICInBootloader", details.pic->inBootloader ? 1 : 0);
        bus.SetText("wendleBackplaneInfo.sProductString", details.pic->productName);
    }
    bus.SetBytes("bLongConnectorName", TextBytes(details.longConnectorName));
}

void FillTapeLocation(StructureBlock& status, const TapeDrive& tape)
{
    FillPaths(status, tape.paths);
    status.SetBytes("bLongConnectorName", TextBytes(tape.longConnectorName));
}

} // namespace Sim
