#include "devicemodel/operations/settings/SettingCapability.h"

namespace Operations {

CapabilityPtr SettingClass(const char* name, const char* instanceType, const char* range,
                           std::initializer_list<SettingValue> values)
{
    CapabilityPtr parameter(new Core::CapabilityClass(name, instanceType, "ATTR_VALUE_CARDINALITY_SINGLE",
                                                      "ATTR_VALUE_ACTION_ABSOLUTE", range));
    for (const SettingValue& value : values)
        parameter->AddSubCapability(
            CapabilityPtr(new Core::CapabilityInstance(value.value, value.isDefault, value.isCurrent)));
    return parameter;
}

CapabilityPtr SettingChoices(const char* name, std::initializer_list<SettingValue> values)
{
    return SettingClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_INSTANCE_RANGE_CLOSED", values);
}

CapabilityPtr OpenSetting(const char* name, const char* instanceType, const std::string& current,
                          const std::string& defaultValue, const std::string& maximum, const std::string& minimum)
{
    CapabilityPtr parameter =
        current == defaultValue
            ? SettingClass(name, instanceType, "ATTR_VALUE_INSTANCE_RANGE_OPEN", {{defaultValue, true, true}})
            : SettingClass(name, instanceType, "ATTR_VALUE_INSTANCE_RANGE_OPEN",
                           {{current, false, true}, {defaultValue, true, false}});
    SetLimits(*parameter, maximum, minimum);
    return parameter;
}

void SetLimits(Core::Capability& parameter, const std::string& maximum, const std::string& minimum)
{
    parameter.SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", maximum));
    parameter.SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", minimum));
}

} // namespace Operations
