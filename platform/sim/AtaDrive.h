#pragma once
// The ATA command set of a simulated SATA drive: IDENTIFY DEVICE, SMART,
// READ LOG EXT, SANITIZE DEVICE and DOWNLOAD MICROCODE, reached directly
// (ATA pass-through of the operating system) or inside an ATA PASS-THROUGH
// (16) CDB that the adapter translates.
#include "platform/sim/DiskScsi.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Sim {

struct AtaRegisters {
    std::uint16_t features = 0;
    std::uint16_t count = 0;
    std::uint64_t lba = 0;  // 48 bits
    std::uint8_t device = 0;
    std::uint8_t command = 0;  // on the way back: the status
    std::uint8_t error = 0;
};

struct AtaOutcome {
    AtaRegisters registers;  // returned: error, count, LBA, device and status in `command`
    std::vector<std::uint8_t> data;
    bool blocksChanged = false;
    bool stateChanged = false;
    bool Failed() const { return (registers.command & 0x01) != 0; }
};

// The 512 bytes of IDENTIFY DEVICE as the drive sends them (texts in ATA
// order, two characters a word with the first in the high byte).
std::vector<std::uint8_t> AtaIdentifyData(const PhysicalDrive& drive);

AtaOutcome AnswerAta(DiskUnit& unit, const AtaRegisters& in, std::span<const std::uint8_t> dataOut,
                     std::size_t dataInLength);
// The status and error of a command the drive refused.
AtaOutcome AtaAborted(const AtaRegisters& in);

// ATA PASS-THROUGH(16) on a SATA drive, with the ATA status return
// descriptor in descriptor-format sense when the CDB asks for it or the
// command failed. `aborted` makes the drive refuse the command.
ControllerReply AnswerAtaPassThrough16(DiskUnit& unit, const ScsiCdb& command, bool aborted);

} // namespace Sim
