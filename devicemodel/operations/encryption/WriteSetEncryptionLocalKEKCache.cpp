#include "devicemodel/operations/encryption/WriteSetEncryptionLocalKEKCache.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/schema/ArrayController.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kEnable = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE";
constexpr const char* kEnableTrue = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE";
constexpr const char* kEnableFalse = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE";
constexpr const char* kRetryAttempts = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS";
constexpr const char* kRetryInterval = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL";
constexpr std::uint32_t kCacheOnBit = 1;

// The current value clamped into the range; a minimum above the maximum wins.
std::uint16_t Clamped(std::uint16_t value, std::uint16_t minimum, std::uint16_t maximum)
{
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

Common::shared_ptr<Core::Capability> RetryParameter(const char* name, std::uint16_t minimum, std::uint16_t maximum,
                                                    std::uint16_t current)
{
    Common::shared_ptr<Core::Capability> parameter = EncryptionTextParameter(name, "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(maximum)));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", std::to_string(minimum)));
    const std::uint16_t value = Clamped(current, minimum, maximum);
    Common::shared_ptr<Core::Capability> instance = EncryptionValue(std::to_string(value), false, true);
    instance->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", Core::AttributeValue(value)));
    parameter->AddSubCapability(instance);
    return parameter;
}

// A retry value given as an argument: a plain number inside the page's
// range (when the page marks that range valid).
bool ReadRetry(const Core::DeviceOperation& op, const char* name, bool rangeValid, std::uint16_t minimum,
               std::uint16_t maximum, std::uint16_t& value, Core::OperationReturn& result)
{
    if (!result.IsSuccess() || !op.HasArgument(name))
        return result.IsSuccess();
    const std::optional<std::uint16_t> parsed = ParsePlainUInt16(op.GetArgument(name));
    if (!parsed || (rangeValid && (*parsed < minimum || *parsed > maximum))) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
        return false;
    }
    value = *parsed;
    return true;
}

} // namespace

Core::OperationReturn WriteSetEncryptionLocalKEKCache::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(&controller);
    Encryption::LocalKEKCacheAttributes page;
    encryption.SenseLocalKEKCacheAttributes(page, result);
    if (!result.IsSuccess() || !page.supported)
        return Core::OperationReturn("ATTR_VALUE_STATUS_NOT_SUPPORTED");

    std::uint32_t control = page.flags;
    std::uint16_t attempts = page.currentRetryAttempts;
    std::uint16_t interval = page.currentRetryInterval;
    if (HasArgument(kEnable)) {
        const std::string enable = GetArgument(kEnable);
        if (enable == kEnableTrue)
            control |= kCacheOnBit;
        else if (enable == kEnableFalse)
            control = 0;
        else
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kEnable, result);
    }
    ReadRetry(*this, kRetryAttempts, page.attemptsValid, page.minRetryAttempts, page.maxRetryAttempts, attempts,
              result);
    ReadRetry(*this, kRetryInterval, page.intervalValid, page.minRetryInterval, page.maxRetryInterval, interval,
              result);
    if (!result.IsSuccess())
        return result;
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    encryption.SetLocalKEKCache(control, attempts, interval, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionLocalKEKCache::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Encryption encryption(device);
    Encryption::LocalKEKCacheAttributes page;
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    encryption.SenseLocalKEKCacheAttributes(page, own);
    if (!own.IsSuccess() || !page.supported)
        return root;
    const bool on = device && device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED",
                                                            "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED_TRUE");
    Common::shared_ptr<Core::Capability> enable = EncryptionTextParameter(kEnable, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    Common::shared_ptr<Core::Capability> yes = EncryptionValue(kEnableTrue, true, on);
    enable->AddSubCapability(yes);
    enable->AddSubCapability(EncryptionValue(kEnableFalse, false, !on));
    // The retry settings only matter with the cache on.
    if (page.attemptsValid)
        yes->AddSubCapability(
            RetryParameter(kRetryAttempts, page.minRetryAttempts, page.maxRetryAttempts, page.currentRetryAttempts));
    if (page.intervalValid)
        yes->AddSubCapability(
            RetryParameter(kRetryInterval, page.minRetryInterval, page.maxRetryInterval, page.currentRetryInterval));
    root->AddSubCapability(enable);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionLocalKEKCache::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLocalKEKCacheFilter);
}

Core::FilterReturn WriteSetEncryptionLocalKEKCacheFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (answer.IsAvailable() && !Encryption(device).IsLocalKEKCacheSupported())
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED", "Controller reports no support");
    if (answer.IsAvailable() && !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                                               "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Encryption not in remote mode");
    if (answer.IsAvailable() &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Encryption not enabled");
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kSetLocalKEKCachePrivilege);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

} // namespace Operations
