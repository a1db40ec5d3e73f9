#include "devicemodel/schema/ExternalArrayController.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

ExternalArrayController::ExternalArrayController(const std::string& address) : ScsiTransport(address)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER",
                                      Common::UInt16ToString(GetDeviceNumberFromAddress(address))));
}

bool ExternalArrayController::IsSameDevice(Core::DevicePtr other)
{
    auto* controller = dynamic_cast<ExternalArrayController*>(other.get());
    return controller != nullptr && IsSameDeviceAddress(GetScsiAddress(), controller->GetScsiAddress());
}

std::string ExternalArrayController::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",EAC:", Common::UInt16ToString(GetDeviceNumberFromAddress(GetScsiAddress())));
}

Core::OperationReturn ExternalArrayController::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorExternalArrayController>(operation, *this);
}

} // namespace Schema
