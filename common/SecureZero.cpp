#include "common/SecureZero.h"

#include <cstring>

namespace Common {

void SecureZero(void* data, std::size_t size)
{
    if (size == 0)
        return;
    // memset at its full speed (a text may be megabytes), then a barrier
    // that tells the compiler the bytes are read, so the stores are kept.
    std::memset(data, 0, size);
    asm volatile("" : : "r"(data) : "memory");
}

void SecureClear(std::string& text)
{
    text.resize(text.capacity());
    SecureZero(text.data(), text.size());
    text.clear();
}

} // namespace Common
