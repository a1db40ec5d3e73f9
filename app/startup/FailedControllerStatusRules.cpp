// The one status rule of a failed controller: always fatal, with its lockup code when it has one.
#include "app/startup/StatusRule.h"

namespace VWDCOMMON {

namespace {

const StatusRule failedControllerStatusRulesTable[] = {
    {nullptr, nullptr, "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE", 3, 851, RuleGuard::None, nullptr, nullptr,
     KeyForm::LockupCode},
};

} // namespace

StatusRules FailedControllerStatusRules()
{
    return failedControllerStatusRulesTable;
}

} // namespace VWDCOMMON
