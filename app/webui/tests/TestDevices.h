#pragma once
// Hand-made devices for the display-text tests: any type and attributes,
// children, and named associations.
#include "app/startup/tests/StatusTestDevice.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {

inline constexpr const char* kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
inline constexpr const char* kDrive4Kn = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";

using TestDevice = Common::shared_ptr<StartupTest::StatusTestDevice>;
using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

inline TestDevice MakeTestDevice(const char* type, Attributes attributes = {})
{
    TestDevice device = StartupTest::MakeDevice(type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

// Attributes kept in a table of cases, which cannot hold an initializer list.
using AttributeList = std::vector<std::pair<const char*, std::string>>;

inline TestDevice MakeTestDevice(const char* type, const AttributeList& attributes)
{
    TestDevice device = StartupTest::MakeDevice(type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

inline void Associate(const Core::DevicePtr& device, const char* name, std::initializer_list<Core::DevicePtr> members)
{
    Core::DeviceAssociationPtr association(new Core::DeviceAssociation(name));
    for (const Core::DevicePtr& member : members)
        association->AddDevice(member);
    device->AddAssociation(association);
}

} // namespace WebUiTest
