// Status rules of a tape drive: the OBDR-mode notice shares its key with a drive's predictive failure but is only information.
#include "app/startup/StatusRule.h"

namespace VWDCOMMON {

namespace {

const StatusRule tapeDriveStatusRulesTable[] = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_OBDR_MODE", "STR_MSG_PREDICITIVE_FAILURE", 0, 344},
};

} // namespace

StatusRules TapeDriveStatusRules()
{
    return tapeDriveStatusRulesTable;
}

} // namespace VWDCOMMON
