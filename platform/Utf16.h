#pragma once
// UTF-8 and UTF-16 conversion for the wide calls of the platform layer.
// Malformed input becomes U+FFFD.
#include <string>
#include <string_view>

namespace win {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Whether the bytes are UTF-8 that converts back unchanged (no malformed,
// overlong or surrogate sequence).
bool IsWellFormedUtf8(std::string_view text);

} // namespace win
