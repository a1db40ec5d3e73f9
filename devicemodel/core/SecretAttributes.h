#pragma once
// Secrets (passwords, recovery answers) are never logged or dumped: their
// values are written as kMaskedSecret.
#include "common/List.h"

#include <string>

namespace Core {

inline constexpr const char* kMaskedSecret = "****";

// Attributes that carry a secret by their name ("ATTR_NAME_NEW_PASSWORD",
// "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", "ATTR_NAME_KEK_NAME"); flags about secrets such as
// "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET" are not secrets.
bool IsSecretAttributeName(const std::string& name);

// The text to write for an attribute: masked when the name is a secret or
// one of `secretNames`.
std::string DisplayableValue(const std::string& name, const std::string& text,
                             const Common::list<std::string>& secretNames = Common::list<std::string>());

} // namespace Core
