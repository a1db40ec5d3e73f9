#include "devicemodel/schema/TapeDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

TapeDrive::TapeDrive(const std::string& address, int deviceNumber)
    : ScsiTransport(address), deviceNumber_(static_cast<std::uint16_t>(deviceNumber))
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt16ToString(deviceNumber_)));
}

bool TapeDrive::IsSameDevice(Core::DevicePtr other)
{
    auto* tape = dynamic_cast<TapeDrive*>(other.get());
    return tape != nullptr && tape->deviceNumber_ == deviceNumber_;
}

std::string TapeDrive::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",TD:", Common::UInt16ToString(deviceNumber_));
}

Core::OperationReturn TapeDrive::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorTapeDrive>(operation, *this);
}

} // namespace Schema
