#include "devicemodel/operations/encryption/EncryptionFilters.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/operations/encryption/Encryption.h"

namespace Operations {

Core::FilterReturn FilterEncryptionStatus::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device ||
        !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED",
                                  "Encryption is not supported on this controller");
    if (device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SELFTEST_STATUS",
                                      "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"))
        return Core::FilterReturn(
            "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED",
            "The Encryption Selftest failed on the controller - ID Controller (dwEncryptionStatus & BIT3)",
            "Replace the controller");
    return Core::FilterReturn();
}

Core::FilterReturn
FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (!device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                       "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET",
                                  "There is no password set for the crypto officer on this controller",
                                  "Initialize the controller encryption setup");
    Encryption encryption(device);
    if (!encryption.HasSessionCredentials())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN",
                                  "There is no encryption user logged in on this controller", "Log in to the controller");
    if (!encryption.IsSessionActive())
        return Core::FilterReturn(
            "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT",
            "There is an encryption user logged in on this controller but the login has timed out",
            "Log in to the controller");
    return answer;
}

Core::FilterReturn FilterEncryptionCheckControllerOneButtonMode::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                                "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE",
                                  "The controller has been set up in One Button encryption mode",
                                  "Disable One Button Encryption by performing a factory reset");
    return Core::FilterReturn();
}

Core::FilterReturn FilterEncryptionCheckPrivilege::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

Core::FilterReturn FilterEncryptionCheckPrivilege::ApplyForPrivilege(const Common::shared_ptr<Core::Device>& device,
                                                                     std::uint32_t mask)
{
    if (Encryption(device).HasPrivilege(mask))
        return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
                              "The logged in user does not have the ability to run the requested operation - "
                              "ENCRYPTION_ROLE_ATTRIBUTES",
                              "Logout and then log back in as the CRYPTO user");
}

} // namespace Operations
