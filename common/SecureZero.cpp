#include "common/SecureZero.h"

namespace Common {

void SecureZero(void* data, std::size_t size)
{
    // Through a volatile pointer, so the stores are not optimised away.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

void SecureClear(std::string& text)
{
    text.resize(text.capacity());
    SecureZero(text.data(), text.size());
    text.clear();
}

} // namespace Common
