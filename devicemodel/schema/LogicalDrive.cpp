#include "devicemodel/schema/LogicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

LogicalDrive::LogicalDrive(std::uint16_t driveNumber, const std::string& address)
    : ScsiTransport(address), LogicalIOTransport(address)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", Common::UInt16ToString(driveNumber)));
}

bool LogicalDrive::IsSameDevice(Core::DevicePtr other)
{
    return other && other->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" &&
           other->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == GetValueFor("ATTR_NAME_DRIVE_NUMBER");
}

std::string LogicalDrive::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",LD:", GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
}

Core::OperationReturn LogicalDrive::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorLogicalDrive>(operation, *this);
}

} // namespace Schema
