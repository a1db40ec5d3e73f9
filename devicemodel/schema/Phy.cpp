#include "devicemodel/schema/Phy.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

Phy::Phy(std::uint16_t phyNumber) : phyNumber_(phyNumber)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_PHY_NUMBER", Core::AttributeValue(static_cast<unsigned short>(phyNumber))));
}

bool Phy::IsSameDevice(Core::DevicePtr other)
{
    auto* phy = dynamic_cast<Phy*>(other.get());
    return phy != nullptr && phy->phyNumber_ == phyNumber_;
}

std::string Phy::BuildUniqueId()
{
    return ParentPrefixedId(*this, ",PY:", Common::UInt16ToString(phyNumber_));
}

Core::OperationReturn Phy::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorPhy>(operation, *this);
}

} // namespace Schema
