#pragma once
// A drive with removable media (a memory stick, a card reader), as the
// machine describes it.
#include <cstdint>
#include <string>

namespace win {

struct RemovableDrive {
    char letter = 0;        // 'A' to 'Z'
    bool hasMedium = true;  // a card reader without a card: false
    std::string label;
    bool readOnly = false;
    std::uint64_t capacityBytes = 0;
    // The host folder that holds the medium's files; empty: "drives/<letter>"
    // in the state directory.
    std::string folder;
};

} // namespace win
