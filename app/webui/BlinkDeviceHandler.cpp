// The identification LED page: light a device, or a chosen kind of drives of
// a controller or array, for a chosen time, or switch them off. The work is
// the LED manager's, which remembers the duration per controller; while
// drives of the controller are lit the page opens on "off".
#include "app/webui/IdentifiableDriveKinds.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"

#include <iterator>

namespace VWDOPL {

namespace {

using LedOption = VWDOPL_PRIVATE::_OPLLEDManager::LEDManagerDurationOption;

constexpr const char* kLeds = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS";
constexpr const char* kLedsOn = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON";
constexpr const char* kLedsOff = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF";
constexpr const char* kSet = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET";
constexpr const char* kSetPrefix = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_";
constexpr const char* kDuration = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION";
constexpr const char* kDurationPrefix = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_";

struct KindRow {
    const char* set;
    unsigned int mask;
};

// In the order the set control offers them.
constexpr KindRow kKindRows[] = {
    {"DATA", kDataDrives},
    {"SPARE", kSpareDrives},
    {"TRANSIENT", kTransientDataDrives},
    {"UNASSIGNED", kUnassignedDrives},
};

struct DurationRow {
    const char* suffix;
    LedOption option;
    // The result page's note: the LEDs are lit, and until when.
    const char* litNote;
};

constexpr DurationRow kDurationRows[] = {
    {"DEFAULT", LedOption::Default, "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_DEFAULT"},
    {"TERMINATE", LedOption::Terminate, "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TERMINATE"},
    {"TIME1", LedOption::Time1, "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TIME1"},
    {"TIME4", LedOption::Time4, "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TIME4"},
    {"TIME24", LedOption::Time24, "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TIME24"},
};

// The text after the prefix; false for a value that does not carry it.
bool SuffixAfter(const std::string& value, const std::string& prefix, std::string& suffix)
{
    if (value.size() < prefix.size() || value.compare(0, prefix.size(), prefix) != 0)
        return false;
    suffix = value.substr(prefix.size());
    return true;
}

// A set of all kinds, or of none, lights the targets themselves.
unsigned int MaskOfSet(const std::string& set)
{
    for (const KindRow& row : kKindRows) {
        if (set == row.set)
            return row.mask;
    }
    return kAllIdentifiableDrives;
}

// One choice of several values, starting on the first.
OperationControl ChoiceControl(const char* name, const std::vector<std::string>& values)
{
    OperationControl control;
    control.SetName(name);
    control.SetLabel(name);
    control.PushValue("DATA_TYPE", "String");
    control.PushValue("CONTROL_TYPE", "Radio");
    for (const std::string& value : values)
        control.AddOperationAttribute(value);
    const std::string first = values.empty() ? std::string() : values.front();
    control.AddValue("DEFAULT_VALUE", first);
    control.AddValue("DEFAULT_VALUE_INDEX", "0");
    control.AddValue("CURRENT_VALUE", first);
    control.AddValue("CURRENT_VALUE_INDEX", "0");
    return control;
}

bool IsSingleKind(unsigned int kinds)
{
    return kinds == kUnassignedDrives || kinds == kDataDrives || kinds == kSpareDrives ||
           kinds == kTransientDataDrives;
}

bool IsType(const Core::DevicePtr& device, const char* type)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", type);
}

// Whether drives of the controller are lit now, as the controller says.
bool ControllerIdentifying(const Core::DevicePtr& device)
{
    constexpr const char* kLedInfo = "OPERATION_READ_DEVICE_LED_INFO";
    if (!IsType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") || !device->HasOperation(kLedInfo))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(kLedInfo);
    if (!operation)
        return false;
    const Core::OperationReturn result = device->PerformOperation(operation);
    return result.HasAttribute("ATTR_NAME_NUM_DEVICES_IDENTIFYING") &&
           Common::DecimalTextToInt(result.GetValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING")) != 0;
}

} // namespace

OperationControls OPLBlinkDeviceHandler::BuildControls(CapabilityPtr)
{
    OperationControls controls;
    if (!ControllerIdentifying(device_)) {
        BuildIdentificationControls(controls);
        return controls;
    }
    OperationControl leds;
    leds.SetName(kLeds);
    leds.SetLabel(kLeds);
    leds.PushValue("DATA_TYPE", "String");
    leds.PushValue("CONTROL_TYPE", "Radio");
    leds.AddOperationAttribute(kLedsOn);
    OperationControls choices;
    BuildIdentificationControls(choices);
    leds.AddValueChildren(kLedsOn, choices);
    leds.AddOperationAttribute(kLedsOff);
    leds.AddValue("DEFAULT_VALUE", kLedsOff);
    leds.AddValue("DEFAULT_VALUE_INDEX", "1");
    leds.AddValue("CURRENT_VALUE", kLedsOff);
    leds.AddValue("CURRENT_VALUE_INDEX", "1");
    controls.push_back(std::move(leds));
    return controls;
}

void OPLBlinkDeviceHandler::BuildIdentificationControls(OperationControls& controls)
{
    if (IsType(device_, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") || IsType(device_, "ATTR_VALUE_TYPE_ARRAY")) {
        const unsigned int kinds = GetIdentifiableDriveKinds(device_);
        std::vector<std::string> sets;
        if (!IsSingleKind(kinds))
            sets.push_back(std::string(kSetPrefix) + "ALL");
        for (const KindRow& row : kKindRows) {
            if (kinds & row.mask)
                sets.push_back(kSetPrefix + std::string(row.set));
        }
        controls.push_back(ChoiceControl(kSet, sets));
    }
    std::vector<std::string> durations;
    for (const DurationRow& row : kDurationRows)
        durations.push_back(kDurationPrefix + std::string(row.suffix));
    controls.push_back(ChoiceControl(kDuration, durations));
}

Common::shared_ptr<OperationDetails> OPLBlinkDeviceHandler::Perform(int phase)
{
    OperationPage page = MakeOperationPage(operationId_);
    page->Phase = phase;
    bool on = true;
    std::string set;
    LedOption option = LedOption::Default;
    // A later pair overrides an earlier one; a value without its prefix is
    // none the page offered and is ignored.
    for (const auto& [name, value] : arguments_) {
        std::string suffix;
        if (name == kLeds) {
            on = value == kLedsOn;
        } else if (name == kSet && SuffixAfter(value, kSetPrefix, suffix)) {
            set = suffix;
        } else if (name == kDuration && SuffixAfter(value, kDurationPrefix, suffix)) {
            for (const DurationRow& row : kDurationRows) {
                if (suffix == row.suffix)
                    option = row.option;
            }
        }
    }
    std::list<Core::DevicePtr> devices;
    if (on)
        CollectDevicesToIdentify(device_, devices, MaskOfSet(set));
    else
        option = LedOption::Off;
    VWDOPL_PRIVATE::GetOPLState().ledManager.SetDuration(devices, option);
    // Every outcome says what was done: a page with its title alone leaves
    // the user guessing whether anything is lit.
    page->Status = "ExecutedWithMessage";
    page->Notes.clear();
    if (option == LedOption::Off) {
        page->Notes.emplace_back("NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_OFF");
    } else {
        for (const DurationRow& row : kDurationRows) {
            if (row.option == option)
                page->Notes.emplace_back("NOTE", row.litNote);
        }
        if (set != "ALL")
            page->Notes.emplace_back("NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING");
    }
    page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
    return page;
}

} // namespace VWDOPL
