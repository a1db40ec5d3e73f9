// The modify parameters that change one attribute of the target and need
// nothing beyond the shared single-attribute change.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

namespace {

// Turns ten simple modify parameters into rows of data: the word typed, the target type it needs,
// the message for a wrong target, and the operation and attribute that carry the change.
// ModifyTail finds the row by name and passes it to ModifyParameterOnTargets, which does the work.
struct TailRow {
    const char* parameter;
    const char* targetType;
    const char* wrongTargetMessage;
    const char* operation;
    const char* attribute;
};

const char kTailControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kTailNotController[] = "The specified target must be a controller.";
const char kTailAdvancedParameters[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
const char kTailControllerParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";

const TailRow kTailRows[] = {
    {"elevatorsort", kTailControllerType, kTailNotController, kTailAdvancedParameters, "ATTR_NAME_ELEVATOR_SORT"},
    {"degradedperformanceoptimization", kTailControllerType, kTailNotController, kTailAdvancedParameters,
     "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"},
    {"inconsistencyrepairpolicy", kTailControllerType, kTailNotController, kTailAdvancedParameters,
     "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"},
    {"queuedepth", kTailControllerType, kTailNotController, kTailAdvancedParameters, "ATTR_NAME_QUEUE_DEPTH"},
    {"latency", kTailControllerType, kTailNotController, kTailAdvancedParameters,
     "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"},
    {"expandpriority", kTailControllerType, kTailNotController, kTailControllerParameters, "ATTR_NAME_EXPAND_PRIORITY"},
    {"rightphys", kTailControllerType, kTailNotController, kTailControllerParameters, "ATTR_NAME_RIGHT_PHYS_ENABLED"},
    {"replacemissingspares", kTailControllerType, kTailNotController, kTailControllerParameters,
     "ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT"},
    {"configurationmode", "ATTR_VALUE_TYPE_SEP", "The specified target must be a SEP.",
     "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE", "ATTR_NAME_CONFIGURATION_MODE"},
    {"ssdorrinpath", "ATTR_VALUE_TYPE_ARRAY", "The specified target must be an array.",
     "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION", "ATTR_NAME_ACCELERATION_MODE"},
};

} // namespace

// The rows match the names that kModifyRoutes sends here. A new route to this group needs a row
// with the same spelling, since a name without one falls out of the loop with no message.
void StorageCLI::ModifyTail(const std::string& firstName, bool)
{
    for (const TailRow& row : kTailRows) {
        if (firstName == row.parameter) {
            // The argument order differs from the field order in TailRow: attribute and operation
            // come before the target type. All are const char*, so the compiler would not notice a
            // swap.
            ModifyParameterOnTargets(*utilities_, row.parameter, row.attribute, row.operation, row.targetType,
                                     row.wrongTargetMessage);
            return;
        }
    }
}

} // namespace VWDCML_PRIVATE
