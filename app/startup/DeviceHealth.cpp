#include "app/startup/DeviceHealth.h"

#include "app/startup/StatusRuleEvaluator.h"

namespace VWDCOMMON {

namespace {

void EvaluateNonArrayDrive(StatusRuleEvaluator& evaluator)
{
    const StatusRules driveRules = PhysicalDriveStatusRules();
    for (std::size_t row : NonArrayDriveStatusRows())
        evaluator.Evaluate(driveRules[row]);
}

} // namespace

void BuildDeviceStatusMessages(std::string identifier, Core::DevicePtr device, StatusMessageSet& set)
{
    if (!device)
        return;
    const StatusRuleFacts noFacts;
    StatusRuleEvaluator evaluator(identifier, device, set, noFacts);
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (IdentifierEndsWith(identifier, ":EM")) {
        evaluator.Evaluate(EncryptionViewStatusRules());
        return;
    }
    if (IdentifierEndsWith(identifier, ":CC"))
        return;
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        evaluator.Evaluate(ControllerStatusRules());
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        evaluator.Evaluate(ArrayStatusRules());
    else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        evaluator.Evaluate(LogicalDriveStatusRules());
    // A 4K-native drive is a physical drive: its failures must reach its
    // health too.
    else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
        evaluator.Evaluate(PhysicalDriveStatusRules());
    else if (type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
        EvaluateNonArrayDrive(evaluator);
    else if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        evaluator.Evaluate(EnclosureStatusRules());
    else if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE")
        evaluator.Evaluate(TapeDriveStatusRules());
    else if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        evaluator.Evaluate(FailedControllerStatusRules());
}

Common::vector<std::string> GetDeviceHealth(Core::DevicePtr device)
{
    StatusMessageSet set;
    const std::string identifier = device ? device->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
    BuildDeviceStatusMessages(identifier, device, set);
    const std::string level = StatusLevelName(set.maxLevel);
    Common::vector<std::string> health;
    health.PushBack("NA");
    health.PushBack(level);
    health.PushBack(level);
    return health;
}

} // namespace VWDCOMMON
