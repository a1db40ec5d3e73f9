#include "devicemodel/operations/transform/ArrayOperationChecks.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/TransformationFilters.h"

namespace Operations {

Core::FilterReturn ApplyArrayRelocationPreconditions(const Core::DevicePtr& array)
{
    Core::FilterReturn answer = ApplyArrayResizePreconditions(array, true);
    Core::DevicePtr controller = Core::FindOwningController(array);
    if (answer.IsAvailable() &&
        (!controller || !controller->HasAttributeWithValue("ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_TRUE")))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED");
    if (answer.IsAvailable())
        answer = FilterArrayLDStatus().Apply(array);
    if (answer.IsAvailable())
        answer = FilterArrayLDTransformStatus().Apply(array);
    return answer;
}

Core::OperationReturn CheckControllerLockout(const Core::DevicePtr& controller)
{
    if (controller) {
        Core::FilterReturn lockout = FilterEncryptionCheckControllerLockout().Apply(controller);
        if (!lockout.IsAvailable())
            return FailureWithReason(lockout.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON").c_str());
    }
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

} // namespace Operations
