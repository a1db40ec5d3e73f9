// Browser status rule of a controller that locked up: always fatal, with
// its lockup code when it has one.
#include "app/webui/DeviceMessageRules.h"

namespace VWDOPL_PRIVATE {

namespace {

using VWDCOMMON::KeyForm;
using VWDCOMMON::RuleGuard;
using VWDCOMMON::StatusRule;

const StatusRule failedControllerMessageRulesTable[] = {
    {nullptr, nullptr, "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE", 3, 851, RuleGuard::None, nullptr, nullptr,
     KeyForm::LockupCode},
};

} // namespace

StatusRules FailedControllerMessageRules()
{
    return failedControllerMessageRulesTable;
}

} // namespace VWDOPL_PRIVATE
