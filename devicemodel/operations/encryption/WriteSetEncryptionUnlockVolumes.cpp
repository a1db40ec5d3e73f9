#include "devicemodel/operations/encryption/WriteSetEncryptionUnlockVolumes.h"

#include "common/SecureZero.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/KeySecretArgument.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kBootPassword = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD";
constexpr std::size_t kBootPasswordMinimum = 8;
constexpr std::size_t kBootPasswordMaximum = 32;

} // namespace

Core::OperationReturn WriteSetEncryptionUnlockVolumes::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    std::string password;
    if (!TakeKeySecretArgument(*this, kBootPassword, kBootPasswordMinimum, kBootPasswordMaximum, password, result))
        return result;
    Encryption(&controller).UnlockVolumes(password, result);
    Common::SecureZero(password.data(), password.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionUnlockVolumes::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenTextParameter(kBootPassword, kBootPasswordMinimum, kBootPasswordMaximum));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionUnlockVolumes::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionUnlockVolumeFilter);
}

Core::FilterReturn WriteSetEncryptionUnlockVolumeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ApplyEnabledEncryptionSteps(device);
    // This operation exists for locked controllers: their lock-out is no reason.
    if (answer.IsAvailable())
        answer = FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    if (answer.IsAvailable() &&
        !AttributeIs(device, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED");
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, 0);
    if (answer.IsAvailable() && Encryption(device).IsBootPasswordLockedOut())
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED");
    return answer;
}

} // namespace Operations
