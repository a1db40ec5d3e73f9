#pragma once
// Clearing memory that held a secret (a password, a key, a recovery answer).
#include <cstddef>

namespace Common {

// Zero-fills the bytes in a way the compiler does not drop as dead stores.
void SecureZero(void* data, std::size_t size);

} // namespace Common
