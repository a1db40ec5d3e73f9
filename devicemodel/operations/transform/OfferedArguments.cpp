#include "devicemodel/operations/transform/OfferedArguments.h"

namespace Operations {

namespace {

Common::shared_ptr<Core::Capability> FindValue(const Core::Capability& node, const char* name,
                                               const std::string& value)
{
    for (auto parameter = node.SubCapabilitiesBegin(); parameter != node.SubCapabilitiesEnd(); ++parameter) {
        if (!(*parameter)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            continue;
        for (auto it = (*parameter)->SubCapabilitiesBegin(); it != (*parameter)->SubCapabilitiesEnd(); ++it)
            if ((*it)->HasAttributeWithValue(name, value))
                return *it;
    }
    return Common::shared_ptr<Core::Capability>();
}

} // namespace

Common::shared_ptr<Core::Capability> NewParameter(const char* name, const char* instanceType, const char* cardinality)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, instanceType, cardinality, "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

bool OffersValue(const Common::shared_ptr<Core::Capability>& node, const char* name, const std::string& value)
{
    return node && static_cast<bool>(FindValue(*node, name, value));
}

OfferedChoice::OfferedChoice(const Common::shared_ptr<Core::Capability>& root, const char* name,
                             const std::string& value)
{
    if (root)
        instance_ = FindValue(*root, name, value);
}

bool OfferedChoice::OffersDevice(const char* name, const std::string& value) const
{
    return instance_ && static_cast<bool>(FindValue(*instance_, name, value));
}

} // namespace Operations
