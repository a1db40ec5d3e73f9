#pragma once
// The parts of a drive address ("1I:1:3" is port, box and bay; "1:3" box
// and bay): their ordinals, the check against each part's highest value, and
// the step to the next address of a range.
#include <cstdint>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// "1I" to "8I" are 1 to 8, "1E" to "4E" 9 to 12; any other part its decimal
// value (strtol, clamped to 32 bits; 0 without digits).
std::int32_t DrivePartOrdinal(const std::string& part);

// Whether the address has two or three well-formed parts. A part above its
// limit becomes the limit (the bay too when the box was); a part below 1
// becomes "0".
bool ValidateDriveAddress(std::vector<std::string>& address, const std::vector<std::string>& limits);

// Steps `current` one address toward `end`, carrying from bay to box to
// port; a part that wraps restarts at "0". `index` is the part to advance,
// kLastDrivePart for the last. False at the end of the range, or when the
// first part would have to move past its limit. The three vectors have the
// same length; the caller checks that.
inline constexpr std::size_t kLastDrivePart = 9999;
bool NextDriveAddress(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, std::size_t index);

// The parts joined with ":", trailing "*" removed ("1I", "1", "*" give
// "1I:1:"). Parts that are only asterisks join to "*".
std::string JoinDriveIdParts(const std::vector<std::string>& parts);

} // namespace VWDCML_PRIVATE
