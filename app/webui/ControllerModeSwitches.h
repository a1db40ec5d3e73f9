#pragma once
// What a controller's list offers in place of the HBA-mode operation: the
// switches between array mode and host-bus-adapter mode that fit the
// controller's mode, whether HBA mode (or mixed mode) is enabled for the next
// start, and whether it is an HBA-type adapter.
#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

struct ControllerModeState {
    std::string mode; // ATTR_NAME_CONTROLLER_MODE
    bool hbaEnabled = false;
    bool mixedEnabled = false;
    bool adapter = false;
};

// The entries, in order; none for a known mode whose state has no switch;
// "OPERATION_WRITE_SET_HBA_MODE" itself for a mode outside the table.
std::vector<std::string> ControllerModeSwitches(const ControllerModeState& state);

// The value the first submitted pair carries when a switch runs; empty for an
// id that is no switch.
std::string ModeSwitchValue(const std::string& operation);

} // namespace VWDOPL_PRIVATE
