/*
 * Collects the status messages of a device by choosing rule tables from its label and type and
 * running them into the caller's set. One evaluator serves a call, and the recursion passes the
 * same set down, so a subtree's messages gather in one place. The rules learn about the lock and
 * the master device through two functions that ask the global state.
 */
#include "app/webui/DeviceStatusMessages.h"

#include "app/startup/StatusRuleEvaluator.h"
#include "app/webui/DeviceMessageRules.h"
#include "app/webui/OPLState.h"

namespace VWDOPL_PRIVATE {

namespace {

const char* const kArrayControllerTypeForRules = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// Holds table functions rather than tables, so a table is requested only when a device of the
// matching type is examined.
struct RuleGroup {
    const char* type;
    StatusRules (*first)();
    StatusRules (*second)(); // null for a group of one table
};

const RuleGroup ruleGroups[] = {
    {kArrayControllerTypeForRules, ControllerCacheMessageRules, ControllerStateMessageRules},
    {"ATTR_VALUE_TYPE_ARRAY", ArrayMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", LogicalDriveMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", PhysicalDriveMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", PhysicalDriveMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NonArrayDriveMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", EnclosureMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", TapeDriveMessageRules, nullptr},
    {"ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", FailedControllerMessageRules, nullptr},
};

// The lock is the master device's, whichever controller is examined: the
// user configures through the master device. No master device counts as
// locked.
bool MasterDeviceLockedElsewhere()
{
    return !GetOPLState().deviceManager.CheckDeviceLock(Core::DevicePtr(), false);
}

Core::DevicePtr MasterDevice()
{
    return GetOPLState().deviceManager.GetMasterDevice();
}

// Built once, on first use. It is given the functions themselves, not their answers, so a lock
// state is not frozen at that moment.
const VWDCOMMON::StatusRuleFacts& BrowserFacts()
{
    static const VWDCOMMON::StatusRuleFacts facts{MasterDeviceLockedElsewhere, MasterDevice};
    return facts;
}

} // namespace

void TallyStatusLevels(StatusMessageSet& set, const _StatusMessage& message)
{
    set.Add(message);
}

void GenerateDeviceStatusMessages(const std::string& label, Core::DevicePtr device, StatusMessageSet& set, bool recurse)
{
    if (!device)
        return;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    VWDCOMMON::StatusRuleEvaluator evaluator(label, device, set, BrowserFacts());
    if (VWDCOMMON::IdentifierEndsWith(label, ":EM")) {
        evaluator.Evaluate(EncryptionManagerMessageRules());
        return;
    }
    // Child ids pass through here too, so a child whose id ends in ":CC" adds no messages and its
    // own children are not walked.
    if (VWDCOMMON::IdentifierEndsWith(label, ":CC"))
        return;
    for (const RuleGroup& group : ruleGroups) {
        if (type != group.type)
            continue;
        evaluator.Evaluate(group.first());
        if (group.second != nullptr)
            evaluator.Evaluate(group.second());
        // Each type has one row, so the search ends at the first match. A type without a row runs
        // no rules, but its children are still walked below.
        break;
    }
    if (!recurse)
        return;
    // The second pass works on the same device under a new label, "X:EM" for "X"; the suffix makes
    // that call return before it could recurse.
    if (type == kArrayControllerTypeForRules &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
        GenerateDeviceStatusMessages(label + ":EM", device, set, false);
    for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
        const std::string uid = child->GetValueFor("ATTR_NAME_UNIQUE_ID");
        GetOPLState().deviceManager.AddDevice(uid, child);
        GenerateDeviceStatusMessages(uid, child, set, true);
    }
}

} // namespace VWDOPL_PRIVATE
