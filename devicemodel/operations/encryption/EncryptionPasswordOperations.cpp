#include "devicemodel/operations/encryption/EncryptionPasswordOperations.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionCapabilityBits.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kRoleToChange = "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE";
constexpr const char* kChangeCrypto = "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO";
constexpr const char* kChangeUser = "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER";
constexpr std::size_t kPasswordMinimum = 8;

bool CryptoPasswordSetIs(const Common::shared_ptr<Core::Device>& device, bool set)
{
    return AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                       set ? "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"
                           : "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
}

// The role the request changes; an unknown text fails the result.
int TargetRole(const std::string& text, Core::OperationReturn& result)
{
    if (text == kChangeUser)
        return Encryption::kUser;
    if (text != kChangeCrypto)
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT");
    return Encryption::kCryptoOfficer;
}

} // namespace

Core::OperationReturn WriteSetEncryptionPasswords::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kNewPassword)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kNewPassword, result);
        return result;
    }
    Encryption encryption(&controller);
    // A logged-in user changes their own password unless told otherwise;
    // the crypto officer, or nobody, must say whose.
    const int myRole = encryption.HasSessionCredential(Encryption::kUser) ? Encryption::kUser
                                                                           : Encryption::kCryptoOfficer;
    int target = myRole;
    std::string password = GetArgument(kNewPassword);
    if (!Encryption::IsPasswordComplex(password))
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    else if (myRole == Encryption::kCryptoOfficer && !HasArgument(kRoleToChange))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kRoleToChange, result);
    else if (HasArgument(kRoleToChange))
        target = TargetRole(GetArgument(kRoleToChange), result);
    if (result.IsSuccess())
        encryption.SetPassword(myRole, target, password, myRole == target, result);
    Common::SecureZero(password.data(), password.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionPasswords::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Encryption encryption(device);
    if (!encryption.HasSessionCredential(Encryption::kUser)) {
        Common::shared_ptr<Core::Capability> role =
            EncryptionTextParameter(kRoleToChange, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        role->AddSubCapability(
            EncryptionValue(kChangeCrypto, true, encryption.HasSessionCredential(Encryption::kCryptoOfficer)));
        if (CryptoPasswordSetIs(device, true) && encryption.HasSessionCredentials())
            role->AddSubCapability(EncryptionValue(kChangeUser, false, false));
        root->AddSubCapability(role);
    }
    root->AddSubCapability(OpenTextParameter(kNewPassword, kPasswordMinimum, Encryption::kPasswordWidth));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionPasswords::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionPasswordsFilter);
}

Core::FilterReturn WriteSetEncryptionPasswordsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    Encryption encryption(device);
    FilterEncryptionCheckPrivilege privilege;
    if (answer.IsAvailable() && !encryption.HasSessionCredentials()) {
        // The first password needs no login; later ones do.
        if (CryptoPasswordSetIs(device, false))
            answer = privilege.ApplyForPrivilege(device, kCanSetPassword);
        else if (CryptoPasswordSetIs(device, true))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN");
    }
    if (answer.IsAvailable() && encryption.HasSessionCredential(Encryption::kCryptoOfficer))
        answer = privilege.ApplyForPrivilege(device, kCanChangeCryptoPassword);
    if (answer.IsAvailable() && encryption.HasSessionCredential(Encryption::kUser))
        answer = privilege.ApplyForPrivilege(device, kCanChangeUserPassword);
    if (answer.IsAvailable() && encryption.HasSessionCredentials() && !encryption.IsSessionActive())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    return answer;
}

Core::OperationReturn WriteSetEncryptionResetRoles::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption(&controller).ResetRoleServices(result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionResetRoles::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionResetRolesFilter);
}

Core::FilterReturn WriteSetEncryptionResetRolesFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ApplyLoggedInRoleSteps(device, nullptr, kCanRestoreDefaults);
}

} // namespace Operations
