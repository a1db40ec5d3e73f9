#include "common/SecureZero.h"

#include <algorithm>
#include <cstring>

namespace Common {

void SecureZero(void* data, std::size_t size)
{
    // memset at its full speed (a text may be megabytes), then a barrier
    // that tells the compiler the bytes are read, so the stores are kept.
    if (size != 0)
        std::memset(data, 0, size);
    asm volatile("" : : "r"(data) : "memory");
}

void SecureClear(std::string& text)
{
    // Growing to the capacity zero-fills the bytes past the end; the
    // barrier in SecureZero keeps those stores too, so only the text's own
    // bytes need a second pass.
    const std::size_t used = text.size();
    text.resize(text.capacity());
    SecureZero(text.data(), used);
    text.clear();
}

void SecureReserve(std::string& text, std::size_t size)
{
    if (size <= text.capacity())
        return;
    std::string grown;
    grown.reserve(std::max(size, 2 * text.capacity()));
    grown.append(text);
    SecureClear(text);
    text.swap(grown);
}

} // namespace Common
