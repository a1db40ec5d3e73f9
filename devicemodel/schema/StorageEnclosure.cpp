#include "devicemodel/schema/StorageEnclosure.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

StorageEnclosure::StorageEnclosure(int boxIndex, const std::string& serialNumber, const std::string& identity,
                                   std::uint8_t enclosureCode)
    : identity_(identity), enclosureCode_(enclosureCode)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_BOX", Common::UInt8ToString(static_cast<unsigned char>(boxIndex))));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_SERIAL_NUMBER", serialNumber));
}

bool StorageEnclosure::IsSameDevice(Core::DevicePtr other)
{
    auto* enclosure = dynamic_cast<StorageEnclosure*>(other.get());
    return enclosure != nullptr && enclosure->identity_ == identity_;
}

void StorageEnclosure::UpdateFrom(Core::DevicePtr twin)
{
    auto* enclosure = dynamic_cast<StorageEnclosure*>(twin.get());
    if (enclosure == nullptr || enclosure == this)
        return;
    identity_ = enclosure->identity_;
    busAddresses_ = enclosure->busAddresses_;
    enclosureCode_ = enclosure->enclosureCode_;
    sep_ = enclosure->sep_;
    driveAddresses_ = enclosure->driveAddresses_;
}

std::string StorageEnclosure::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",SE:", identity_);
}

Core::OperationReturn StorageEnclosure::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorStorageEnclosure>(operation, *this);
}

} // namespace Schema
