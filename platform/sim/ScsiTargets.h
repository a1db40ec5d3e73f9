#pragma once
// Who answers a SCSI command: the controller itself, a device behind an array
// controller (by its LUN address), a device behind a host bus adapter (by its
// SAS address) or the device behind an operating-system disk.
#include "platform/sim/MachineModel.h"
#include "platform/sim/OsView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Sim {

struct ScsiTarget {
    enum class Kind {
        None,
        Controller,       // an array controller itself
        ControllerDrive,  // index into the controller's drives
        ControllerTape,   // index into the controller's tapes
        ControllerSep,    // index into the controller's expanders and SEPs
        ExternalController,  // index into the controller's external controllers
        RemoteVolume,     // index: the remote volume's number
        LogicalDrive,     // index: the logical drive's number
        HbaDrive,         // index into the host bus adapter's drives
        HbaTape,
        Enclosure,        // index into the host bus adapter's enclosures
        Nvme,
    };
    Kind kind = Kind::None;
    std::size_t adapter = 0;
    std::size_t index = 0;
};

// The LUN addresses under which an array controller reports its devices:
// all zero for itself, byte 3 0x40 and the number in bytes 0-1 for a logical
// drive, the device number in bytes 6-7 for a physical device.
ScsiTarget FindLunTarget(const MachineDescription& machine, std::size_t adapter, std::span<const std::uint8_t> lun);
// The device of a host bus adapter with this SAS address; the controller for
// address 0 on an array controller (its CSMI road).
ScsiTarget FindSasTarget(const MachineDescription& machine, std::size_t adapter, std::uint64_t sasAddress);
ScsiTarget DiskTarget(const OsDisk& disk);

// A name for the log and for firmware downloads in progress.
std::string TargetName(const MachineDescription& machine, const ScsiTarget& target);

} // namespace Sim
