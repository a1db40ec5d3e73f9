#pragma once
// Which controllers are discovered at all: a process-wide allow-list or
// deny-list of controller names, and the generic-controller mode that names
// boards the identity tables do not know. Read during reenumeration, written
// by the root's write operations; the device-model locks keep the two apart.
#include "common/List.h"

#include <string>

namespace Operations {

inline constexpr const char* kMaskTypeEnabled = "ATTR_VALUE_MASK_TYPE_ENABLED";
inline constexpr const char* kMaskTypeDisabled = "ATTR_VALUE_MASK_TYPE_DISABLED";

// With mask type enabled only the listed names pass, with disabled all but
// the listed ones; any other mask type lets nothing pass. At start: disabled
// and no names, so every name passes.
bool IsControllerDiscoveryAllowed(const std::string& controllerName);

// Replaces both parts of the mask; names given twice are kept once.
void SetAllowedControllerMask(const std::string& maskType, const Common::list<std::string>& names);
std::string GetAllowedControllerMaskType();
bool IsInAllowedControllerNames(const std::string& controllerName);

void SetGenericControllerMode(bool on);
bool IsGenericControllerMode();

// Tests: the mask and the mode as at start.
void ResetControllerDiscoveryMaskForTests();

} // namespace Operations
