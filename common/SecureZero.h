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

// Gives the text room for at least `size` bytes, twice its room at least
// when it must grow. A string that grows moves into a new buffer and frees
// the old one as it was: here the old one is zeroed first.
void SecureReserve(std::string& text, std::size_t size);

} // namespace Common
