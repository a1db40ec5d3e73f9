/*
 * Publishes and replaces the mask that decides which controllers discovery may show. GetCapability
 * reads the current mask together with the two identity tables and describes the accepted
 * arguments, marking the values now in force. The visit for the root checks the mask type first,
 * then gathers the names and hands both to SetAllowedControllerMask in one call. The mask is kept
 * outside the operation object, so a new instance sees what an earlier one stored.
 */
#include "devicemodel/operations/discovery/WriteAllowedControllerDiscovery.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"

#include <set>

namespace Operations {

namespace {

constexpr const char* kMaskTypeArgument = "ATTR_NAME_MASK_TYPE";
constexpr const char* kControllerNameArgument = "ATTR_NAME_CONTROLLER_NAME";

Common::shared_ptr<Core::Capability> Instance(const std::string& value, bool isDefault, bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

// Both arguments are strings with an absolute action and a closed range of instances, so
// cardinality is the one property that callers choose.
Common::shared_ptr<Core::Capability> Parameter(const char* name, const char* cardinality)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, "ATTR_VALUE_INSTANCE_TYPE_STRING", cardinality, "ATTR_VALUE_ACTION_ABSOLUTE",
        "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

} // namespace

Common::shared_ptr<Core::Capability> WriteAllowedControllerDiscovery::GetCapability(Core::DevicePtr)
{
    // A type other than the enabled one counts as disabled, so exactly one of the two instances
    // below is marked current.
    const bool enabled = GetAllowedControllerMaskType() == kMaskTypeEnabled;
    Common::shared_ptr<Core::Capability> root(new Core::Capability);

    Common::shared_ptr<Core::Capability> maskType = Parameter(kMaskTypeArgument, "ATTR_VALUE_CARDINALITY_SINGLE");
    maskType->AddSubCapability(Instance(kMaskTypeDisabled, true, !enabled));
    maskType->AddSubCapability(Instance(kMaskTypeEnabled, false, enabled));
    root->AddSubCapability(maskType);

    // A parameter keeps one instance per value, so a name that several
    // boards share is offered once, with the mark of its first occurrence.
    Common::shared_ptr<Core::Capability> names = Parameter(kControllerNameArgument, "ATTR_VALUE_CARDINALITY_MULTIPLE");
    // The insert reports true for a new name only. The board identifiers must be walked first: a
    // name found in both tables takes its current mark from the mask there, which the second loop
    // would not give it.
    std::set<std::string> offered;
    for (const auto& entry : ControllerBoardIdTable::GetIdentifierMap()) {
        if (offered.insert(entry.second).second)
            names->AddSubCapability(Instance(entry.second, false, IsInAllowedControllerNames(entry.second)));
    }
    for (const Common::ProductData::ControllerFullId& row : ControllerFullIdTable::Rows()) {
        if (offered.insert(row.controllerName).second)
            names->AddSubCapability(Instance(row.controllerName, false, false));
    }
    root->AddSubCapability(names);
    return root;
}

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    const std::string maskType = GetArgument(kMaskTypeArgument);
    // Any other mask type would hide every controller from then on.
    if (maskType != kMaskTypeEnabled && maskType != kMaskTypeDisabled) {
        // Returning before the mask is set leaves the earlier type and names in force.
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMaskTypeArgument, result);
        return result;
    }
    // Without name arguments the list stays empty and still replaces the old names.
    Common::list<std::string> names;
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
        if (it->first == ActionSet && it->second.first == kControllerNameArgument)
            names.PushBack(it->second.second.ToString());
    }
    SetAllowedControllerMask(maskType, names);
    return result;
}

} // namespace Operations
