/*
 * Climbs from the given drive to its owning controller, then searches that controller's subtree
 * for the first logical drive whose own signature equals the given drive's other signature.
 * Callers must test the result, because a search or check that finds nothing yields an empty
 * pointer.
 */
#include "devicemodel/operations/read/MirrorPartner.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

Core::DevicePtr FindMirrorPartnerLogicalDrive(const Core::DevicePtr& logicalDrive)
{
    if (!logicalDrive || !logicalDrive->HasAttribute("ATTR_NAME_SIGNATURE") ||
        !logicalDrive->HasAttribute("ATTR_NAME_SIGNATURE_OTHER"))
        return Core::DevicePtr();
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive->GetParent());
    if (!controller)
        return Core::DevicePtr();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(
        Core::NamedAttribute("ATTR_NAME_SIGNATURE", logicalDrive->GetValueFor("ATTR_NAME_SIGNATURE_OTHER")));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace Operations
