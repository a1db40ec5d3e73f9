#pragma once
// How many handles of each kind are open: tests check that every path that
// opens one closes it again.
#include <cstddef>

namespace win {

std::size_t OpenDeviceHandleCount();
std::size_t OpenDeviceInfoSetCount();
std::size_t OpenRegistryKeyCount();
std::size_t OpenVolumeSearchCount();

} // namespace win
