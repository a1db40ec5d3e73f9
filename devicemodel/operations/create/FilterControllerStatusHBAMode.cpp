/*
 * Finds the owning controller and tests it in two stages, the cheaper one first. HBA mode, read
 * from the controller's own attributes, ends the check; only a controller that supports mixed mode
 * goes on to a search of the drives beneath it.
 */
#include "devicemodel/operations/create/FilterControllerStatusHBAMode.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

Core::FilterReturn FilterControllerStatusHBAMode::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return answer;
    // Either attribute alone refuses: the mode attribute or the enabled flag. The shared comment
    // text therefore covers both the present mode and one that waits for a reboot.
    if (controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA") ||
        controller->IsAttributeTrue("ATTR_NAME_HBA_MODE_ENABLED")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE");
        answer.SetUnavailableComment(
            "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
        return answer;
    }
    if (controller->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED")) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE"));
        // One mismatched drive anywhere below the controller is enough, so the search stops at the
        // first.
        if (finder.FindFirst(Core::DeviceFinder::Subtree)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS");
            answer.SetUnavailableComment("The controller has connected physical drives with mismatched port modes.");
        }
    }
    return answer;
}

} // namespace Operations
