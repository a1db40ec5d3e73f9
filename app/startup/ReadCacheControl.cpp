/*
 * Each entry point asks the device for a named operation through OperationOf, fills in its
 * arguments with Set and runs it with PerformOperation. An empty pointer from OperationOf ends the
 * call before an argument is set. EnableCommandCache and the root branch of ClearReadCache share
 * SwitchCommandCacheOn, so both leave the root with the same two settings.
 */
#include "app/startup/ReadCacheControl.h"

#include "common/ProductData.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCOMMON {

namespace {

constexpr const char* kCacheSettings = "OPERATION_WRITE_CACHE_SETTINGS";

// The device's instance of the operation, or empty when it does not offer it.
Common::shared_ptr<Core::DeviceOperation> OperationOf(const Core::DevicePtr& device, const char* name)
{
    // The null test comes first because the entry points hand over their device unchecked; an
    // empty device and an operation not offered look the same to them.
    if (!device || !device->HasOperation(name))
        return {};
    return device->GetOperation(name);
}

void Set(Core::DeviceOperation& operation, const char* name, const char* value)
{
    operation.AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
}

// Dereferences settings without a test, so callers must have checked what OperationOf returned.
void SwitchCommandCacheOn(const Core::DevicePtr& root, const Common::shared_ptr<Core::DeviceOperation>& settings)
{
    Set(*settings, "ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_ENABLED");
    Set(*settings, "ATTR_NAME_DEVICE_CACHE_DEFAULT", "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED");
    root->PerformOperation(settings);
}

} // namespace

void EnableSupportedControllerDiscovery(Core::DevicePtr root)
{
    Common::shared_ptr<Core::DeviceOperation> mask = OperationOf(root, "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY");
    if (!mask)
        return;
    Set(*mask, "ATTR_NAME_MASK_TYPE", "ATTR_VALUE_MASK_TYPE_ENABLED");
    for (const char* name : Common::ProductData::SupportedControllerNames())
        Set(*mask, "ATTR_NAME_CONTROLLER_NAME", name);
    root->PerformOperation(mask);
}

void EnableCommandCache(Core::DevicePtr root)
{
    if (Common::shared_ptr<Core::DeviceOperation> settings = OperationOf(root, kCacheSettings))
        SwitchCommandCacheOn(root, settings);
}

void ClearReadCache(Core::DevicePtr device)
{
    Common::shared_ptr<Core::DeviceOperation> settings = OperationOf(device, kCacheSettings);
    if (!settings)
        return;
    // The model root is told apart by its type; a device of another type that offers the operation
    // takes the per-device path below.
    if (device->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_MOD_ROOT") {
        // Switching off empties the cache; the second run goes ahead even when
        // the first failed.
        Set(*settings, "ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_DISABLED");
        device->PerformOperation(settings);
        // Going through the shared helper sets the caching default again as well, not just the
        // command cache.
        SwitchCommandCacheOn(device, settings);
        return;
    }
    // Enabling and clearing travel as arguments of one run, unlike the root, which needs two.
    Set(*settings, "ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_ENABLED");
    Set(*settings, "ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE");
    device->PerformOperation(settings);
}

} // namespace VWDCOMMON
