#include "devicemodel/schema/Expander.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

Expander::Expander(const std::string& address) : ScsiTransport(address)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER",
                                      Common::UInt16ToString(GetDeviceNumberFromAddress(address))));
}

bool Expander::IsSameDevice(Core::DevicePtr other)
{
    auto* expander = dynamic_cast<Expander*>(other.get());
    return expander != nullptr && IsSameDeviceAddress(GetScsiAddress(), expander->GetScsiAddress());
}

std::string Expander::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",E:", Common::UInt16ToString(GetDeviceNumberFromAddress(GetScsiAddress())));
}

Core::OperationReturn Expander::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorExpander>(operation, *this);
}

} // namespace Schema
