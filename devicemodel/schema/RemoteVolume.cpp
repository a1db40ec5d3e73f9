#include "devicemodel/schema/RemoteVolume.h"

#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

RemoteVolume::RemoteVolume()
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_REMOTE_VOLUME"));
}

bool RemoteVolume::IsSameDevice(Core::DevicePtr other)
{
    return dynamic_cast<RemoteVolume*>(other.get()) != nullptr && other->GetUniqueId() == GetUniqueId();
}

std::string RemoteVolume::BuildUniqueId()
{
    std::string identifier = "RV:";
    if (HasAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"))
        identifier += GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    if (HasAttribute("ATTR_NAME_VOLUME_NUMBER"))
        identifier += ",V:" + GetValueFor("ATTR_NAME_VOLUME_NUMBER");
    return identifier;
}

Core::OperationReturn RemoteVolume::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorRemoteVolume>(operation, *this);
}

} // namespace Schema
