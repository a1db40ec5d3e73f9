#include "devicemodel/operations/settings/WriteCacheSettings.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/sysmod/CommandCacheControl.h"

#include <string>

namespace Operations {

namespace {

namespace Cache = Interface::SysMod;

constexpr const char* kRootType = "ATTR_VALUE_TYPE_MOD_ROOT";
constexpr const char* kControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

constexpr const char* kCommandCache = "ATTR_NAME_COMMAND_CACHE";
constexpr const char* kCommandCacheEnabled = "ATTR_VALUE_COMMAND_CACHE_ENABLED";
constexpr const char* kCommandCacheDisabled = "ATTR_VALUE_COMMAND_CACHE_DISABLED";
constexpr const char* kDeviceCacheDefault = "ATTR_NAME_DEVICE_CACHE_DEFAULT";
constexpr const char* kDeviceCacheDefaultEnabled = "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED";
constexpr const char* kDeviceCacheDefaultDisabled = "ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED";
constexpr const char* kDeviceCache = "ATTR_NAME_DEVICE_CACHE";
constexpr const char* kDeviceCacheEnabled = "ATTR_VALUE_DEVICE_CACHE_ENABLED";
constexpr const char* kDeviceCacheDisabled = "ATTR_VALUE_DEVICE_CACHE_DISABLED";
constexpr const char* kClearDeviceCache = "ATTR_NAME_CLEAR_DEVICE_CACHE";
constexpr const char* kClearDeviceCacheTrue = "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE";
constexpr const char* kClearDeviceCacheFalse = "ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE";

// A controller's entry in the cache is keyed by the address of its
// controller-command transport; devices without one have no entry.
std::string CacheKey(Core::Device& device)
{
    auto* transport = dynamic_cast<Schema::BmicTransport*>(&device);
    return transport != nullptr ? transport->GetBmicAddress() : std::string();
}

Common::shared_ptr<Core::Capability> Choice(const char* name)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

Common::shared_ptr<Core::Capability> Value(const char* value, bool isDefault, bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

Common::shared_ptr<Core::Capability> RootCapability()
{
    const bool on = Cache::IsCommandCacheEnabled();
    const bool defaultOn = Cache::IsDeviceCacheDefaultEnabled();
    Common::shared_ptr<Core::Capability> deviceDefault = Choice(kDeviceCacheDefault);
    deviceDefault->AddSubCapability(Value(kDeviceCacheDefaultDisabled, false, !defaultOn));
    deviceDefault->AddSubCapability(Value(kDeviceCacheDefaultEnabled, true, defaultOn));

    Common::shared_ptr<Core::Capability> commandCache = Choice(kCommandCache);
    commandCache->AddSubCapability(Value(kCommandCacheDisabled, false, !on));
    Common::shared_ptr<Core::Capability> enabled = Value(kCommandCacheEnabled, true, on);
    enabled->AddSubCapability(deviceDefault);
    commandCache->AddSubCapability(enabled);
    return commandCache;
}

Common::shared_ptr<Core::Capability> ControllerCapability(const std::string& key)
{
    const bool on = Cache::IsDeviceCacheEnabled(key);
    Common::shared_ptr<Core::Capability> deviceCache = Choice(kDeviceCache);
    deviceCache->AddSubCapability(Value(kDeviceCacheDisabled, false, !on));
    Common::shared_ptr<Core::Capability> enabled = Value(kDeviceCacheEnabled, true, on);
    // Clearing is offered only while there is something to clear.
    if (Cache::HasCachedReplies(key)) {
        Common::shared_ptr<Core::Capability> clear = Choice(kClearDeviceCache);
        clear->AddSubCapability(Value(kClearDeviceCacheFalse, true, false));
        clear->AddSubCapability(Value(kClearDeviceCacheTrue, false, false));
        enabled->AddSubCapability(clear);
    }
    deviceCache->AddSubCapability(enabled);
    return deviceCache;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteCacheSettings::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device)
        return root;
    root->AddSubCapability(device->GetValueFor("ATTR_NAME_TYPE") == kRootType ? RootCapability()
                                                                              : ControllerCapability(CacheKey(*device)));
    return root;
}

Core::OperationReturn WriteCacheSettings::visit(Core::Device& device)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::string type = device.GetValueFor("ATTR_NAME_TYPE");
    if (type == kRootType) {
        if (!HasChoiceArgument(*this, kCommandCache, {kCommandCacheEnabled, kCommandCacheDisabled}, result) ||
            !IsAbsentOrChoice(*this, kDeviceCacheDefault, {kDeviceCacheDefaultEnabled, kDeviceCacheDefaultDisabled},
                              result))
            return result;
        if (GetArgument(kCommandCache) == kCommandCacheEnabled && !HasArgument(kDeviceCacheDefault)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kDeviceCacheDefault, result);
            return result;
        }
        Cache::SetCommandCacheEnabled(GetArgument(kCommandCache) == kCommandCacheEnabled);
        // After the switch, which forces the default off when it turns the
        // cache off: a default given with a switch-off stays in force.
        if (HasArgument(kDeviceCacheDefault))
            Cache::SetDeviceCacheDefault(GetArgument(kDeviceCacheDefault) == kDeviceCacheDefaultEnabled);
    } else if (type == kControllerType) {
        if (!HasChoiceArgument(*this, kDeviceCache, {kDeviceCacheEnabled, kDeviceCacheDisabled}, result) ||
            !IsAbsentOrChoice(*this, kClearDeviceCache, {kClearDeviceCacheTrue, kClearDeviceCacheFalse}, result))
            return result;
        const std::string key = CacheKey(device);
        const bool enable = GetArgument(kDeviceCache) == kDeviceCacheEnabled;
        Cache::SetDeviceCacheEnabled(key, enable);
        if (enable && GetArgument(kClearDeviceCache) == kClearDeviceCacheTrue)
            Cache::ClearDeviceCache(key);
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteCacheSettings::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCacheSettingsFilter);
}

Core::FilterReturn WriteCacheSettingsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const std::string type = device ? device->GetValueFor("ATTR_NAME_TYPE") : std::string();
    if (type != kRootType && type != kControllerType)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    else if (type != kRootType && !Cache::IsCommandCacheEnabled())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED");
    else if (type != kRootType && !Cache::HasDeviceCacheEntry(CacheKey(*device)))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED");
    return answer;
}

} // namespace Operations
