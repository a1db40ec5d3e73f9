#include "devicemodel/operations/maintenance/ConfiguredControllerTest.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

void ApplyConfiguredControllerTest(const Core::DevicePtr& device, Core::FilterReturn& answer)
{
    const Core::DevicePtr controller = device ? Core::FindOwningController(device) : Core::DevicePtr();
    if (!controller) {
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        return;
    }
    long long count = 0;
    if (controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT"))
        Common::ParseInt64(controller->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"), count);
    if (count == 0)
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
}

} // namespace Operations
