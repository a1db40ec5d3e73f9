#pragma once
// Building blocks of the setting operations' parameter trees: one class per
// setting (single value, absolute), its values with their default and
// current marks, and the limits of an open range.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"

#include <initializer_list>
#include <string>

namespace Operations {

struct SettingValue {
    std::string value;
    bool isDefault;
    bool isCurrent;
};

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// A class of type "ATTR_VALUE_INSTANCE_TYPE_..." and range
// "ATTR_VALUE_INSTANCE_RANGE_..." holding the values in order.
CapabilityPtr SettingClass(const char* name, const char* instanceType, const char* range,
                           std::initializer_list<SettingValue> values);
// A closed list of texts.
CapabilityPtr SettingChoices(const char* name, std::initializer_list<SettingValue> values);
// A value in an open range: the current value (current), then the default
// (default), or one value marked both when they are equal.
CapabilityPtr OpenSetting(const char* name, const char* instanceType, const std::string& current,
                          const std::string& defaultValue, const std::string& maximum, const std::string& minimum);
// The limits as attributes of the class.
void SetLimits(Core::Capability& parameter, const std::string& maximum, const std::string& minimum);

} // namespace Operations
