/*
 * Bundles availability checks that array operations share, built on filters whose first refusal is
 * handed back to the caller. The functions are independent of each other and change nothing on the
 * devices. Two answer with a filter or operation result that carries the reason, the other two
 * with a plain yes or no.
 */
#include "devicemodel/operations/transform/ArrayOperationChecks.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>

namespace Operations {

// Each further check runs only while the answer is still available, so the first refusal and its
// reason survive. An array without an owning controller is refused with the ACE reason if the
// earlier checks let it through.
Core::FilterReturn ApplyArrayRelocationPreconditions(const Core::DevicePtr& array)
{
    Core::FilterReturn answer = ApplyArrayResizePreconditions(array, true);
    Core::DevicePtr controller = Core::FindOwningController(array);
    if (answer.IsAvailable() &&
        (!controller || !controller->HasAttributeWithValue("ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_TRUE")))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED");
    if (answer.IsAvailable())
        answer = FilterArrayLDStatus().Apply(array);
    if (answer.IsAvailable())
        answer = FilterArrayLDTransformStatus().Apply(array);
    return answer;
}

bool IsExcludedForNewArray(const Core::Device& drive, bool psr)
{
    // Tested on its own, because an absent status would match nothing in the list below and so let
    // the drive through.
    if (!drive.HasAttribute("ATTR_NAME_STATUS"))
        return true;
    const std::string status = drive.GetValueFor("ATTR_NAME_STATUS");
    for (const char* excluded :
         {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
          "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED",
          "ATTR_VALUE_STATUS_ERASE_ABORTED", "ATTR_VALUE_STATUS_SIZE_NOT_VALID"})
        if (status == excluded)
            return true;
    return psr && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
}

bool MayBuildNewArray(const Core::DevicePtr& owner, const Core::DeviceList& arrays)
{
    Core::FilterReturn create = FilterCreateArray().Apply(owner);
    if (create.IsAvailable())
        return true;
    // Only the array-count refusal can be overruled, and only for an owner that can report its
    // limit; any other reason stands.
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(owner.get());
    if (transport == nullptr ||
        !create.HasAttributeWithValue("ATTR_NAME_UNAVAILABLE_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED"))
        return false;
    const std::size_t limit = transport->GetMaxLogicalDevices();
    // Both counts may equal the limit: with a limit of 64, 64 volumes and 64 arrays still pass and
    // 65 of either do not.
    return FindLogicalDrives(owner).Size() <= limit && arrays.Size() <= limit;
}

Core::OperationReturn CheckControllerLockout(const Core::DevicePtr& controller)
{
    // Without a controller there is nothing to ask, and the check succeeds.
    if (controller) {
        Core::FilterReturn lockout = FilterEncryptionCheckControllerLockout().Apply(controller);
        if (!lockout.IsAvailable())
            return FailureWithReason(lockout.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON").c_str());
    }
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

} // namespace Operations
