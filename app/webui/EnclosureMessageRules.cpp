// Browser status rules of a storage enclosure: fans, power supplies and
// cabling.
#include "app/webui/DeviceMessageRules.h"

namespace VWDOPL_PRIVATE {

namespace {

using VWDCOMMON::StatusRule;

// Each row ties one value of an attribute to one message. Fan status has two rows, so degraded and
// failed fans give different texts and numbers; the other attributes have one row each.
const StatusRule enclosureMessageRulesTable[] = {
    {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED", "STR_MSG_FAN_DEGRADED", 1, 331},
    {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE", "STR_MSG_FAN_FAILURE", 2, 332},
    {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED",
     "STR_WARN_STORAGE_ENCLOSURE_PS_REDUNDANT_DEGRADED", 1, 850},
    {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED",
     "STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING", 1, 797},
};

} // namespace

// The table has static storage, so a result that refers to its rows stays valid after the call.
StatusRules EnclosureMessageRules()
{
    return enclosureMessageRulesTable;
}

} // namespace VWDOPL_PRIVATE
