#pragma once
// The REST tree describes a device as ordered sections of (key, value) rows.
// Keys are identifiers of the attribute vocabulary ("ATTR_NAME_", "STR_",
// "GUI_NAME_"); values stay untranslated: raw attribute texts, "NA" for a
// missing attribute, or display-string keys with "|"-separated arguments.
//
// A builder passes a show condition with every row: "false" drops the row,
// "true" forces it, and any other text (the builder's mode text) lets an
// attribute row through only when its value is not "NA".
#include "common/Pair.h"
#include "common/Vector.h"
#include "devicemodel/core/Device.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace VWDCOMMON {

struct CommonAttribute {
    std::string key;
    std::string value;
    // Marks a row that changes a setting. Kept with the row, read by no one.
    bool isSetting = false;
    // The REST element writes such a row its own way, never as a plain property.
    bool needsCustomRendering = false;
};

using PropertyRows = Common::vector<CommonAttribute>;
// A section key (a display-string key, once an operation name) and its rows.
using PropertySection = Common::pair<std::string, PropertyRows>;
using PropertyList = Common::vector<PropertySection>;

// The show condition of a builder's mode text: "RIS", the REST tree's mode,
// lists every row ("true"); any other mode text passes through unchanged.
std::string ShowConditionForMode(const std::string& mode);

// The attribute's text, or "NA" when the device lacks it.
std::string GetAttributeOrNA(const std::string& name, Core::DevicePtr device);

// Appends (name, attribute text or "NA") under the show condition. The row
// of "ATTR_NAME_ENCRYPTION_ENABLED" is keyed "STR_ENCRYPTION_ENABLED".
void AddAttributeProperty(const std::string& name, Core::DevicePtr device, PropertyRows& section,
                          const std::string& show);
// Appends (key, value) unless the show condition is "false"; an "NA" value
// is listed like any other.
void AddValueProperty(const std::string& key, const std::string& value, PropertyRows& section, const std::string& show);

// The devices of a named association, in order; none when the device lacks
// it. An association that holds no device counts as absent.
Core::DeviceList AssociatedDevices(const Core::DevicePtr& device, const char* name);
Core::DevicePtr FirstAssociatedDevice(const Core::DevicePtr& device, const char* name);

// The path maps of "ATTR_NAME_MULTI_DOMAIN_PATHS" (port, box, bay, status,
// active flag per path), in list order; none when the device lacks it.
std::vector<Core::AttributeMap> MultiDomainPaths(const Core::DevicePtr& device);
// The text of a path map's entry, or `fallback` when the map lacks it.
std::string PathEntry(const Core::AttributeMap& path, const char* name, const char* fallback);

// What the list builders share: the device whose rows they write, the show
// condition, and short forms of the attribute queries and row helpers.
class DeviceRowWriter {
public:
    DeviceRowWriter(Core::DevicePtr device, const std::string& show) : device_(device), show_(show) {}

protected:
    bool Has(const char* name) const { return device_->HasAttribute(name); }
    bool Is(const char* name, const char* value) const { return device_->HasAttributeWithValue(name, value); }
    std::string Value(const char* name) const { return device_->GetValueFor(name); }

    void Attribute(PropertyRows& rows, const char* name) const { AddAttributeProperty(name, device_, rows, show_); }
    void Attributes(PropertyRows& rows, std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            Attribute(rows, name);
    }
    void Row(PropertyRows& rows, const char* key, const std::string& value) const
    {
        AddValueProperty(key, value, rows, show_);
    }

    Core::DevicePtr device_;
    std::string show_;
};

// The REST property name of a row key: the vocabulary prefixes removed
// wherever they occur, the first letter and every letter after an
// underscore kept upper case, the others lowered, the underscores dropped.
// "ATTR_NAME_CONTROLLER_STATUS" gives "ControllerStatus". The name ends
// before the first character that is not printable ASCII.
std::string AttributeKeyToPropertyName(const std::string& key);

} // namespace VWDCOMMON
