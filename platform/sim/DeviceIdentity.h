#pragma once
// How each simulated disk presents itself to SCSI: the inquiry texts, the
// identifiers of its device identification page and its capacity. The
// drives' own answers and the operating system's descriptors of the same
// disks are made from these, so that both roads name a disk alike.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct Designator {
    std::uint8_t codeSet = 1;      // 1 binary, 2 ASCII
    std::uint8_t type = 3;         // 2 EUI-64, 3 NAA, 8 SCSI name string
    std::uint8_t association = 0;  // 0 logical unit, 1 target port
    std::vector<std::uint8_t> bytes;
};

struct ScsiIdentity {
    std::uint8_t peripheralType = 0;  // 0 disk, 1 tape, 5 CD-ROM, 0x0D enclosure services
    std::string vendor;    // 8 characters
    std::string product;   // 16 characters
    std::string revision;  // 4 characters
    std::string serialNumber;
    std::vector<Designator> designators;
    std::uint64_t blocks = 0;
    std::uint32_t blockSize = 512;
    std::uint16_t rotationRate = 0;  // 1: solid state
    bool sata = false;               // an ATA drive behind SCSI-to-ATA translation
    std::string storeUnit;           // its contents in the block store
};

// The identifier of a drive's logical unit (SAS) or its world-wide name (SATA).
std::uint64_t DriveWorldWideName(const PhysicalDrive& drive);

ScsiIdentity IdentifyDrive(const PhysicalDrive& drive, const std::string& storeUnit);
ScsiIdentity IdentifyLogicalDrive(const Adapter& adapter, const LogicalDrive& drive);
ScsiIdentity IdentifyNvme(const Adapter& adapter, const NvmeDrive& drive);

// The block-store units of the disks.
std::string ControllerDriveUnit(const Adapter& adapter, const PhysicalDrive& drive);
std::string HbaDriveUnit(const Adapter& adapter, const PhysicalDrive& drive);
std::string NvmeUnit(const Adapter& adapter);

// The block size of a logical drive: that of its drives.
std::uint32_t LogicalDriveBlockSize(const ArrayController& controller, const LogicalDrive& drive);

} // namespace Sim
