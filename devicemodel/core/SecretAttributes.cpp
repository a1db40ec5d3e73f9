#include "devicemodel/core/SecretAttributes.h"

namespace Core {

namespace {

bool EndsWith(const std::string& text, const char* suffix)
{
    std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool IsSecretAttributeName(const std::string& name)
{
    return EndsWith(name, "PASSWORD") || EndsWith(name, "PASSPHRASE") || EndsWith(name, "RECOVERY_ANSWER") ||
           EndsWith(name, "SECRET");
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
