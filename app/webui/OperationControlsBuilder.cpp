// The controls of an operation page, made from the capability tree of the
// device operation: one control per parameter with its settings as pairs,
// its offered values, its default and current value, and the controls that
// depend on each value. Attributes are read in the tree's name order.
#include "app/webui/DriveFilters.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/LogicalDriveSortLists.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/TextSets.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <iterator>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::IsOneOf;

// String parameters that hold numbers.
constexpr const char* kIntegerStringParameters[] = {
    "ATTR_NAME_MNP_DELAY",
    "ATTR_NAME_SURFACE_ANALYSIS_DELAY",
    "ATTR_NAME_CACHE_LINE_SIZE",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_EXPIRATION_TIME",
};

// These give a Password control when open. ATTR_NAME_NEW_PASSWORD is absent because ControlTypeOf
// gives it SetPassword, to which FinishControl adds further settings.
constexpr const char* kPasswordParameters[] = {
    "ATTR_NAME_CURRENT_PASSWORD",
    "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD",
    "ATTR_NAME_OLD_PASSWORD",
    "ATTR_NAME_ENCRYPTION_PASSWORD",
};

// Drive choices whose drives the browser shows unfiltered.
constexpr const char* kUnfilteredSelectorOperations[] = {
    "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
    "OPERATION_WRITE_HEAL_ARRAY",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
    "OPERATION_WRITE_JOIN_ARRAY",
    "OPERATION_WRITE_SET_ENCRYPTION_ENCODE",
};

// Encryption texts that the controller stores as ASCII only.
constexpr const char* kAsciiTextOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS",
};
// Counts only together with kAsciiTextOperations: FinishControl marks a TextBox as ASCII only when
// both the operation and the parameter are listed.
constexpr const char* kAsciiTextParameters[] = {
    "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION",
    "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER",
    "ATTR_NAME_KEK_NAME",
};

struct InstanceTypeRow {
    const char* instanceType;
    const char* dataType;
};

// The string type has no row, since DataTypeOf needs the parameter's name to choose between String
// and Integer.
constexpr InstanceTypeRow kDataTypes[] = {
    {"ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "Numeric"}, {"ATTR_VALUE_INSTANCE_TYPE_DEVICE", "DeviceID"},
    {"ATTR_VALUE_INSTANCE_TYPE_FILE", "File"},       {"ATTR_VALUE_INSTANCE_TYPE_TIME", "Time"},
    {"ATTR_VALUE_INSTANCE_TYPE_LINK", "Link"},       {"ATTR_VALUE_INSTANCE_TYPE_BLOCK", "Block"},
};

// An unknown instance type is passed on as it is.
std::string DataTypeOf(const std::string& instanceType, const std::string& parameter)
{
    if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_STRING")
        return IsOneOf(parameter, kIntegerStringParameters) ? "Integer" : "String";
    for (const InstanceTypeRow& row : kDataTypes) {
        if (instanceType == row.instanceType)
            return row.dataType;
    }
    return instanceType;
}

const char* ChoiceType(bool single)
{
    return single ? "Radio" : "CheckBox";
}

// Chooses by data type, then by whether the range is open (a value is entered) or closed (an
// offered one is picked). An open Numeric gives Slider; a closed one gives Radio when single,
// CheckBox when multiple. Integer, Link and unknown types reach the last line, so the numeric
// string parameters get a plain TextBox when open. An empty result means that the combination has
// no control type.
std::string ControlTypeOf(const std::string& dataType, const std::string& parameter, bool open, bool single)
{
    if (dataType == "String") {
        if (open) {
            if (IsOneOf(parameter, kPasswordParameters))
                return "Password";
            return parameter == "ATTR_NAME_NEW_PASSWORD" ? "SetPassword" : "TextBox";
        }
        // Comes before the general choice, or a single stripe size would turn into Radio; with
        // several values allowed it still gets CheckBox.
        if (single && parameter == "ATTR_NAME_STRIPE_SIZE")
            return "SelectTable";
        return ChoiceType(single);
    }
    if (dataType == "Numeric" || dataType == "Time")
        return open ? "Slider" : ChoiceType(single);
    if (dataType == "DeviceID")
        return open ? "" : "DriveSelector";
    if (dataType == "Block")
        return open && single ? "SizeControl" : "";
    if (dataType == "File")
        return "File";
    return open ? "TextBox" : ChoiceType(single);
}

// The limits of a choice of several values and the step between values;
// false for any other attribute.
bool PushSelectionLimit(const std::string& name, const std::string& value, VWDOPL::OperationControl& control)
{
    // The first two names are matched whole, the step by its ending. A true result tells the
    // caller that the attribute has been pushed already.
    if (name == "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM")
        control.PushValue("MAXIMUM_SELECTION", value);
    else if (name == "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM")
        control.PushValue("MINIMUM_SELECTION", value);
    else if (name.ends_with("_INCREMENT"))
        control.PushValue("INCREMENT", value);
    else
        return false;
    return true;
}

const char* CardinalityText(const std::string& value)
{
    return value == "ATTR_VALUE_CARDINALITY_SINGLE" ? "Single" : "Multiple";
}

bool IsMarkedTrue(const std::string& name, const std::string& value, const char* marker, const char* yes)
{
    return name == marker && value == yes;
}

} // namespace

