/*
 * Computes Adler-32 checksums through zlib, in one go or continued over further pieces.
 */
#include "common/Adler32.h"

#include <zlib.h>

namespace Common {

std::uint32_t Adler32(const void* data, std::uint32_t length)
{
    uLong sum = adler32(0L, Z_NULL, 0);
    if (length != 0 && data != nullptr)
        sum = adler32(sum, static_cast<const Bytef*>(data), length);
    return static_cast<std::uint32_t>(sum);
}

std::uint32_t Adler32(std::uint32_t running, const void* data, std::uint32_t length)
{
    // zlib answers a null buffer with 1, which would lose the running sum.
    if (length == 0 || data == nullptr)
        return running;
    return static_cast<std::uint32_t>(adler32(running, static_cast<const Bytef*>(data), length));
}

} // namespace Common
