#include "devicemodel/schema/DriveCage.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

DriveCage::DriveCage(std::uint8_t idByte0, std::uint8_t idByte1, const std::string& port,
                     const PhysicalDriveMap& bays)
    : idByte0_(idByte0), idByte1_(idByte1), port_(port), bays_(bays)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT", port));
}

bool DriveCage::IsSameDevice(Core::DevicePtr other)
{
    auto* cage = dynamic_cast<DriveCage*>(other.get());
    return cage != nullptr && cage->idByte0_ == idByte0_ && cage->idByte1_ == idByte1_ && cage->port_ == port_;
}

void DriveCage::UpdateFrom(Core::DevicePtr twin)
{
    auto* cage = dynamic_cast<DriveCage*>(twin.get());
    if (cage == nullptr)
        return;
    idByte0_ = cage->idByte0_;
    idByte1_ = cage->idByte1_;
    port_ = cage->port_;
    bays_ = cage->bays_;
}

std::string DriveCage::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",DC:",
                                Common::UInt8ToString(idByte0_) + "_" + Common::UInt8ToString(idByte1_) + "_" + port_);
}

Core::OperationReturn DriveCage::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorDriveCage>(operation, *this);
}

} // namespace Schema