// Reads two levels of the tree: the children of the capability are parameters, and the children of
// a parameter are its offered values. AddValueControls calls back here for each value, so the walk
// goes depth first and ends at values without sub-capabilities. The result has one control per
// parameter in the tree's order, and none for an empty capability.
OperationControls OPLOperationHandler::BuildControls(CapabilityPtr capability)
{
    OperationControls controls;
    if (!capability)
        return controls;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        Core::Capability& parameter = **it;
        OperationControl control;
        std::string name;
        std::string dataType;
        // Without a range attribute the parameter counts as closed, and without a cardinality
        // attribute as single.
        bool open = false;
        bool single = true;
        bool handedOver = false;
        for (auto attribute = parameter.AttributesBegin(); attribute != parameter.AttributesEnd(); ++attribute) {
            const std::string& n = attribute->first;
            const std::string v = attribute->second.ToString();
            if (n == "ATTR_NAME_ATTRIBUTE_NAME") {
                if (v == "ATTR_NAME_INTERFACE") {
                    // An interface parameter holds its drives one level deeper, so BuildControl
                    // fills the whole control, and the rest of this loop and the steps after it
                    // are skipped. In name order ATTR_NAME_ATTRIBUTE_NAME comes before
                    // cardinality, range and type, so none of these has been pushed yet.
                    BuildControl(*it, control);
                    handedOver = true;
                    break;
                }
                name = v;
                control.SetName(v);
                control.SetLabel(v);
            } else if (n == "ATTR_NAME_INSTANCE_RANGE") {
                open = open || v == "ATTR_VALUE_INSTANCE_RANGE_OPEN";
            } else if (n == "ATTR_NAME_CARDINALITY") {
                control.PushValue("CARDINALITY", CardinalityText(v));
                single = single && v == "ATTR_VALUE_CARDINALITY_SINGLE";
            } else if (n == "ATTR_NAME_INSTANCE_TYPE") {
                // Relies on the name order: ATTR_NAME_ATTRIBUTE_NAME sorts before
                // ATTR_NAME_INSTANCE_TYPE, so the name is set by now. With an empty name the
                // numeric string parameters would come out as String.
                dataType = DataTypeOf(v, name);
                control.PushValue("DATA_TYPE", dataType);
            } else if (n == "ATTR_NAME_MAXIMUM_VALUE") {
                control.PushValue("MAXIMUM_VALUE", v);
            } else if (n == "ATTR_NAME_MINIMUM_VALUE") {
                control.PushValue("MINIMUM_VALUE", v);
            } else if (!PushSelectionLimit(n, v, control) && n != "ATTR_NAME_ACTION") {
                // Any other attribute goes on under its own name; ATTR_NAME_ACTION is dropped.
                control.PushValue(n, v);
            }
        }
        if (!handedOver) {
            const std::string controlType = ControlTypeOf(dataType, name, open, single);
            if (controlType == "SelectTable")
                control.SetValue("DATA_TYPE", "Integer");
            control.PushValue("CONTROL_TYPE", controlType);
            // Must precede FinishControl, which classifies the control by the values collected
            // here.
            AddValueControls(parameter, name, control);
            FinishControl(controlType, name, control);
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

// The offered values of one parameter, with the controls under each.
void OPLOperationHandler::AddValueControls(Core::Capability& parameter, const std::string& name,
                                           OperationControl& control)
{
    // Counts each instance, also one whose value stays empty, so the index follows the order in
    // which values are added: a default in third place gives DEFAULT_VALUE_INDEX 2.
    int index = 0;
    for (auto it = parameter.SubCapabilitiesBegin(); it != parameter.SubCapabilitiesEnd(); ++it, ++index) {
        const Core::Capability& instance = **it;
        std::string value;
        bool isDefault = false;
        bool isCurrent = false;
        for (auto attribute = instance.AttributesBegin(); attribute != instance.AttributesEnd(); ++attribute) {
            const std::string& n = attribute->first;
            const std::string v = attribute->second.ToString();
            if (IsMarkedTrue(n, v, "ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")) {
                isDefault = true;
            } else if (n == name) {
                value = v;
                if (name == "ATTR_NAME_RAID") {
                    // Remembered for strip sizes in the controls below this value. The recursive
                    // BuildControls call comes after this loop, so they see the level of the
                    // branch they are in; the next RAID value overwrites it.
                    stripeRaid_ = value;
                } else if (name == "ATTR_NAME_PARITY_GROUP_COUNT") {
                    stripeParityGroups_ = Common::DecimalTextToInt(value);
                } else if (name == "ATTR_NAME_STRIPE_SIZE") {
                    // The strip as offered, and the full stripe it gives on
                    // the array of the device.
                    const int strip = Common::DecimalTextToInt(v);
                    const Core::DevicePtr array = device_ ? device_->GetParent() : Core::DevicePtr();
                    const std::uint64_t fullStripe =
                        ComputeFullStripeSize(array, stripeRaid_, stripeParityGroups_, strip);
                    // Replaces the offered text from here on, so the default, the current value
                    // and the children use the pair too. An offered 512 becomes "256|" followed by
                    // the full stripe; the halving drops a remainder.
                    value = std::to_string(strip / 2) + "|" + std::to_string(fullStripe);
                }
            } else if (IsMarkedTrue(n, v, "ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")) {
                isCurrent = true;
            }
        }
        // Done after the loop because a marker can be read before the value:
        // ATTR_NAME_DEFAULT_VALUE sorts ahead of ATTR_NAME_RAID, for one.
        if (isDefault) {
            control.AddValue("DEFAULT_VALUE", value);
            control.AddValue("DEFAULT_VALUE_INDEX", std::to_string(index));
        }
        if (isCurrent) {
            control.AddValue("CURRENT_VALUE", value);
            control.AddValue("CURRENT_VALUE_INDEX", std::to_string(index));
        }
        control.AddOperationAttribute(value);
        // Parameters found below this value become its dependent controls; a value with none adds
        // nothing.
        const OperationControls children = BuildControls(*it);
        if (!children.empty())
            control.AddValueChildren(value, children);
    }
}

void OPLOperationHandler::FinishControl(const std::string& controlType, const std::string& name,
                                        OperationControl& control)
{
    if (controlType == "DriveSelector") {
        // A selector without drives has none to classify.
        if (IsOneOf(operationId_, kUnfilteredSelectorOperations) || control.Values.empty()) {
            // Returning here also keeps front() below from running on an empty list.
            control.PushValue("USE_INTERFACE_FILTER", "No");
            return;
        }
        // The first entry's type stands for the whole list, so a selector is expected to offer one
        // kind of device. An id that resolves to no device leaves the type empty and ends in "No".
        const Core::DevicePtr first = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(control.Values.front());
        const std::string type = first ? first->GetValueFor("ATTR_NAME_TYPE") : std::string();
        bool filtered = true;
        if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
            VWDOPL_PRIVATE::BuildLogicalDriveSortLists(control.Values, control.Filter);
        else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
            BuildDriveFilter(control.Values, control.Filter);
        else if (type == "ATTR_VALUE_TYPE_ARRAY")
            VWDOPL_PRIVATE::BuildArraySortLists(control.Values, control.Filter);
        else
            filtered = false;
        control.PushValue("USE_INTERFACE_FILTER", filtered ? "Yes" : "No");
    } else if (controlType == "SetPassword") {
        control.PushValue("ASCII_ONLY", "TRUE");
        control.PushValue("PASSWORD_TYPE",
                          operationId_ == "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD" ? "CONTROLLER" : "USER");
    } else if (controlType == "TextBox" && IsOneOf(operationId_, kAsciiTextOperations) &&
               IsOneOf(name, kAsciiTextParameters)) {
        control.PushValue("ASCII_ONLY", "TRUE");
    }
}

// Folds the interfaces of a drive choice into one selector. Three levels are walked: interface,
// drive parameter, drive; two interfaces with 4 and 2 drives add 6 values to the same control.
// FinishControl is not run on the result, so the type and filter settings are pushed here, and the
// filter is Yes whatever the operation.
void OPLOperationHandler::BuildControl(CapabilityPtr parameter, OperationControl& control)
{
    control.PushValue("CONTROL_TYPE", "DriveSelector");
    control.PushValue("DATA_TYPE", "DeviceID");
    control.PushValue("USE_INTERFACE_FILTER", "Yes");
    // Set from the first interface and kept for the others: their drives are read under the same
    // attribute name, and one listed under a different name would yield an empty value.
    std::string inner;
    int index = 0;
    for (auto face = parameter->SubCapabilitiesBegin(); face != parameter->SubCapabilitiesEnd(); ++face, ++index) {
        for (auto it = (*face)->SubCapabilitiesBegin(); it != (*face)->SubCapabilitiesEnd(); ++it) {
            const Core::Capability& drives = **it;
            // The first interface names the control and its limits.
            if (index == 0) {
                for (auto attribute = drives.AttributesBegin(); attribute != drives.AttributesEnd(); ++attribute) {
                    const std::string& n = attribute->first;
                    const std::string v = attribute->second.ToString();
                    if (n == "ATTR_NAME_ATTRIBUTE_NAME") {
                        inner = v;
                        control.SetName(v);
                        control.SetLabel(v);
                    } else if (n == "ATTR_NAME_CARDINALITY") {
                        control.PushValue("CARDINALITY", CardinalityText(v));
                    } else {
                        // The result is ignored, so attributes that are no limit are dropped here,
                        // while BuildControls passes them on.
                        PushSelectionLimit(n, v, control);
                    }
                }
            }
            for (auto drive = drives.SubCapabilitiesBegin(); drive != drives.SubCapabilitiesEnd(); ++drive) {
                std::string value;
                bool isDefault = false;
                for (auto attribute = (*drive)->AttributesBegin(); attribute != (*drive)->AttributesEnd();
                     ++attribute) {
                    const std::string v = attribute->second.ToString();
                    if (IsMarkedTrue(attribute->first, v, "ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                        isDefault = true;
                    else if (attribute->first == inner)
                        value = v;
                }
                // Unlike AddValueControls, this records no index and reads no current value.
                if (isDefault)
                    control.PushValue("DEFAULT_VALUE", value);
                control.AddOperationAttribute(value);
            }
        }
    }
    // Waits for the drives of all interfaces, so that the filter covers the whole list. No type is
    // looked up first: the entries are taken as physical drives.
    BuildDriveFilter(control.Values, control.Filter);
}

} // namespace VWDOPL
