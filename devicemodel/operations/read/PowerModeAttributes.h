#pragma once
// The controller's power modes as attributes.
#include <cstdint>
#include <string>

namespace Operations {

// 0 invalid, 1 low, 2 low automated, 3 performant; the empty text otherwise.
std::string GetPowerModeText(std::uint32_t mode);

} // namespace Operations
