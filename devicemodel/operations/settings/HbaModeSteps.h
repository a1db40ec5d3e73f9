#pragma once
// What the whole-controller HBA switch and the port-mode setting share: the
// availability steps on the controller, and the flag bits of bNVRAMFlags
// that hold the controller's mode for its next start.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"

#include <string>

namespace Operations {

// Each step refuses only while `answer` is still available, except the HBA
// support step, which always runs. A refusal replaces the reason, the
// explanation and the advice.
void RequireHbaSupport(const Core::Device& controller, Core::FilterReturn& answer);
// The Caddow, Varrow and Brannock families.
void RequireHbaFirmwareFamily(const Core::Device& controller, Core::FilterReturn& answer);
// A Brannock controller needs firmware 4.86 or later.
void RequireHbaMinimumFirmware(const Core::Device& controller, Core::FilterReturn& answer);
void RequireNoEncryption(const Core::Device& controller, Core::FilterReturn& answer);
void RequireNoLogicalDrives(const Core::Device& controller, Core::FilterReturn& answer);

// Dotted numeric versions compared component by component ("4.100" is later
// than "4.86"); leading blanks are skipped, the first text that is neither a
// digit nor a dot ends the version, and missing components count as 0.
bool IsVersionAtLeast(const std::string& version, const std::string& minimum);

// Sets (hba) or clears the bits of bNVRAMFlags (byte 123) that select HBA
// mode in the sensed parameters, and writes them back whole: bit 3 alone on
// controllers with Orrin HBA support, else bits 3 and 2 together.
bool WriteHbaModeFlags(Core::Device& controller, ControllerParameters& parameters, bool hba,
                       Core::OperationReturn& result);

} // namespace Operations
