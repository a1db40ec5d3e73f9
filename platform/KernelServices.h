#pragma once
// The machine's kernel driver services (Machine::GetKernelServices) as the
// service manager lists them beside its unit files: registered, running
// while the machine has them, and never started, stopped or removed here.
#include "platform/ServiceUnits.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The kernel service of that name, ignoring letter case; nothing if none.
std::optional<ServiceUnit> FindKernelServiceUnit(const std::string& name);
std::vector<ServiceUnit> KernelServiceUnits();

} // namespace Platform
