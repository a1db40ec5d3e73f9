/*
 * Looks up the owning controller of the device and judges its cache attributes in two steps. The
 * first refuses a bad cache status and returns at once; the second refuses a disabled cache. A
 * device without an owning controller gets the untouched answer.
 */
#include "devicemodel/operations/create/FilterCacheStatus.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

Core::FilterReturn FilterCacheStatus::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return answer;
    // Any one of the three attributes is enough to get past this test. Support for powerless
    // transformation excuses only a bad status: such a controller still goes through the disabled
    // check below.
    if (!controller->HasAttributeWithValue("ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT",
                                           "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE") &&
        !controller->HasAttributeWithValue("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK") &&
        !controller->HasAttributeWithValue("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
        answer.SetUnavailableComment("The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)");
        return answer;
    }
    // Both refusals give the same reason code, so only the comment text tells a disabled cache
    // from a bad status.
    if (controller->HasAttributeWithValue("ATTR_NAME_CACHE_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
        answer.SetUnavailableComment("The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE");
    }
    return answer;
}

} // namespace Operations
