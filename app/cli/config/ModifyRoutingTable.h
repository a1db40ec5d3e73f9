#pragma once
// The modify command is routed by the name of its first parameter: each row
// names up to four first parameters and the group that handles them. The
// rows are tested in order; exactly one group runs. A group that works on one
// device names the kinds a target may be instead of several.
#include <cstddef>
#include <string>

namespace VWDCML_PRIVATE {

class StorageCLI;

using ModifyGroup = void (StorageCLI::*)(const std::string& firstName, bool forced);

struct ModifyRoute {
    const char* names[4];
    ModifyGroup group;
    const char* oneOf = nullptr;
};

extern const ModifyRoute kModifyRoutes[];
extern const std::size_t kModifyRouteCount;

// The first row that names `firstName` exactly; null when none.
const ModifyRoute* FindModifyRoute(const std::string& firstName);
// The group of that row; null when none.
ModifyGroup FindModifyGroup(const std::string& firstName);

} // namespace VWDCML_PRIVATE
