#include "devicemodel/schema/FailedArrayController.h"

#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

FailedArrayController::FailedArrayController(const std::string& key) : key_(key)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"));
}

bool FailedArrayController::IsSameDevice(Core::DevicePtr other)
{
    auto* controller = dynamic_cast<FailedArrayController*>(other.get());
    return controller != nullptr && controller->key_ == key_;
}

std::string FailedArrayController::BuildUniqueId()
{
    return "FAC:" + key_;
}

Core::OperationReturn FailedArrayController::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorFailedArrayController>(operation, *this);
}

} // namespace Schema
