#pragma once
#include <cstdint>

namespace Common {

// zlib's Adler-32 of the bytes, from its initial value 1 (so no bytes give 1).
std::uint32_t Adler32(const void* data, std::uint32_t length);

} // namespace Common
