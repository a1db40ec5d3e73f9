#include "devicemodel/core/DeviceOperation.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ReenumerateContext.h"

namespace Core {

OperationReturn VisitorDevice::visit(Device& device)
{
    return device.AcceptOperation(*this);
}

DeviceOperation::DeviceOperation(int flags) : flags_(flags), context_() {}

DeviceOperation::~DeviceOperation() = default;

Common::shared_ptr<Capability> DeviceOperation::GetCapability(Common::shared_ptr<Device>)
{
    return Common::shared_ptr<Capability>(new Capability);
}

Common::shared_ptr<Filter> DeviceOperation::pFilterImpl() const
{
    return Common::shared_ptr<Filter>(new NullFilter);
}

DeviceOperation::ArgumentList::iterator DeviceOperation::AddArgument(EnAction action, const std::string& name,
                                                                     const AttributeValue& value)
{
    for (auto it = arguments_.Begin(); it != arguments_.End(); ++it) {
        if (it->first == action && it->second.first == name && it->second.second.Equals(value)) {
            arguments_.Erase(it);
            break;
        }
    }
    arguments_.PushBack(Argument(action, NamedAttribute(name, value)));
    auto last = arguments_.End();
    return --last;
}

void DeviceOperation::ClearArguments()
{
    // Arguments may be passwords: their texts do not stay behind in freed memory.
    for (Argument& argument : arguments_)
        argument.second.second.WipeText();
    arguments_.Clear();
}

bool DeviceOperation::HasArgument(const std::string& name) const
{
    for (const Argument& argument : arguments_) {
        if (argument.second.first == name)
            return true;
    }
    return false;
}

AttributeValue DeviceOperation::GetArgumentValue(const std::string& name) const
{
    for (const Argument& argument : arguments_) {
        if (argument.second.first == name)
            return argument.second.second;
    }
    return AttributeValue();
}

std::string DeviceOperation::GetArgument(const std::string& name) const
{
    return GetArgumentValue(name).ToString();
}

bool DeviceOperation::HasArgumentWithValue(const std::string& name, const std::string& text) const
{
    return HasArgument(name) && GetArgument(name) == text;
}

void DeviceOperation::SetReenumerateContext(const Common::shared_ptr<ReenumerateContext>& context)
{
    context_ = context;
}

int DeviceOperation::ValidateArguments(Common::shared_ptr<Device> device)
{
    Common::shared_ptr<Capability> tree = GetCapability(device);
    int result = 0;
    if (tree)
        CheckArguments(*tree, result);
    return result;
}

// An invalid value (2) outranks a missing argument (1), and checking goes
// on after either, so the defaults of the rest of the tree are still added.
void DeviceOperation::CheckArguments(Capability& node, int& result)
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it) {
        Common::shared_ptr<Capability> parameter = *it;
        std::string name = parameter->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        std::string action = parameter->GetValueFor("ATTR_NAME_ACTION");

        if (HasArgument(name)) {
            // Copy the values first: checking below may add arguments.
            Common::list<std::string> given;
            for (const Argument& argument : arguments_) {
                if (argument.second.first == name)
                    given.PushBack(argument.second.second.ToString());
            }
            for (const std::string& value : given) {
                CapabilityFinder finder(parameter);
                finder.AddCriterion(NamedAttribute(name, value));
                Common::shared_ptr<Capability> instance = finder.FindFirst();
                if (instance)
                    CheckArguments(*instance, result);
                else
                    result = 2;
            }
            continue;
        }

        CapabilityFinder defaults(parameter);
        defaults.AddCriterion(NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
        if (action == "ATTR_VALUE_ACTION_ABSOLUTE" || action == "ATTR_VALUE_ACTION_BOTH") {
            CapabilityList found;
            defaults.FindAll(found);
            if (found.IsEmpty() && result == 0)
                result = 1;
            for (const Common::shared_ptr<Capability>& instance : found) {
                AddArgument(ActionSet, name, instance->GetValueFor(name));
                CheckArguments(*instance, result);
            }
        } else if (action == "ATTR_VALUE_ACTION_RELATIVE") {
            CapabilityList all;
            for (auto sub = parameter->SubCapabilitiesBegin(); sub != parameter->SubCapabilitiesEnd(); ++sub)
                all.PushBack(*sub);
            for (const Common::shared_ptr<Capability>& instance : all) {
                AddArgument(defaults.Matches(*instance) ? ActionAdd : ActionRemove, name, instance->GetValueFor(name));
                CheckArguments(*instance, result);
            }
        } else {
            CapabilityList found;
            defaults.FindAll(found);
            for (const Common::shared_ptr<Capability>& instance : found)
                CheckArguments(*instance, result);
        }
    }
}

} // namespace Core
