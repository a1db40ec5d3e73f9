#include "devicemodel/core/SecretAttributes.h"

namespace Core {

bool IsSecretAttributeName(const std::string& name)
{
    // "…_HAS_SUSPENDED_BOOT_PASSWORD" and the like say whether a secret is
    // there, not what it is.
    if (name.find("_HAS_") != std::string::npos)
        return false;
    // A master key's name is what unlocks the volumes it protects.
    if (name == "ATTR_NAME_KEK_NAME")
        return true;
    return name.ends_with("PASSWORD") || name.ends_with("PASSPHRASE") || name.ends_with("RECOVERY_ANSWER") ||
           name.ends_with("SECRET");
}

std::string DisplayableValue(const std::string& name, const std::string& text, const Common::list<std::string>& secretNames)
{
    if (IsSecretAttributeName(name))
        return kMaskedSecret;
    for (const std::string& secret : secretNames) {
        if (secret == name)
            return kMaskedSecret;
    }
    return text;
}

} // namespace Core
