/*
 * Turns the ways a host names a SCSI device (eight LUN bytes, a SAS address, an operating-system
 * disk) into one ScsiTarget, and a ScsiTarget into text. The lookups start from a target of kind
 * None that already carries the adapter and fill in kind and index on a match, so "nobody answers"
 * is an ordinary result and not an error. What index means depends on kind: a position in one of
 * the adapter's lists, or the number of a logical drive or remote volume.
 */
#include "platform/sim/ScsiTargets.h"

#include "platform/sim/EnclosureFirmware.h"

#include "platform/sim/ExternalArrays.h"

#include <algorithm>

namespace Sim {

// The address forms are tried from the most specific to the most general: all zero, logical drive,
// external controller, physical device. An adapter number out of range, an adapter without an
// array controller or fewer than eight bytes give kind None.
ScsiTarget FindLunTarget(const MachineDescription& machine, std::size_t adapter, std::span<const std::uint8_t> lun)
{
    ScsiTarget target;
    target.adapter = adapter;
    if (adapter >= machine.adapters.size() || !machine.adapters[adapter].controller || lun.size() < 8) {
        return target;
    }
    const ArrayController& c = *machine.adapters[adapter].controller;
    if (std::all_of(lun.begin(), lun.end(), [](std::uint8_t b) { return b == 0; })) {
        target.kind = ScsiTarget::Kind::Controller;
        return target;
    }
    // Bytes 0-1 hold the number, low byte first: 05 01 00 40 00 00 00 00 is logical drive 0x0105 =
    // 261. The drive must exist; otherwise the search ends here with None and the address is not
    // tried as a physical device.
    if ((lun[3] & 0xC0) == 0x40 && std::all_of(lun.begin() + 4, lun.end(), [](std::uint8_t b) { return b == 0; })) {
        const std::uint16_t number = static_cast<std::uint16_t>(lun[0] | (lun[1] << 8));
        if (c.FindLogicalDrive(number) != nullptr) {
            target.kind = ScsiTarget::Kind::LogicalDrive;
            target.index = number;
        }
        return target;
    }
    // Asked before the test of bytes 3 and 7 below, so that test cannot turn an external
    // controller's address away.
    if (const auto external = ExternalControllerAtLun(c, lun)) {
        target.kind = ScsiTarget::Kind::ExternalController;
        target.index = *external;
        return target;
    }
    if ((lun[3] & 0x3F) != 0 || (lun[7] & 0x3F) == 0) {
        return target;  // a device reached through another path, or no device number
    }
    // The low six bits of byte 7 count from 1, and the test above has ruled out 0, so the
    // subtraction stays in range. Byte 7 = 0x01 with byte 6 = 0x05 gives device 5; byte 7 = 0x02
    // gives 0x105 = 261.
    const std::uint16_t number = static_cast<std::uint16_t>((((lun[7] & 0x3F) - 1) << 8) | lun[6]);
    // The number is compared with the device's own index field, but the target gets the position
    // in the list, and the two may differ.
    for (std::size_t i = 0; i < c.drives.size(); ++i) {
        if (c.drives[i].index == number) {
            target.kind = ScsiTarget::Kind::ControllerDrive;
            target.index = i;
            return target;
        }
    }
    for (std::size_t i = 0; i < c.tapes.size(); ++i) {
        if (c.tapes[i].index == number) {
            target.kind = ScsiTarget::Kind::ControllerTape;
            target.index = i;
            return target;
        }
    }
    for (std::size_t i = 0; i < c.sasDevices.size(); ++i) {
        // Expanders take SMP requests only.
        // A restarting processor answers nothing.
        if (c.sasDevices[i].index == number && c.sasDevices[i].kind == ControllerSasDevice::Kind::Sep &&
            !EnclosureRestarting(c.sasDevices[i].identity)) {
            target.kind = ScsiTarget::Kind::ControllerSep;
            target.index = i;
        }
    }
    return target;
}

// An array controller answers here for address 0 alone; another address on it gives None. On a
// host bus adapter the address is looked up among its nodes.
ScsiTarget FindSasTarget(const MachineDescription& machine, std::size_t adapter, std::uint64_t sasAddress)
{
    ScsiTarget target;
    target.adapter = adapter;
    if (adapter >= machine.adapters.size()) {
        return target;
    }
    const Adapter& a = machine.adapters[adapter];
    if (a.controller) {
        if (sasAddress == 0) {
            target.kind = ScsiTarget::Kind::Controller;
        }
        return target;
    }
    if (!a.hba) {
        return target;
    }
    if (const auto node = a.hba->FindNode(sasAddress)) {
        // Set before the kind is decided: for an expander or a restarting enclosure the index is
        // filled while kind stays None, so callers must look at kind first.
        target.index = node->index;
        switch (node->kind) {
        case SasNodeKind::Drive:
            target.kind = ScsiTarget::Kind::HbaDrive;
            break;
        case SasNodeKind::Tape:
            target.kind = ScsiTarget::Kind::HbaTape;
            break;
        case SasNodeKind::Enclosure:
            if (!EnclosureRestarting(a.hba->enclosures.at(node->index))) {
                target.kind = ScsiTarget::Kind::Enclosure;
            }
            break;
        case SasNodeKind::Expander:
            break;  // an expander takes SMP requests only
        }
    }
    return target;
}

// Logical drives and remote volumes are carried by number, physical drives by their position. An
// NVMe disk is told by its adapter alone, so its index stays 0.
ScsiTarget DiskTarget(const OsDisk& disk)
{
    ScsiTarget target;
    target.adapter = disk.source.adapter;
    switch (disk.source.kind) {
    case DiskSource::Kind::LogicalDrive:
        target.kind = ScsiTarget::Kind::LogicalDrive;
        target.index = disk.source.number;
        break;
    case DiskSource::Kind::HbaDrive:
        target.kind = ScsiTarget::Kind::HbaDrive;
        target.index = disk.source.drive;
        break;
    case DiskSource::Kind::Nvme:
        target.kind = ScsiTarget::Kind::Nvme;
        break;
    case DiskSource::Kind::ControllerDrive:
        target.kind = ScsiTarget::Kind::ControllerDrive;
        target.index = disk.source.drive;
        break;
    case DiskSource::Kind::RemoteVolume:
        target.kind = ScsiTarget::Kind::RemoteVolume;
        target.index = disk.source.number;
        break;
    }
    return target;
}

// The part between the slashes keeps targets of different kinds with the same index apart: on an
// adapter "a0", drive 3 is "a0/pd/3" and tape 3 is "a0/tape/3". An adapter out of range is written
// as "?".
std::string TargetName(const MachineDescription& machine, const ScsiTarget& target)
{
    const std::string adapter = target.adapter < machine.adapters.size() ? machine.adapters[target.adapter].id : "?";
    switch (target.kind) {
    case ScsiTarget::Kind::None:
        return adapter + "/none";
    case ScsiTarget::Kind::Controller:
        return adapter;
    case ScsiTarget::Kind::ControllerDrive:
        return adapter + "/pd/" + std::to_string(target.index);
    case ScsiTarget::Kind::ControllerTape:
        return adapter + "/tape/" + std::to_string(target.index);
    case ScsiTarget::Kind::ControllerSep:
        return adapter + "/sep/" + std::to_string(target.index);
    case ScsiTarget::Kind::ExternalController:
        return adapter + "/external/" + std::to_string(target.index);
    case ScsiTarget::Kind::RemoteVolume:
        return adapter + "/rv/" + std::to_string(target.index);
    case ScsiTarget::Kind::LogicalDrive:
        return adapter + "/ld/" + std::to_string(target.index);
    case ScsiTarget::Kind::HbaDrive:
        return adapter + "/drive/" + std::to_string(target.index);
    case ScsiTarget::Kind::HbaTape:
        return adapter + "/hbatape/" + std::to_string(target.index);
    case ScsiTarget::Kind::Enclosure:
        return adapter + "/enclosure/" + std::to_string(target.index);
    case ScsiTarget::Kind::Nvme:
        return adapter + "/nvme";
    }
    return adapter;
}

} // namespace Sim
