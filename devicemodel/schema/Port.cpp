#include "devicemodel/schema/Port.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

Port::Port(std::uint16_t portNumber) : portNumber_(portNumber)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
}

bool Port::IsSameDevice(Core::DevicePtr other)
{
    auto* port = dynamic_cast<Port*>(other.get());
    return port != nullptr && port->portNumber_ == portNumber_;
}

std::string Port::BuildUniqueId()
{
    if (!HasParent())
        return "xxx";
    const std::string tail = ",Port:" + Common::UInt16ToString(portNumber_);
    Core::DevicePtr controller = Core::FindOwningController(GetParent());
    return controller ? controller->GetUniqueId() + tail : tail;
}

Core::OperationReturn Port::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorPort>(operation, *this);
}

} // namespace Schema
