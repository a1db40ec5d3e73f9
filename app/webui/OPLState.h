#pragma once
// The operation layer's one global record: registration flags, the
// selection, the device manager and the LED manager. Built on first use and
// kept for the life of the process; members are destroyed in reverse order,
// the LED manager first.
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OPLLEDManager.h"

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

struct OPLState {
    bool registered = false;
    bool offline = false;
    bool consoleLog = false;
    // Unique ids (or pseudo-device ids) in selection order; changed only by
    // the device manager.
    std::vector<std::string> selection;
    _OPLDeviceManager deviceManager;
    _OPLLEDManager ledManager;
};

OPLState& GetOPLState();

// Tests: a fresh record (and the device manager's time table emptied).
void ResetOPLStateForTests();

} // namespace VWDOPL_PRIVATE
