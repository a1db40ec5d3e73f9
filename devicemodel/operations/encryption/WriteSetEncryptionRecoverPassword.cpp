#include "devicemodel/operations/encryption/WriteSetEncryptionRecoverPassword.h"

#include "common/SecureZero.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

Core::OperationReturn WriteSetEncryptionRecoverPassword::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {kNewPassword, kRecoveryAnswer})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess())
        return result;
    std::string secret = GetArgument(kRecoveryAnswer);
    std::string password = GetArgument(kNewPassword);
    if (!AcceptableRecoveryText(secret, kRecoveryAnswerMinimum, kRecoveryAnswerMaximum))
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT");
    else if (!Encryption::IsPasswordComplex(password))
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    else
        Encryption(&controller).RecoveryCheck(password, secret, result);
    Common::SecureZero(secret.data(), secret.size());
    Common::SecureZero(password.data(), password.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRecoverPassword::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenTextParameter(kRecoveryAnswer, kRecoveryAnswerMinimum, kRecoveryAnswerMaximum));
    root->AddSubCapability(OpenTextParameter(kNewPassword, 8, Encryption::kPasswordWidth));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRecoverPassword::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRecoverPasswordFilter);
}

Core::FilterReturn WriteSetEncryptionRecoverPasswordFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    if (answer.IsAvailable() && !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                                               "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    if (answer.IsAvailable() && !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET",
                                                               "ATTR_VALUE_ENCRYPTION_RECOVERY_PARAMS_SET_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET");
    Encryption encryption(device);
    // Spent attempts decide whatever the earlier tests found.
    if (encryption.IsPasswordLockedOut(Encryption::kCryptoOfficer))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED");
    if (answer.IsAvailable() && encryption.HasSessionCredentials() && encryption.IsSessionActive())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGGED_IN");
    return answer;
}

} // namespace Operations
