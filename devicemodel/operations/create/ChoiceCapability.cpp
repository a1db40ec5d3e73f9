/*
 * Builds a parameter with a closed list of text values and checks operation arguments against such
 * a list. Both checks share one path: HasChoiceArgument only adds the refusal of a missing
 * argument and leaves the comparison to IsAbsentOrChoice. `result` is written only on refusal, so
 * an earlier status survives a successful check.
 */
#include "devicemodel/operations/create/ChoiceCapability.h"

#include "devicemodel/core/OperationHelpers.h"

#include <string>

namespace Operations {

Common::shared_ptr<Core::Capability> ChoiceCapability(const char* name, std::initializer_list<Choice> choices)
{
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    // Nothing here enforces a single default or current value; the marks are taken as the caller
    // gives them.
    for (const Choice& choice : choices)
        parameter->AddSubCapability(Common::shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(choice.value, choice.isDefault, choice.isCurrent)));
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(parameter);
    return root;
}

bool HasChoiceArgument(const Core::DeviceOperation& operation, const char* name,
                       std::initializer_list<const char*> allowed, Core::OperationReturn& result)
{
    if (!operation.HasArgument(name)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
        return false;
    }
    return IsAbsentOrChoice(operation, name, allowed, result);
}

bool IsAbsentOrChoice(const Core::DeviceOperation& operation, const char* name,
                      std::initializer_list<const char*> allowed, Core::OperationReturn& result)
{
    if (!operation.HasArgument(name))
        return true;
    // Held as a std::string so that the comparison below is by content, not by pointer. It is
    // exact, including case, and an empty `allowed` list refuses any value given.
    const std::string value = operation.GetArgument(name);
    for (const char* choice : allowed)
        if (value == choice)
            return true;
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
    return false;
}

} // namespace Operations
