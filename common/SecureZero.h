#pragma once
// Clearing memory that held a secret (a password, a key, a recovery answer).
#include <cstddef>
#include <string>

namespace Common {

// Zero-fills the bytes in a way the compiler does not drop as dead stores.
void SecureZero(void* data, std::size_t size);

// Zeroes the text's whole buffer, past its end too, and empties it: a
// shorter text assigned earlier leaves the rest of a longer one behind.
void SecureClear(std::string& text);

} // namespace Common
