#include "devicemodel/operations/create/DriveStatusUsable.h"

#include <algorithm>
#include <string_view>

namespace Operations {

bool IsDriveStatusUsable(const std::string& status)
{
    static constexpr std::string_view kUnusable[] = {
        "ATTR_VALUE_STATUS_NOT_SUPPORTED",     "ATTR_VALUE_STATUS_FAILED",
        "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
        "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED",
        "ATTR_VALUE_STATUS_ERASE_FAILED",      "ATTR_VALUE_STATUS_ERASE_ABORTED",
    };
    return std::find(std::begin(kUnusable), std::end(kUnusable), status) == std::end(kUnusable);
}

} // namespace Operations
