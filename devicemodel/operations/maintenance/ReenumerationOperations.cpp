/*
 * Refreshes parts of the device tree on request and sets the two bus rescan switches.
 * WriteStorageReenumerate chooses one of three helpers by its type argument and reduces their
 * results to a single success or failure. WriteBusRescanType turns one argument into a pair of
 * process-wide flags, and its capability turns the flags back into the choice marked current.
 * RediscoverDevicesOfType lets the controller discover first and then reenumerates the matching
 * devices below it.
 */
#include "devicemodel/operations/maintenance/ReenumerationOperations.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/BusRescanSwitch.h"

namespace Operations {

namespace {

constexpr const char* kReenumerateType = "ATTR_NAME_REENUMERATE_TYPE";
constexpr const char* kLogicalReenumeration = "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL";
constexpr const char* kPhysicalReenumeration = "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL";
constexpr const char* kDefaultReenumeration = "ATTR_VALUE_REENUMERATE_TYPE_DEFAULT";

constexpr const char* kBusRescanType = "ATTR_NAME_BUS_RESCAN_TYPE";
constexpr const char* kAllEnabled = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED";
constexpr const char* kAllDisabled = "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED";
constexpr const char* kDiscoveryDisabled = "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED";

// Arrays and logical drives only; the check stops at the first failure.
bool ReenumerateLogicalSide(const Core::DevicePtr& controller)
{
    LogicalReenumeratePredicate logical;
    return AllOperationsSucceeded(controller->Reenumerate(logical));
}

// The controller's own reads and its enclosures; both always run.
bool ReenumeratePhysicalSide(const Core::DevicePtr& controller)
{
    // Each outcome is stored before the two are combined. With both calls inside one &&
    // expression, a failed refresh would skip the enclosures.
    const bool read = AllOperationsSucceeded(controller->Refresh());
    const bool enclosures = RediscoverDevicesOfType(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                                    "OPERATION_DISCOVER_STORAGE_ENCLOSURES");
    return read && enclosures;
}

bool ReenumerateAll(const Core::DevicePtr& device)
{
    Core::Device::ReenumeratePredicate everything;
    return AllOperationsSucceeded(device->Reenumerate(everything));
}

} // namespace

bool AllOperationsSucceeded(const Core::Device::ReenumerateResults& results)
{
    // The operations have already run when their results arrive here, so leaving at the first
    // failure skips no work.
    for (const Core::OperationReturn& result : results)
        if (!result.IsSuccess())
            return false;
    return true;
}

bool RediscoverDevicesOfType(const Core::DevicePtr& controller, const std::string& type,
                             const std::string& operationName)
{
    // A controller that does not offer the operation is no failure: the devices already in the
    // tree are still reenumerated. A discovery that was run and failed ends the function before
    // any of them is touched.
    if (controller->HasOperation(operationName)) {
        const Core::OperationReturn discovered = controller->PerformOperation(controller->GetOperation(operationName));
        if (!discovered.IsSuccess())
            return false;
    }
    bool succeeded = true;
    // The devices are looked up after the discovery, so that those it has added to the tree can be
    // found too.
    for (const Core::DevicePtr& device : FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", type))) {
        Core::Device::ReenumeratePredicate everything;
        // The call stands to the left of && so that it is made for each device, whatever came
        // before. With the operands swapped, the first failure would stop the rest. If the second
        // of three devices fails, the third is still reenumerated and the answer is false.
        succeeded = AllOperationsSucceeded(device->Reenumerate(everything)) && succeeded;
    }
    return succeeded;
}

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device& device)
{
    // The helpers take a shared pointer, and holding one here also keeps the device alive while
    // the tree is being reenumerated.
    const Core::DevicePtr self = device.GetSharedThis();
    // A missing argument is no error and means the default type, unlike in WriteBusRescanType,
    // where the argument is required.
    const std::string type = HasArgument(kReenumerateType) ? GetArgument(kReenumerateType) : kDefaultReenumeration;
    bool succeeded = false;
    if (type == kLogicalReenumeration)
        succeeded = ReenumerateLogicalSide(self);
    else if (type == kPhysicalReenumeration)
        succeeded = ReenumeratePhysicalSide(self);
    else
        succeeded = ReenumerateAll(self);
    return Core::OperationReturn(succeeded ? "ATTR_VALUE_STATUS_SUCCESS" : "ATTR_VALUE_STATUS_FAILURE");
}

Common::shared_ptr<Core::Capability> WriteStorageReenumerate::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    // The logical and physical types are offered for an array controller alone; another device, or
    // a null one, gets just the default. The visit does not repeat this test and follows whatever
    // type it is given.
    const bool controller =
        device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    if (controller)
        root->AddSubCapability(
            SettingChoices(kReenumerateType, {{kDefaultReenumeration, true, false}, {kLogicalReenumeration, false, false}, {kPhysicalReenumeration, false, false}}));
    else
        root->AddSubCapability(SettingChoices(kReenumerateType, {{kDefaultReenumeration, true, false}}));
    return root;
}

Common::shared_ptr<Core::Filter> WriteStorageReenumerate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteStorageReenumerateFilter);
}

Core::FilterReturn WriteStorageReenumerateFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
}

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Without the argument neither switch is touched, and the result names the argument that is
    // missing.
    if (!HasArgument(kBusRescanType)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kBusRescanType, result);
        return result;
    }
    const std::string type = GetArgument(kBusRescanType);
    // Each known type writes both flags, so the outcome does not depend on how they stood before.
    // An unknown type changes neither and marks the argument invalid.
    if (type == kAllEnabled) {
        Schema::SetBusRescanEnabled(true);
        Schema::SetDiscoveryBusRescanEnabled(true);
    } else if (type == kAllDisabled) {
        Schema::SetBusRescanEnabled(false);
        Schema::SetDiscoveryBusRescanEnabled(false);
    } else if (type == kDiscoveryDisabled) {
        Schema::SetBusRescanEnabled(true);
        Schema::SetDiscoveryBusRescanEnabled(false);
    } else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kBusRescanType, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteBusRescanType::GetCapability(Core::DevicePtr)
{
    // The two flags have four combinations but only three choices. With configuration rescans off
    // and discovery rescans on, no choice is marked current; the visit above cannot produce that
    // state.
    const bool configuration = Schema::IsBusRescanEnabled();
    const bool discovery = Schema::IsDiscoveryBusRescanEnabled();
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(SettingChoices(kBusRescanType, {{kAllDisabled, false, !configuration && !discovery},
                                                           {kAllEnabled, true, configuration && discovery},
                                                           {kDiscoveryDisabled, false, configuration && !discovery}}));
    return root;
}

} // namespace Operations
