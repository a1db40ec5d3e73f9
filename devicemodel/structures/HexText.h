#pragma once
// Conversions between bytes and hexadecimal text.

#include <cstdint>
#include <string>

// Each byte as two upper-case hexadecimal digits, the separator between
// consecutive bytes. Empty for a null pointer or a count of 0.
std::string BytesToHexText(const void* bytes, std::uint64_t count, const std::string& separator);

// Reads the text two characters at a time into at most `capacity` bytes of the
// buffer; a trailing single character is ignored and the rest of the buffer is
// left as it was. Does nothing for a null buffer. Pairs are read with
// ParseHexByte (common/TextConversion.h).
void CopyHexPairsToBuffer(const std::string& text, unsigned char* buffer, std::uint64_t capacity);

