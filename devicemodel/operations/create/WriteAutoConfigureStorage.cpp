/*
 * Chains two operations that the devices themselves offer: each is looked up by name, given its
 * arguments and run through PerformOperation on its device. The controller is reenumerated after a
 * successful first step, and the arrays are listed after that, so that arrays it made can take
 * part in the second. GetCapability and the filter consult the same two steps without performing
 * them.
 */
#include "devicemodel/operations/create/WriteAutoConfigureStorage.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/OwningController.h"

#include <string>

namespace Operations {

namespace {

constexpr const char* kAutoRaid = "ATTR_NAME_RAID";
constexpr const char* kAutoAssignSpare = "ATTR_NAME_ASSIGN_SPARE";
constexpr const char* kAutoUnassignedStep = "OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE";
constexpr const char* kAutoUnusedStep = "OPERATION_WRITE_CONFIGURE_UNUSED_SPACE";
// No level: the unused-space configuration then takes each array's default.
constexpr const char* kAutoAnyLevel = "Any";

// The list is a snapshot: an array that appears later is not in it, so the moment of the call
// matters.
Core::DeviceList AutoArraysBelow(const Core::DevicePtr& controller)
{
    Core::DeviceList arrays;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.Find(arrays, Core::DeviceFinder::Subtree);
    return arrays;
}

// Free space in some array, else the unassigned-drive answer, whose reasons
// are then the ones shown.
class WriteAutoConfigureStorageFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        // Asked in the opposite order to the run: one available step is enough, and when both
        // refuse, the second answer replaces the first.
        Core::FilterReturn answer = FilterConfigureUnusedSpace().Apply(device);
        if (!answer.IsAvailable())
            answer = FilterConfigureUnassignedPhysicalDrive().Apply(device);
        return answer;
    }
};

} // namespace

Common::shared_ptr<Core::Capability> WriteAutoConfigureStorage::GetCapability(Common::shared_ptr<Core::Device> device)
{
    if (!device)
        return Common::shared_ptr<Core::Capability>(new Core::Capability);
    if (Core::DeviceOperationPtr unassigned = device->GetOperation(kAutoUnassignedStep))
        return unassigned->GetCapability(device);
    for (const Core::DevicePtr& array : AutoArraysBelow(device)) {
        auto* typed = dynamic_cast<Schema::Array*>(array.get());
        // An array without data drives is passed over, so it cannot supply the parameters.
        if (typed == nullptr || typed->GetDataDriveMap().CountDrives() == 0)
            continue;
        // The capability is asked for the array, not the controller, since the array offers this
        // step.
        if (Core::DeviceOperationPtr unused = array->GetOperation(kAutoUnusedStep))
            return unused->GetCapability(array);
    }
    return Common::shared_ptr<Core::Capability>(new Core::Capability);
}

Core::OperationReturn WriteAutoConfigureStorage::visit(Core::Device& device)
{
    const std::string raid = GetArgument(kAutoRaid);
    const std::string spare =
        HasArgument(kAutoAssignSpare) ? GetArgument(kAutoAssignSpare) : std::string("ATTR_VALUE_ASSIGN_SPARE_FALSE");
    // The visited device need not be the controller itself; both steps start from the controller
    // that owns it.
    Core::DevicePtr controller = GetOwningControllerOrHba(device.GetSharedThis());
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    // Starts as a success so that a controller without the unassigned-drive step still goes on to
    // its arrays.
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (Core::DeviceOperationPtr unassigned = controller->GetOperation(kAutoUnassignedStep)) {
        unassigned->AddArgument(ActionSet, kAutoRaid, raid);
        unassigned->AddArgument(ActionSet, kAutoAssignSpare, spare);
        result = controller->PerformOperation(unassigned);
        if (result.IsSuccess())
            ReenumerateAfterStep(controller, result);
    }
    if (!result.IsSuccess())
        return result;

    // Asked once, after the first step and before any volume is made, so all arrays in this run
    // get the same choice of level.
    const bool more = FilterConfigureUnassignedPhysicalDrive().Apply(controller).IsAvailable();
    for (const Core::DevicePtr& array : AutoArraysBelow(controller)) {
        // Tested at the top because `result` also passes through the reenumeration after the
        // previous array.
        if (!result.IsSuccess())
            break;
        Core::DeviceOperationPtr unused = array->GetOperation(kAutoUnusedStep);
        // An array that does not offer the step is skipped and does not count as a failure.
        if (!unused)
            continue;
        unused->AddArgument(ActionSet, kAutoRaid, more ? std::string(kAutoAnyLevel) : raid);
        result = array->PerformOperation(unused);
        if (result.IsSuccess())
            ReenumerateAfterStep(controller, result);
    }
    return result;
}

Core::OperationReturn WriteAutoConfigureStorage::visit(Schema::ArrayController& controller)
{
    // The cast selects the other overload; without it this method would call itself without end.
    return visit(static_cast<Core::Device&>(controller));
}

Common::shared_ptr<Core::Filter> WriteAutoConfigureStorage::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteAutoConfigureStorageFilter);
}

} // namespace Operations
