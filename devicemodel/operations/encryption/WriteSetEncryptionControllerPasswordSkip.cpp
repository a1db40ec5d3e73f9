#include "devicemodel/operations/encryption/WriteSetEncryptionControllerPasswordSkip.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kSkip = "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD";
constexpr const char* kSkipTrue = "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE";
constexpr const char* kSkipFalse = "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE";
constexpr std::uint32_t kSkipBit = 2;

bool Unavailable(Core::FilterReturn& answer, const char* reason, const char* comment)
{
    answer = Core::FilterReturn(reason, comment);
    return false;
}

// The controller's own attributes: encryption on, remote mode, a boot
// password, a key cache that is on and the skip supported.
bool ModeAllowsSkip(const Core::Device& c, Core::FilterReturn& answer)
{
    if (c.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"))
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED",
                           "Encryption has not been enabled on this controller");
    if (!c.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                 "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"))
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE",
                           "This operation is only valid in remote key manager mode");
    if (!c.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED",
                                 "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE"))
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                           "The boot time array controller password is not set");
    return true;
}

bool CacheAllowsSkip(const Common::shared_ptr<Core::Device>& device, Core::FilterReturn& answer)
{
    Encryption encryption(device);
    if (!encryption.IsLocalKEKCacheSupported())
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                           "This controller reports it does not support a local key cache - "
                           "ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES. A local key cache is required for this operation");
    if (device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED",
                                      "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED_FALSE"))
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_DISABLED",
                           "The local key cache must be enabled for this operation");
    if (device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED",
                                      "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED_FALSE"))
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                           "The controller reports it does not support this operation - "
                           "pIDControllerBuffer->pbFeaturesSupported[8] & BIT6");
    Encryption::LocalKEKCacheAttributes page;
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    encryption.SenseLocalKEKCacheAttributes(page, own);
    if (page.currentRetryAttempts == 0)
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACHE_RETRIES_ZERO",
                           "The local key cache retries must be set to a value greater than 0");
    if (!own.IsSuccess() || !page.persistenceSupported)
        return Unavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                           "The local key cache does not support persistence");
    return true;
}

} // namespace

Core::OperationReturn WriteSetEncryptionControllerPasswordSkip::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(&controller);
    Encryption::LocalKEKCacheAttributes page;
    encryption.SenseLocalKEKCacheAttributes(page, result);
    if (!result.IsSuccess() || !page.supported || !page.persistenceSupported)
        return Core::OperationReturn("ATTR_VALUE_STATUS_NOT_SUPPORTED");
    std::uint32_t control = page.flags;
    if (HasArgumentWithValue(kSkip, kSkipTrue))
        control |= kSkipBit;
    else if (HasArgumentWithValue(kSkip, kSkipFalse))
        control &= ~kSkipBit;
    else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSkip, result);
        return result;
    }
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    encryption.SetLocalKEKCache(control, page.currentRetryAttempts, page.currentRetryInterval, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionControllerPasswordSkip::GetCapability(Core::DevicePtr device)
{
    const bool on = device && device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED",
                                                            "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED_TRUE");
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> skip = EncryptionTextParameter(kSkip, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    skip->AddSubCapability(EncryptionValue(kSkipTrue, false, on));
    skip->AddSubCapability(EncryptionValue(kSkipFalse, true, !on));
    root->AddSubCapability(skip);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionControllerPasswordSkip::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionControllerPasswordSkipFilter);
}

Core::FilterReturn
WriteSetEncryptionControllerPasswordSkipFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (answer.IsAvailable() && ModeAllowsSkip(*device, answer) && CacheAllowsSkip(device, answer))
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kSetLocalKEKCachePrivilege);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

} // namespace Operations
