#pragma once
// Reading and writing numbers and texts at offsets of a device answer or a
// request buffer. Every access is bounded by the buffer: bytes beyond its end
// are neither written nor read (they read as 0).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Sim::Bytes {

// Byte `n` of a value, counted from its least significant; 0 beyond 8 bytes.
inline std::uint8_t ByteOf(std::uint64_t value, std::size_t n)
{
    return n < 8 ? static_cast<std::uint8_t>(value >> (8 * n)) : 0;
}

inline void PutBig(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        if (offset + i < buffer.size()) {
            buffer[offset + i] = ByteOf(value, width - 1 - i);
        }
    }
}

inline void PutLittle(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        if (offset + i < buffer.size()) {
            buffer[offset + i] = ByteOf(value, i);
        }
    }
}

inline std::uint64_t GetBig(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | (offset + i < buffer.size() ? buffer[offset + i] : 0);
    }
    return value;
}

inline std::uint64_t GetLittle(std::span<const std::uint8_t> buffer, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width && i < 8; ++i) {
        value |= std::uint64_t(offset + i < buffer.size() ? buffer[offset + i] : 0) << (8 * i);
    }
    return value;
}

// The text in a field of `width` bytes, cut or filled with `fill`.
inline void PutText(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width, std::string_view text,
                    char fill = ' ')
{
    for (std::size_t i = 0; i < width; ++i) {
        if (offset + i < buffer.size()) {
            buffer[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : fill);
        }
    }
}

// `value` as `width` bytes, most significant first (SAS addresses and
// world-wide names as devices report them).
inline std::vector<std::uint8_t> BigBytes(std::uint64_t value, std::size_t width = 8)
{
    std::vector<std::uint8_t> bytes(width, 0);
    PutBig(bytes, 0, width, value);
    return bytes;
}

// Fixed-width texts (inquiry vendor, product, revision): cut or filled with
// blanks to `width`, and without their trailing blanks.
inline std::string Padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

inline std::string Unpadded(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace Sim::Bytes
