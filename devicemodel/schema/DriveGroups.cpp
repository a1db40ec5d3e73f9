#include "devicemodel/schema/DriveGroups.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

template <class Derived, class Visitor>
DriveGroup<Derived, Visitor>::DriveGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers)
    : driveNumbers_(driveNumbers)
{
    this->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", Derived::kTypeValue));
    this->SetAttribute(Core::NamedAttribute(Derived::kNumberAttribute, Common::UInt8ToString(groupNumber)));
}

template <class Derived, class Visitor>
bool DriveGroup<Derived, Visitor>::IsSameDevice(Core::DevicePtr other)
{
    return other && other->HasAttributeWithValue("ATTR_NAME_TYPE", Derived::kTypeValue) &&
           this->HasAttribute(Derived::kNumberAttribute) && other->HasAttribute(Derived::kNumberAttribute) &&
           other->GetValueFor(Derived::kNumberAttribute) == this->GetValueFor(Derived::kNumberAttribute);
}

template <class Derived, class Visitor>
void DriveGroup<Derived, Visitor>::UpdateFrom(Core::DevicePtr twin)
{
    if (auto* group = dynamic_cast<Derived*>(twin.get()))
        driveNumbers_ = group->GetDriveNumbers();
}

template <class Derived, class Visitor>
std::string DriveGroup<Derived, Visitor>::BuildUniqueId()
{
    return ParentPrefixedId(*this, Derived::kIdentifierKey, this->GetValueFor(Derived::kNumberAttribute));
}

template <class Derived, class Visitor>
Core::OperationReturn DriveGroup<Derived, Visitor>::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<Visitor>(operation, static_cast<Derived&>(*this));
}

template class DriveGroup<MirrorGroup, VisitorMirrorGroup>;
template class DriveGroup<ParityGroup, VisitorParityGroup>;

MirrorGroup::MirrorGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers)
    : DriveGroup(groupNumber, driveNumbers)
{
}

ParityGroup::ParityGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers)
    : DriveGroup(groupNumber, driveNumbers)
{
}

} // namespace Schema
