#include "devicemodel/operations/encryption/EncryptionLoginOperations.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kMyRole = "ATTR_NAME_ENCRYPTION_MYROLE";
constexpr const char* kCurrentPassword = "ATTR_NAME_CURRENT_PASSWORD";
constexpr std::size_t kLoginPasswordMinimum = 8;

} // namespace

Core::OperationReturn WriteSetEncryptionLogin::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {kMyRole, kCurrentPassword})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess())
        return result;
    std::string password = GetArgument(kCurrentPassword);
    const int role = GetArgument(kMyRole) == "ATTR_VALUE_ENCRYPTION_MYROLE_USER" ? Encryption::kUser
                                                                                 : Encryption::kCryptoOfficer;
    Encryption encryption(&controller);
    if (encryption.IsPasswordLockedOut(role))
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED");
    else if (!encryption.VerifyPassword(role, password))
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    Common::SecureZero(password.data(), password.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionLogin::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> role = EncryptionTextParameter(kMyRole, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", true, false));
    if (AttributeIs(device, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"))
        role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_USER", false, false));
    root->AddSubCapability(role);
    root->AddSubCapability(OpenTextParameter(kCurrentPassword, kLoginPasswordMinimum, Encryption::kPasswordWidth));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionLogin::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLoginFilter);
}

Core::FilterReturn WriteSetEncryptionLoginFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    Encryption encryption(device);
    if (answer.IsAvailable() && AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                            "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    if (answer.IsAvailable() && encryption.HasSessionCredentials() && encryption.IsSessionActive())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ALREADY_LOGGED_IN");
    // With both roles locked out no login can succeed, whatever else holds.
    if (encryption.IsPasswordLockedOut(Encryption::kCryptoOfficer) && encryption.IsPasswordLockedOut(Encryption::kUser))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED");
    return answer;
}

Core::OperationReturn WriteSetEncryptionLogout::visit(Schema::ArrayController& controller)
{
    Encryption encryption(&controller);
    if (!encryption.HasSessionCredentials())
        return EncryptionFailure("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    if (!encryption.EndSession())
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionLogout::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionLogoutFilter);
}

Core::FilterReturn WriteSetEncryptionLogoutFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                    "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE") &&
        AttributeIs(device, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    Encryption encryption(device);
    if (!encryption.HasSessionCredentials() || !encryption.IsSessionActive())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    return FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, 0);
}

} // namespace Operations
