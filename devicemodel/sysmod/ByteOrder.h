#pragma once
// Multi-byte fields of CDBs, ATA registers and SCSI answers are most
// significant byte first; controller structures are little-endian. These
// read and write them byte by byte, whatever the host order.
#include <cstdint>
#include <cstring>

namespace Interface::SysMod {

// Reverses the eight bytes of a value.
constexpr std::uint64_t ByteSwap64(std::uint64_t value) {
    std::uint64_t result = 0;
    for (int i = 0; i < 8; ++i) {
        result = (result << 8) | (value & 0xFF);
        value >>= 8;
    }
    return result;
}

constexpr std::uint64_t LoadBigEndian(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

constexpr void StoreBigEndian(std::uint8_t* bytes, unsigned width, std::uint64_t value) {
    for (unsigned i = width; i-- > 0;) {
        bytes[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

constexpr std::uint64_t LoadLittleEndian(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

constexpr void StoreLittleEndian(std::uint8_t* bytes, unsigned width, std::uint64_t value) {
    for (unsigned i = 0; i < width; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

constexpr std::uint32_t LoadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(LoadLittleEndian(bytes, 4));
}

// Rewrites a big-endian field of a SCSI answer in place as a host-order
// value of type T.
template <class T>
void BigEndianFieldToHostOrder(std::uint8_t* field) {
    const T value = static_cast<T>(LoadBigEndian(field, sizeof(T)));
    std::memcpy(field, &value, sizeof value);
}

} // namespace Interface::SysMod
