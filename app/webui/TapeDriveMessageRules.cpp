// Browser status rule of a tape drive: one-button disaster recovery mode,
// information under the predictive-failure key.
#include "app/webui/DeviceMessageRules.h"

namespace VWDOPL_PRIVATE {

namespace {

using VWDCOMMON::StatusRule;

const StatusRule tapeDriveMessageRulesTable[] = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_OBDR_MODE", "STR_MSG_PREDICITIVE_FAILURE", 0, 344},
};

} // namespace

StatusRules TapeDriveMessageRules()
{
    return tapeDriveMessageRulesTable;
}

} // namespace VWDOPL_PRIVATE
