#include "devicemodel/operations/create/DriveGroupCapability.h"

namespace Operations {

namespace {

Common::shared_ptr<Core::Capability> NewGroupParameter(const char* name, const char* type, const char* cardinality,
                                                       const char* action)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, type, cardinality, action, "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

} // namespace

Common::shared_ptr<Core::Capability> DriveGroupCapability(const std::vector<GroupedDrive>& drives,
                                                          std::span<const char* const> choiceOrder,
                                                          const std::string& maximum)
{
    Common::shared_ptr<Core::Capability> interfaces =
        NewGroupParameter("ATTR_NAME_INTERFACE", "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                          "ATTR_VALUE_ACTION_NONE");
    bool first = true;
    for (const char* choice : choiceOrder) {
        Common::shared_ptr<Core::Capability> group;
        for (const auto& [driveChoice, id] : drives) {
            if (driveChoice != choice)
                continue;
            if (!group) {
                group = NewGroupParameter("ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_TYPE_DEVICE",
                                          "ATTR_VALUE_CARDINALITY_MULTIPLE", "ATTR_VALUE_ACTION_ABSOLUTE");
                group->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", maximum));
                group->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "1"));
            }
            group->AddSubCapability(
                Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(id, false, false)));
        }
        if (!group)
            continue;
        Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(choice, first, false));
        instance->AddSubCapability(group);
        interfaces->AddSubCapability(instance);
        first = false;
    }
    return first ? Common::shared_ptr<Core::Capability>() : interfaces;
}

} // namespace Operations
