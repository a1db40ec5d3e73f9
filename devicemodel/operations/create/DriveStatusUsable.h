#pragma once
// Whether a drive in a given state may join a new or changed array.
#include <string>

namespace Operations {

// False for a drive that is failed, not supported or being erased (any stage
// of an erase, finished ones included); true for every other status text,
// the empty one too. Whole texts compare byte for byte.
bool IsDriveStatusUsable(const std::string& status);

} // namespace Operations
