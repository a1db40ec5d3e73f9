#include "devicemodel/schema/PhysicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

namespace {

const char* DriveTypeText(int code)
{
    switch (code) {
    case 0:
    case 5:
        return "ATTR_VALUE_DRIVE_TYPE_DATA";
    case 1:
    case 6:
        return "ATTR_VALUE_DRIVE_TYPE_SPARE";
    case 2:
        return "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
    case 3:
        return "ATTR_VALUE_DRIVE_TYPE_HBA_MODE";
    case 4:
        return "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING";
    case 7:
        return "ATTR_VALUE_DRIVE_TYPE_4KN";
    default:
        return nullptr;
    }
}

} // namespace

PhysicalDrive::PhysicalDrive(const std::string& address, int driveNumber, int driveTypeCode)
    // The SCSI transport, made first, lends the ATA one its address text.
    : ScsiTransport(address), AtaTransport(GetSharedScsiAddress()),
      driveNumber_(static_cast<std::uint16_t>(driveNumber)), driveTypeCode_(driveTypeCode)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt16ToString(driveNumber_)));
    if (const char* driveType = DriveTypeText(driveTypeCode))
        SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", driveType));
}

bool PhysicalDrive::IsSameDevice(Core::DevicePtr other)
{
    auto* drive = dynamic_cast<PhysicalDrive*>(other.get());
    return drive != nullptr && drive->driveNumber_ == driveNumber_;
}

void PhysicalDrive::UpdateFrom(Core::DevicePtr twin)
{
    ClearAttributes();
    if (auto* drive = dynamic_cast<PhysicalDrive*>(twin.get()))
        driveTypeCode_ = drive->driveTypeCode_;
}

std::string PhysicalDrive::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",PD:", GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
}

Core::OperationReturn PhysicalDrive::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorPhysicalDrive>(operation, *this);
}

PhysicalDrive4KN::PhysicalDrive4KN(const std::string& address, int driveNumber, int driveTypeCode)
    : PhysicalDrive(address, driveNumber, driveTypeCode)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"));
    Mark4KN();
}

} // namespace Schema
