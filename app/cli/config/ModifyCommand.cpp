// The modify command's frame: the usage error, the question a controller
// with a doubtful configuration asks first, and the routing of the whole
// command to the one group its first parameter names.
#include "app/cli/config/ModifyRoutingTable.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/targets/TargetWords.h"

namespace VWDCML_PRIVATE {

void StorageCLI::Modify()
{
    StorageUTILS& utilities = *utilities_;
    const bool noParameters = utilities.parameters.IsEmpty();
    const bool forced = TakeFlagParameter(utilities.parameters, "forced");
    if (noParameters) {
        printer_.PrintError("Expecting \"<target> modify [param[=value]]\"");
        return;
    }

    // Work meant for one device is refused for several before anything is
    // asked.
    const std::string firstName = utilities.parameters.IsEmpty() ? std::string() : utilities.parameters.begin()->first;
    const ModifyRoute* route = FindModifyRoute(firstName);
    if (route != nullptr && route->oneOf != nullptr &&
        utilities.RefuseSeveralTargets("\"" + firstName + "\"", route->oneOf))
        return;

    // Asked before any parameter is looked at, so a "?" query asks it too;
    // once, for the warnings of every controller the targets are on.
    bool warned = false;
    for (const Core::DevicePtr& controller : ControllersOfTargets(utilities.devices))
        warned = PrintControllerConfigurationWarnings(printer_, controller, false) || warned;
    if (warned && !forced && !PromptUser(kExistingDataQuestion, true, nullptr))
        return;

    if (route == nullptr) {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    (this->*route->group)(firstName, forced);
}

} // namespace VWDCML_PRIVATE
