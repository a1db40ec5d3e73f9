#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"

#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

NonOrrinArrayPhysicalDrive::NonOrrinArrayPhysicalDrive(const std::string& address, const std::string& nvmeAddress)
    // The SCSI transport, made first, lends the others its address text.
    : ScsiTransport(address), AtaTransport(GetSharedScsiAddress()), CsmiTransport(GetSharedScsiAddress()),
      NvmeTransport(nvmeAddress)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"));
}

std::string NonOrrinArrayPhysicalDrive::GetIdentity() const
{
    if (!serialNumber_.empty())
        return serialNumber_;
    return AddressChecksumIdentity(GetScsiAddress() + "\r\n" + GetNvmeAddress());
}

bool NonOrrinArrayPhysicalDrive::IsSameDevice(Core::DevicePtr other)
{
    auto* drive = dynamic_cast<NonOrrinArrayPhysicalDrive*>(other.get());
    return drive != nullptr && drive->GetIdentity() == GetIdentity();
}

void NonOrrinArrayPhysicalDrive::UpdateFrom(Core::DevicePtr)
{
    ClearAttributes();
}

std::string NonOrrinArrayPhysicalDrive::BuildUniqueId()
{
    return "NONOAPD:" + GetIdentity();
}

Core::OperationReturn NonOrrinArrayPhysicalDrive::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorNonOrrinArrayPhysicalDrive>(operation, *this);
}

} // namespace Schema
