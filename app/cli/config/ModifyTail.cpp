// The rows of the modify parameters that change one attribute, and their
// group.
#include "app/cli/config/ModifyTail.h"

#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

namespace {

const char kTailControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kTailNotController[] = "The specified target must be a controller.";
const char kTailAdvancedParameters[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
const char kTailControllerParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";

} // namespace

const ModifyTailRow kModifyTailRows[] = {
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

const std::size_t kModifyTailRowCount = sizeof(kModifyTailRows) / sizeof(kModifyTailRows[0]);

void StorageCLI::ModifyTail(const std::string& firstName, bool)
{
    for (const ModifyTailRow& row : kModifyTailRows) {
        if (firstName == row.parameter) {
            ModifyParameterOnTargets(*utilities_, row.parameter, row.attribute, row.operation, row.targetType,
                                     row.wrongTargetMessage);
            return;
        }
    }
}

} // namespace VWDCML_PRIVATE
