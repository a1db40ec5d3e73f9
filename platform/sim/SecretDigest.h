#pragma once
// How the simulated controllers keep secrets (encryption passwords, the
// recovery answer): only as salted PBKDF2-HMAC-SHA256 digests, never as
// text, so neither the state file nor an answer can give one back.
#include <span>
#include <string>
#include <string_view>

namespace Sim {

// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" of the text, with a
// fresh random salt.
std::string DigestSecret(std::string_view secret);

// The bytes match the digest; false for an empty or malformed digest.
bool SecretMatches(std::span<const unsigned char> secret, const std::string& digest);

// A digest in the form above (what a state file may hold).
bool IsSecretDigest(const std::string& text);

} // namespace Sim
