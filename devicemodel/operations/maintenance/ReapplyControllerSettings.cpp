/*
 * Runs up to four of a controller's setting operations again by name, in a fixed order, with
 * arguments taken from the operations' defaults or from the values marked current in their
 * capability trees. The first two decide the caller's result, and a failure in either ends the
 * run. The other two write to a separate result that is dropped.
 */
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kCurrentMark = "ATTR_NAME_CURRENT_VALUE";
constexpr const char* kCurrentTrue = "ATTR_VALUE_CURRENT_VALUE_TRUE";

// The tree alternates between two levels: the children of a node are parameters, and the children
// of a parameter are its possible values. A value can hold parameters of its own, which is why the
// function calls itself on the value it picks.
void AddCurrentValuesBelow(Core::DeviceOperation& operation, const Core::Capability& node)
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it) {
        const Core::Capability& parameter = **it;
        const std::string name = parameter.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        // An argument set beforehand wins. Its parameter is skipped with everything below it, so
        // parameters that depend on that value are not filled in either.
        if (name.empty() || operation.HasArgument(name))
            continue;
        for (auto value = parameter.SubCapabilitiesBegin(); value != parameter.SubCapabilitiesEnd(); ++value) {
            if (!(*value)->HasAttributeWithValue(kCurrentMark, kCurrentTrue))
                continue;
            const std::string text = (*value)->GetValueFor(name);
            if (!text.empty()) {
                operation.AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(text));
                AddCurrentValuesBelow(operation, **value);
            }
            // The first value marked current settles the parameter, even when its text is empty;
            // later marks are not tried.
            break;
        }
    }
}

// Runs the controller's operation of that name with its completed
// arguments; false when the controller does not offer it.
bool RunByName(const Core::DevicePtr& controller, const char* name, ReappliedSettings values,
               Core::OperationReturn& result)
{
    // The result stays untouched here, so an operation that is not offered leaves an earlier
    // success standing and the next step goes ahead.
    if (!controller->HasOperation(name))
        return false;
    Core::DeviceOperationPtr operation = controller->GetOperation(name);
    if (values == ReappliedSettings::CurrentValues)
        AddCurrentValueArguments(*operation, controller);
    else
        operation->ValidateArguments(controller);
    result = controller->PerformOperation(operation);
    return true;
}

} // namespace

void AddCurrentValueArguments(Core::DeviceOperation& operation, const Common::shared_ptr<Core::Device>& device)
{
    if (Common::shared_ptr<Core::Capability> tree = operation.GetCapability(device))
        AddCurrentValuesBelow(operation, *tree);
}

void ReapplyControllerSettings(Core::OperationReturn& result, const Common::shared_ptr<Core::Device>& controller,
                               bool predictiveSpareStep, ReappliedSettings values)
{
    // Starting from success means that a null controller, or one that offers neither parameter
    // operation, counts as a success.
    result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    if (!controller)
        return;
    RunByName(controller, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", values, result);
    if (result.IsSuccess())
        RunByName(controller, "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", values, result);
    if (!result.IsSuccess())
        return;

    // The cast gives null for a device of another class; the spare map step is then skipped, but
    // the two operations at the end still run.
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (predictiveSpareStep && arrayController != nullptr &&
        controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                          "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED")) {
        Core::OperationReturn ignored("ATTR_VALUE_STATUS_SUCCESS");
        arrayController->UpdateRaid0SpareMaps(ignored, true);
        Core::Device::ReenumeratePredicate everything;
        controller->Reenumerate(everything);
    }
    // Neither outcome is tested, so the accelerator operation runs even after the spare mode has
    // failed.
    Core::OperationReturn ignored;
    RunByName(controller, "OPERATION_WRITE_SET_SPARE_MODE", values, ignored);
    RunByName(controller, "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", values, ignored);
}

} // namespace Operations
