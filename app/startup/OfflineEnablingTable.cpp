#include "app/startup/EnablingTables.h"

namespace VWDCOMMON {

namespace {

// The desktop program started offline.
// clang-format off
constexpr EnablingPair kOfflineTable[] = {
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_DISCOVER_REMOTE_VOLUMES"},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS"},
};
// clang-format on

} // namespace

std::span<const EnablingPair> OfflineEnablingTable()
{
    return kOfflineTable;
}

} // namespace VWDCOMMON
