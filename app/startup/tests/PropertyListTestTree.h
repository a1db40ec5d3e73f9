#pragma once
// Small device trees for the property-list tests: devices with any
// attributes, parents, children and named associations.
#include "app/startup/PropertyRows.h"
#include "app/startup/tests/StatusTestDevice.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace StartupTest {

using TestDevicePtr = Common::shared_ptr<StatusTestDevice>;
using AttributeList = std::vector<std::pair<const char*, std::string>>;

inline TestDevicePtr MakeWith(const AttributeList& attributes)
{
    TestDevicePtr device = MakeDevice(nullptr);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

inline void Associate(const Core::DevicePtr& device, const char* name, std::initializer_list<Core::DevicePtr> others)
{
    Core::DeviceAssociationPtr association(new Core::DeviceAssociation(name));
    for (const Core::DevicePtr& other : others)
        association->AddDevice(other);
    device->AddAssociation(association);
}

// One line per section ("[key]") and per row ("key = value").
inline std::vector<std::string> Render(const VWDCOMMON::PropertyList& list)
{
    std::vector<std::string> lines;
    for (const auto& section : list) {
        lines.push_back("[" + section.second.first + "]");
        for (const auto& row : section.second.second)
            lines.push_back(row.second.key + " = " + row.second.value);
    }
    return lines;
}

// The rows of all sections whose key is one of `keys`, in order.
inline std::vector<std::string> RowsOf(const VWDCOMMON::PropertyList& list, std::initializer_list<const char*> keys)
{
    std::vector<std::string> lines;
    for (const auto& section : list) {
        for (const auto& row : section.second.second) {
            for (const char* key : keys) {
                if (row.second.key == key)
                    lines.push_back(row.second.key + " = " + row.second.value);
            }
        }
    }
    return lines;
}

inline std::vector<std::string> SectionKeys(const VWDCOMMON::PropertyList& list)
{
    std::vector<std::string> keys;
    for (const auto& section : list)
        keys.push_back(section.second.first);
    return keys;
}

} // namespace StartupTest
