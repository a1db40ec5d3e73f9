#pragma once
// A physical drive of the simulated machine, behind an array controller or
// a host bus adapter.
#include "platform/sim/DriveDiagnosticsModel.h"
#include "platform/sim/DriveStatusModel.h"
#include "platform/sim/DriveWorkloadModel.h"
#include "platform/sim/FirmwareStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// The reserved area in which an array controller keeps its configuration on
// each of its drives, in 512-byte blocks. The host reads it straight from
// the drive; the controller does not let the host write it.
struct ConfigurationArea {
    std::uint64_t startBlock = 0;
    std::uint32_t blocks = 0;
    bool unreadable = false;            // every read of it ends in a medium error
    std::vector<std::uint8_t> content;  // as described; empty: made from the controller's state
};

struct PhysicalDrive {
    std::string id;           // the description's name for a drive of a host bus adapter
    std::uint16_t index = 0;  // the controller's drive number
    std::string port;
    std::uint8_t box = 0;
    std::uint8_t bay = 0;
    bool sata = false;  // else SAS
    bool ssd = false;
    std::string vendor;
    std::string model;
    std::string serialNumber;
    std::string firmware;
    FirmwareStore firmwareStore;
    MicrocodeReport microcode;
    std::uint64_t blocks = 0;
    std::uint16_t blockSize = 512;
    std::uint32_t rpm = 0;  // 1 for solid state
    bool failed = false;
    std::uint8_t temperature = 30;
    std::uint8_t maxTemperature = 40;
    std::uint16_t powerOnHours = 0;
    std::uint16_t enduranceUsedPercent = 0;
    // The sanitize page's estimate (minutes of overwrite on a disk, of block
    // erase on a solid-state drive); absent, one from the size.
    std::optional<std::uint16_t> sanitizeEstimate;
    // The maker's sanitize capability page (VPD or log D0h). Without it a
    // drive tells its sanitize methods only the standard way, and the host
    // takes it for a drive the maker has not qualified.
    bool sanitizePage = true;
    std::uint64_t sasAddress = 0;
    // Listed by the controller among its tape-kind devices (a disk that is
    // not in the disk map).
    bool tapeKind = false;
    // A drive whose identification page names nothing.
    bool designators = true;
    std::optional<DriveWorkload> workload;
    std::optional<ConfigurationArea> configurationArea;  // drives of array controllers only
    DriveStatusDetails details;                          // drives of array controllers only
    DriveDiagnostics diagnostics;                        // drives of array controllers only
};

} // namespace Sim
