#pragma once
// The Windows code pages that text files of the user interface may be
// written in (Japanese 932, Simplified Chinese 936, Western 1252), decoded
// with the C library's converters.
#include <string>
#include <string_view>

namespace win {

// Whether MultiByteToWideChar accepts the code page besides UTF-8.
bool IsLegacyCodePage(unsigned codePage);
// The text as UTF-8; a byte sequence the code page does not define becomes
// U+FFFD and decoding goes on after it.
std::string LegacyCodePageToUtf8(unsigned codePage, std::string_view text);

} // namespace win
