#pragma once
#include <cstdint>

namespace Common {

// zlib's Adler-32 of the bytes, from its initial value 1 (so no bytes give 1).
std::uint32_t Adler32(const void* data, std::uint32_t length);
// Continues a checksum over further bytes: Adler32(a + b) equals
// Adler32(Adler32(a), b).
std::uint32_t Adler32(std::uint32_t running, const void* data, std::uint32_t length);

} // namespace Common
