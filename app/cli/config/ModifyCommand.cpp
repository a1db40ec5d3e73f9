// The modify command's frame: the usage error, the question a controller
// with a doubtful configuration asks first, and the routing of the whole
// command to the one group its first parameter names.
#include "app/cli/config/ModifyRoutingTable.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/ControllerWarnings.h"

namespace VWDCML_PRIVATE {

namespace {

const char kModifyInvalidDataQuestion[] =
    "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";

} // namespace

void StorageCLI::Modify()
{
    StorageUTILS& utilities = *utilities_;
    const bool noParameters = utilities.parameters.IsEmpty();
    const bool forced = TakeFlagParameter(utilities.parameters, "forced");
    if (noParameters) {
        printer_.PrintError("Expecting \"<target> modify [param[=value]]\"");
        return;
    }

    // Asked before any parameter is looked at, so a "?" query asks it too.
    if (!utilities.devices.IsEmpty()) {
        const Core::DevicePtr controller = FindNamedControllerAncestor(utilities.devices.begin()->second.first);
        if (controller && PrintControllerConfigurationWarnings(printer_, controller, false) && !forced &&
            !PromptUser(kModifyInvalidDataQuestion, true, nullptr))
            return;
    }

    const std::string firstName = utilities.parameters.IsEmpty() ? std::string() : utilities.parameters.begin()->first;
    const ModifyGroup group = FindModifyGroup(firstName);
    if (group == nullptr) {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    (this->*group)(firstName, forced);
}

} // namespace VWDCML_PRIVATE
