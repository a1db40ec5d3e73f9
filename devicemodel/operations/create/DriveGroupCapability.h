#pragma once
// The drive selection of the operations that build arrays from unassigned
// drives: one "ATTR_NAME_INTERFACE" choice per group of drives that may share
// an array, each holding an "ATTR_NAME_UNIQUE_ID" drive class.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Operations {

// A drive offered under a group choice: (choice, "ATTR_NAME_UNIQUE_ID").
using GroupedDrive = std::pair<std::string, std::string>;

// The interface class with the groups in `choiceOrder` (a choice without
// drives is left out, as is a drive whose choice is not listed), the first
// marked default; each drive class may take 1 to `maximum` drives. Null when
// no group has a drive.
Common::shared_ptr<Core::Capability> DriveGroupCapability(const std::vector<GroupedDrive>& drives,
                                                          std::span<const char* const> choiceOrder,
                                                          const std::string& maximum);

} // namespace Operations
