/*
 * Fills an array with logical drives by driving the array's own volume creation. GetCapability
 * copies the RAID levels from that operation's parameter tree, and visit walks the same tree from
 * the level down to the size range, turning what it finds into arguments. The tree is read anew in
 * each pass, because the volume just made changes what the array can still offer. The filter lets
 * the operation through for data arrays with room for a volume.
 */
#include "devicemodel/operations/create/WriteConfigureUnusedSpace.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/OwningController.h"

#include <string>

namespace Operations {

namespace {

constexpr const char* kUnusedRaid = "ATTR_NAME_RAID";
constexpr const char* kUnusedCreateVolume = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
constexpr const char* kUnusedIsDefault = "ATTR_NAME_DEFAULT_VALUE";
constexpr const char* kUnusedDefaultTrue = "ATTR_VALUE_DEFAULT_VALUE_TRUE";

using UnusedCapabilityPtr = Common::shared_ptr<Core::Capability>;

// A null node or one without children gives null, so the calls in visit can be chained down the
// tree without a test at each level.
UnusedCapabilityPtr FirstParameterOf(const UnusedCapabilityPtr& node)
{
    if (!node || node->SubCapabilitiesBegin() == node->SubCapabilitiesEnd())
        return UnusedCapabilityPtr();
    return *node->SubCapabilitiesBegin();
}

// The instance of `parameter` that carries the attribute with that text.
UnusedCapabilityPtr UnusedInstanceWith(const UnusedCapabilityPtr& parameter, const char* name, const std::string& value)
{
    if (!parameter)
        return parameter;
    Core::CapabilityFinder finder(parameter);
    finder.AddCriterion(Core::NamedAttribute(name, value));
    return finder.FindFirst();
}

UnusedCapabilityPtr UnusedDefaultInstance(const UnusedCapabilityPtr& parameter)
{
    return UnusedInstanceWith(parameter, kUnusedIsDefault, kUnusedDefaultTrue);
}

// A missing node or attribute adds no argument and is no error; the value is then left to the
// defaults that ValidateArguments fills in.
void SetUnusedArgument(Core::DeviceOperation& operation, const UnusedCapabilityPtr& node, const char* attribute,
                       const char* argument)
{
    if (node && node->HasAttribute(attribute))
        operation.AddArgument(Core::DeviceOperation::ActionSet, argument, node->GetValueFor(attribute));
}

// Not on a cache array, only on a data array, and only where a volume fits.
class FilterWriteConfigureUnusedSpace : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        // The answer starts as available, and each check runs only while it still is, so the
        // reason returned is that of the first check that failed. A null device passes the cache
        // test and is left to the filters after it.
        Core::FilterReturn answer;
        if (device && device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
        if (answer.IsAvailable())
            answer = FilterIsDataLogicalDevice(false).Apply(device);
        if (answer.IsAvailable())
            answer = FilterConfigureUnusedSpace().Apply(device);
        return answer;
    }
};

} // namespace

UnusedCapabilityPtr WriteConfigureUnusedSpace::GetCapability(Common::shared_ptr<Core::Device> device)
{
    UnusedCapabilityPtr root(new Core::Capability);
    Core::DeviceOperationPtr create = device ? device->GetOperation(kUnusedCreateVolume) : Core::DeviceOperationPtr();
    if (!create)
        return root;
    UnusedCapabilityPtr levels = ParameterBelow(create->GetCapability(device), kUnusedRaid);
    UnusedCapabilityPtr raidClass(
        new Core::CapabilityClass(kUnusedRaid, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    // Only the level's text and default mark are copied. The stripe, sector and size parameters
    // below each level are left out because visit chooses them itself. Without levels the RAID
    // parameter is still published, but empty.
    if (levels) {
        for (auto it = levels->SubCapabilitiesBegin(); it != levels->SubCapabilitiesEnd(); ++it)
            raidClass->AddSubCapability(UnusedCapabilityPtr(new Core::CapabilityInstance(
                (*it)->GetValueFor(kUnusedRaid), (*it)->HasAttributeWithValue(kUnusedIsDefault, kUnusedDefaultTrue),
                false)));
    }
    root->AddSubCapability(raidClass);
    return root;
}

Core::OperationReturn WriteConfigureUnusedSpace::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::string raid = GetArgument(kUnusedRaid);
    Core::DevicePtr self = array.GetSharedThis();

    // The loop ends at the first failure or once the array no longer offers volume creation, so it
    // depends on the reenumeration below to bring that offer up to date. Volumes made by earlier
    // passes stay when a later one fails.
    while (result.IsSuccess() && self->HasOperation(kUnusedCreateVolume)) {
        Core::DeviceOperationPtr create = self->GetOperation(kUnusedCreateVolume);
        UnusedCapabilityPtr levels = ParameterBelow(create->GetCapability(self), kUnusedRaid);
        // The requested level is looked up again in each pass, so one that was available for the
        // first volume can give way to the default level for the next.
        UnusedCapabilityPtr level = UnusedInstanceWith(levels, kUnusedRaid, raid);
        if (!level)
            level = UnusedDefaultInstance(levels);
        if (!level)
            // No level to offer: the array cannot take a volume after all.
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        // Stripe size (a parity-group choice for the nested levels), then
        // sectors, then the size range under them.
        UnusedCapabilityPtr stripe = UnusedDefaultInstance(FirstParameterOf(level));
        // Each step goes through the default instance of the parameter above it, so the size range
        // found at the end is the one that belongs to the chosen level, stripe size and sectors.
        UnusedCapabilityPtr sectors = UnusedDefaultInstance(FirstParameterOf(stripe));
        UnusedCapabilityPtr size = FirstParameterOf(sectors);

        // Chosen values first: the defaults are then filled in below them.
        create->AddArgument(ActionSet, kUnusedRaid, level->GetValueFor(kUnusedRaid));
        SetUnusedArgument(*create, stripe, "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_STRIPE_SIZE");
        SetUnusedArgument(*create, sectors, "ATTR_NAME_SECTORS", "ATTR_NAME_SECTORS");
        // The top of the range becomes the volume's size, so a pass takes as much space as the
        // level allows.
        SetUnusedArgument(*create, size, "ATTR_NAME_MAXIMUM_VALUE", "ATTR_NAME_USEABLE_BLOCKS");
        create->AddArgument(ActionSet, "ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
        create->ValidateArguments(self);
        result = self->PerformOperation(create);
        if (result.IsSuccess()) {
            Core::DevicePtr controller = GetOwningControllerOrHba(self);
            if (controller)
                ReenumerateAfterStep(controller, result);
        }
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteConfigureUnusedSpace::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterWriteConfigureUnusedSpace);
}

} // namespace Operations
