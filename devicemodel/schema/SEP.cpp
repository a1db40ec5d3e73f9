#include "devicemodel/schema/SEP.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/structures/OwningController.h"

#include <cstdlib>
#include <span>

namespace Schema {

namespace {

bool IsSupportedProduct(const Core::Device& processor, std::span<const char* const> products,
                        float minimumRevision)
{
    if (!processor.HasAttribute("ATTR_NAME_PRODUCT_ID") || !processor.HasAttribute("ATTR_NAME_FIRMWARE_REVISION"))
        return false;
    // The longest number the text starts with; 0 when there is none.
    const float revision = static_cast<float>(std::strtod(processor.GetValueFor("ATTR_NAME_FIRMWARE_REVISION").c_str(), nullptr));
    const std::string product = processor.GetValueFor("ATTR_NAME_PRODUCT_ID");
    for (const char* supported : products) {
        if (product == supported)
            return revision >= minimumRevision;
    }
    return false;
}

} // namespace

SEP::SEP(const std::string& address)
    : ScsiTransport(address), CsmiTransport(address), deviceNumber_(GetDeviceNumberFromAddress(address))
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt16ToString(deviceNumber_)));
}

bool SEP::IsZoningSupported() const
{
    return IsSupportedProduct(*this, Common::ProductData::ZoningEnclosureProducts(), 3.1f);
}

bool SEP::IsConfigurationModeSupported() const
{
    return IsSupportedProduct(*this, Common::ProductData::ConfigurationModeEnclosureProducts(), 2.0f);
}

bool SEP::IsSameDevice(Core::DevicePtr other)
{
    auto* processor = dynamic_cast<SEP*>(other.get());
    return processor != nullptr && IsSameDeviceAddress(GetScsiAddress(), processor->GetScsiAddress());
}

std::string SEP::BuildUniqueId()
{
    const std::string number = Common::UInt16ToString(GetDeviceNumberFromAddress(GetScsiAddress()));
    // An array controller numbers its processors itself; behind a host bus
    // adapter the number is not filled in, and only the enclosure that holds
    // the processor tells it apart from the others.
    if (HasParent()) {
        Core::DevicePtr owner = GetOwningControllerOrHba(GetParent());
        if (owner && !owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            return ParentPrefixedId(*this, ",S:", number);
    }
    return ControllerPrefixedId(*this, ",S:", number);
}

Core::OperationReturn SEP::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorSEP>(operation, *this);
}

std::string GetSEPTypeValue(std::uint8_t typeCode)
{
    switch (typeCode) {
    case 1:
        return "ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO";
    case 2:
        return "ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP";
    case 3:
        return "ATTR_VALUE_SEP_TYPE_SSP";
    case 4:
        return "ATTR_VALUE_SEP_TYPE_DIRECT_I2C";
    default:
        return "ATTR_VALUE_SEP_TYPE_SIMPLE";
    }
}

} // namespace Schema
