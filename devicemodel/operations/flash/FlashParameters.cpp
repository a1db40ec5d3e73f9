#include "devicemodel/operations/flash/FlashParameters.h"

namespace Operations {

Common::shared_ptr<Core::Capability> StringParameter(const char* name, const char* range)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE", range));
}

void AddValue(const Common::shared_ptr<Core::Capability>& parameter, const Core::AttributeValue& value,
              bool isDefault, bool isCurrent)
{
    parameter->AddSubCapability(
        Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent)));
}

Common::shared_ptr<Core::Capability> FirmwareFileParameter()
{
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass("ATTR_NAME_FIRMWARE_FILE_NAME", "ATTR_VALUE_INSTANCE_TYPE_FILE",
                                  "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                  "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    AddValue(parameter, "", true, false);
    return parameter;
}

Common::shared_ptr<Core::Capability> NumericParameter(const char* name, const char* minimum, const char* maximum,
                                                      const Core::AttributeValue* value, bool isDefault,
                                                      bool isCurrent)
{
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    if (*minimum != '\0')
        parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", minimum));
    if (*maximum != '\0')
        parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", maximum));
    AddValue(parameter, value != nullptr ? *value : Core::AttributeValue(""), isDefault, isCurrent);
    return parameter;
}

} // namespace Operations
