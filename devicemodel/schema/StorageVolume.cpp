#include "devicemodel/schema/StorageVolume.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

StorageVolume::StorageVolume(const std::string& address, const std::string& uniqueIdentifier,
                             const std::string& model, const std::string& serialNumber)
    : ScsiTransport(address), volumeIdentifier_(uniqueIdentifier), model_(model), serialNumber_(serialNumber)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_VOLUME"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", uniqueIdentifier));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_MODEL", model));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_SERIAL_NUMBER", serialNumber));
    if (volumeIdentifier_.empty()) {
        const std::string serial = Common::Trim(serialNumber);
        volumeIdentifier_ = serial.empty() ? AddressChecksumIdentity(address) : "VSN_" + serial;
    }
}

bool StorageVolume::IsSameDevice(Core::DevicePtr other)
{
    auto* volume = dynamic_cast<StorageVolume*>(other.get());
    return volume != nullptr && volume->volumeIdentifier_ == volumeIdentifier_;
}

std::string StorageVolume::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",SV:", volumeIdentifier_);
}

Core::OperationReturn StorageVolume::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorStorageVolume>(operation, *this);
}

} // namespace Schema
