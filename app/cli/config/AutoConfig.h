#pragma once
// The level autoconfig asks for, from the number of drives it chose.
#include <cstddef>
#include <string>

namespace VWDCML_PRIVATE {

// "0" for one drive, "1" for two, and for three to six "5" when the
// controller builds parity RAID, else "0" for an odd and "1" for an even
// count; empty (no level asked) otherwise.
std::string ChooseAutoConfigRaidLevel(std::size_t driveCount, bool parityRaid);

} // namespace VWDCML_PRIVATE
