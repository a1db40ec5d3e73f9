#include "devicemodel/operations/flash/OwningArrayController.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

Common::shared_ptr<Schema::ArrayController> OwningArrayController(const Core::DevicePtr& device)
{
    if (!device)
        return {};
    const Core::DevicePtr owner = Core::FindOwningController(device);
    if (!owner || !owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return {};
    return Common::dynamic_pointer_cast<Schema::ArrayController>(owner);
}

} // namespace Operations
