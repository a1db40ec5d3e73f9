#pragma once
// Everything a simulated machine keeps while it runs: its description as
// changed by the host, the operating system's view of its disks, the disks'
// contents and the firmware images being downloaded to its devices.
#include "platform/sim/BlockStore.h"
#include "platform/sim/FirmwareDownload.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/OsView.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Sim {

struct MachineState {
    MachineDescription machine;
    OsView os;
    BlockStore blocks;
    // Image bytes received so far, by device (see FirmwareDownload).
    DownloadTable downloads;
    // The machine lost power: nothing answers until a new process.
    bool powerLost = false;

    void RebuildOsView() { os = BuildOsView(machine); }
};

} // namespace Sim
