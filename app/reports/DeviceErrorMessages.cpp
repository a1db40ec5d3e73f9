#include "app/reports/DeviceErrorMessages.h"

#include "app/reports/ErrorRules.h"
#include "app/startup/DeviceConditions.h"
#include "common/List.h"
#include "common/TextConversion.h"

namespace VWDRPL_PRIVATE {

namespace {

struct MessageLists {
    Common::list<std::string> critical;
    Common::list<std::string> warning;
    Common::list<std::string> info;

    void Add(ErrorSeverity severity, const std::string& text)
    {
        switch (severity) {
        case ErrorSeverity::Critical:
            critical.PushBack(text);
            break;
        case ErrorSeverity::Warning:
            warning.PushBack(text);
            break;
        case ErrorSeverity::Info:
            info.PushBack(text);
            break;
        }
    }
};

bool TestHolds(const Core::Device& device, const AttributeTest& test)
{
    if (test.attribute == nullptr)
        return true;
    if (test.value == nullptr)
        return device.HasAttribute(test.attribute);
    return device.HasAttributeWithValue(test.attribute, test.value);
}

bool GuardHolds(const Core::DevicePtr& device, const ErrorRule& rule)
{
    switch (rule.guard) {
    case ErrorGuard::None:
    case ErrorGuard::AttributeNotValue:
        return true;
    case ErrorGuard::CacheNotEligible:
        return VWDCOMMON::CacheNotEnabledForEligibleDrives(device);
    case ErrorGuard::NotCacheLogicalDrive:
        return !device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
    case ErrorGuard::Unaligned:
        return VWDCOMMON::LogicalDriveUnaligned(device);
    }
    return false;
}

bool RuleHolds(const Core::DevicePtr& device, const ErrorRule& rule)
{
    if (rule.guard == ErrorGuard::AttributeNotValue) {
        if (!device->HasAttribute(rule.test.attribute) || device->GetValueFor(rule.test.attribute) == rule.test.value)
            return false;
    } else if (!TestHolds(*device, rule.test)) {
        return false;
    }
    return TestHolds(*device, rule.test2) && GuardHolds(device, rule);
}

std::string MessageText(const Core::Device& device, const ErrorRule& rule)
{
    if (rule.form == ErrorMessageForm::AsGiven)
        return rule.message;
    std::string text = std::string(rule.message) + device.GetValueFor("ATTR_NAME_DRIVE_MODEL");
    if (device.HasAttribute("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"))
        text += ". Minimum required firmware version: " + device.GetValueFor("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION");
    return text;
}

void ApplyRules(const Core::DevicePtr& device, ErrorRuleGroups groups, MessageLists& lists)
{
    for (const ErrorRuleGroup& group : groups) {
        if (!TestHolds(*device, group.precondition))
            continue;
        for (const ErrorRule& rule : group.rows) {
            if (!RuleHolds(device, rule))
                continue;
            lists.Add(rule.severity, MessageText(*device, rule));
            if (group.chain)
                break;
        }
    }
}

// The lockup code is read as a decimal number kept in 16 bits; 0 or no code
// leaves it out.
std::string LockupMessage(const Core::Device& controller)
{
    std::string text = "Controller lockup error";
    if (controller.HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
        const unsigned short code =
            Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"));
        if (code != 0)
            text += " (code: " + Common::UInt16ToHex(code) + "h)";
    }
    return text + ": Restart the server and run a diagnostic report.  Install the latest version of controller "
                  "firmware.  If the condition persists, the controller may need to be replaced or require service.";
}

ErrorRuleGroups RulesOfType(const std::string& type)
{
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return ControllerErrorRules();
    if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        return EnclosureErrorRules();
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return ArrayErrorRules();
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return LogicalDriveErrorRules();
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
        type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
        return PhysicalDriveErrorRules();
    return {};
}

void Collate(const Common::list<std::string>& texts, const char* severity,
             Common::map<std::string, std::string>& messages)
{
    for (const std::string& text : texts)
        messages[text] = severity;
}

} // namespace

void GetDeviceErrorMessages(Core::DevicePtr device, Common::map<std::string, std::string>& messages)
{
    if (!device)
        return;
    MessageLists lists;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        lists.critical.PushBack(LockupMessage(*device));
    else
        ApplyRules(device, RulesOfType(type), lists);
    Collate(lists.critical, kSeverityCritical, messages);
    Collate(lists.warning, kSeverityWarning, messages);
    Collate(lists.info, kSeverityInfo, messages);
}

} // namespace VWDRPL_PRIVATE
