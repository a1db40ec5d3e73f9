#pragma once
// Drives chosen for erasing, grouped by the erase patterns they support, so
// that the page asks for one pattern per group.
#include <string>
#include <vector>

namespace VWDOPL {

// Sanitize patterns come with a completion mode; a pattern set holding this
// marker has drives that allow the unrestricted one.
inline constexpr const char* kUnrestrictedSanitizeMarker = "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE";

struct EraseGroup {
    // The pattern values in the order of the first drive's capability, plus
    // the marker.
    std::vector<std::string> patterns;
    // Unique ids in selection order.
    std::vector<std::string> drives;
};
using EraseGroups = std::vector<EraseGroup>;

// Adds the drive to every group with the same patterns (in any order), else
// to a new group. A device that is unknown or offers no single-drive erase
// is left out: there is nothing it could be offered.
void AddDriveToEraseGroups(EraseGroups& groups, const std::string& id);

} // namespace VWDOPL
