#pragma once
// Hexadecimal texts of integer values as diagnostic trees show them: "0x" and
// two upper-case digits per byte of the element, one blank between elements.
// Counts are in bytes; a remainder smaller than one element is ignored.

#include <cstdint>
#include <string>

std::string FormatByteValues(const unsigned char* bytes, std::uint64_t byteCount);
std::string FormatWordValues(const std::uint16_t* words, std::uint64_t byteCount);
std::string FormatInt32Values(const std::int32_t* values, std::uint64_t byteCount);
std::string FormatDWordValues(const std::uint32_t* values, std::uint64_t byteCount);
std::string FormatQWordValues(const std::uint64_t* values, std::uint64_t byteCount);

std::string FormatByteValue(std::uint8_t value);
std::string FormatWordValue(std::uint16_t value);
std::string FormatInt32Value(std::int32_t value);  // the two's-complement digits, no sign

// Exactly `byteCount` bytes as they are, NUL bytes included; empty for a
// null pointer.
std::string FormatCharValues(const unsigned char* bytes, std::uint64_t byteCount);

// The characters up to the terminating NUL; empty for a null pointer.
std::string ToStdString(const char* text);

// The 64-bit little-endian value at `bytes` as exactly 16 upper-case digits,
// no prefix; written to `text`, which is returned.
std::string& UInt64ToHex16(std::string& text, const unsigned char* bytes);
