// Error messages of a storage enclosure: cabling and paths, power supplies,
// temperature and fans.
#include "app/reports/ErrorRules.h"

namespace VWDRPL_PRIVATE {

namespace {

// Both rows test the same attribute for different texts, so at most one can hold for an enclosure.
const ErrorRule enclosureMultiDomainRows[] = {
    {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"},
     "Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not cabled in a recommened "
     "configuration.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
     "Redundant Path Failure: Multi-domain path failure",
     ErrorSeverity::Warning},
};

// Only the degraded text gives a message; with another status, or none, the group adds nothing.
const ErrorRule enclosurePowerSupplyRows[] = {
    {{"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"},
     "Warning: One or more redundant power supplies in this enclosure has failed or is not plugged in correctly.",
     ErrorSeverity::Warning},
};

// The critical row stands first, ahead of the milder warning.
const ErrorRule enclosureTemperatureRows[] = {
    {{"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION"},
     "The enclosure is reporting a critical temperature status condition. Power off the enclosure immediately.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION"},
     "Warning: The enclosure is reporting a high temperature status.",
     ErrorSeverity::Warning},
};

// A failed fan is critical, a degraded one only a warning.
const ErrorRule enclosureFanRows[] = {
    {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"},
     "One or more fans have failed.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"},
     "One or more fans is in a degraded state.",
     ErrorSeverity::Warning},
};

// No group has a precondition, so all of them are tried and one enclosure can get messages from
// several. The power supply group is not chained, which makes no difference while it has a single
// row.
const ErrorRuleGroup enclosureGroups[] = {
    {"multi-domain", true, enclosureMultiDomainRows},
    {"power supply", false, enclosurePowerSupplyRows},
    {"temperature", true, enclosureTemperatureRows},
    {"fans", true, enclosureFanRows},
};

} // namespace

ErrorRuleGroups EnclosureErrorRules()
{
    // The span views the static table and copies nothing, so it stays valid after the call.
    return enclosureGroups;
}

} // namespace VWDRPL_PRIVATE
