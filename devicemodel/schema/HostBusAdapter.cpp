#include "devicemodel/schema/HostBusAdapter.h"

#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

HostBusAdapter::HostBusAdapter(const std::string& address) : ScsiTransport(address)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"));
}

std::string HostBusAdapter::LocationText() const
{
    if (HasAttribute("ATTR_NAME_WWN_PORT"))
        return GetValueFor("ATTR_NAME_WWN_PORT");
    if (HasAttribute("ATTR_NAME_SAS_ADDRESS")) {
        Core::AttributeValueList addresses = GetAttribute("ATTR_NAME_SAS_ADDRESS").ToList();
        return addresses.Begin() != addresses.End() ? addresses.Begin()->ToString() : std::string();
    }
    const bool hasDomain = HasAttribute("ATTR_NAME_PCI_DOMAIN");
    const bool hasBus = HasAttribute("ATTR_NAME_PCI_BUS");
    const bool hasDevice = HasAttribute("ATTR_NAME_PCI_DEVICE");
    const bool hasFunction = HasAttribute("ATTR_NAME_PCI_FUNCTION");
    if (hasDomain || hasBus || hasDevice || hasFunction) {
        std::string location;
        if (hasDomain)
            location += GetValueFor("ATTR_NAME_PCI_DOMAIN") + "_";
        if (hasBus)
            location += GetValueFor("ATTR_NAME_PCI_BUS") + "_";
        if (hasDevice)
            location += GetValueFor("ATTR_NAME_PCI_DEVICE") + "_";
        if (hasFunction)
            location += GetValueFor("ATTR_NAME_PCI_FUNCTION");
        return location;
    }
    for (const char* name : {"ATTR_NAME_DEVICE_ID", "ATTR_NAME_SUBSYSTEM_ID", "ATTR_NAME_MARKETING_NAME"}) {
        if (HasAttribute(name))
            return GetValueFor(name);
    }
    return std::string();
}

bool HostBusAdapter::IsSameDevice(Core::DevicePtr other)
{
    return dynamic_cast<HostBusAdapter*>(other.get()) != nullptr && other->GetUniqueId() == GetUniqueId();
}

std::string HostBusAdapter::BuildUniqueId()
{
    // Without a location every such adapter would share one identifier and
    // the later ones would vanish into the first.
    std::string location = LocationText();
    return "HBA:" + (location.empty() ? AddressChecksumIdentity(GetScsiAddress()) : location);
}

Core::OperationReturn HostBusAdapter::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorHostBusAdapter>(operation, *this);
}

} // namespace Schema
