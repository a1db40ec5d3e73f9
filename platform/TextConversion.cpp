/*
 * Converts text between UTF-16 and byte code pages with the calling pattern of the Windows
 * functions. Both directions check their arguments, convert into a temporary string, and then
 * either report the needed size, fail, or copy the whole result. The caller's text buffer is
 * therefore never left partly written.
 */
#include "platform/TextConversion.h"

#include "platform/CodePages.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <string>

namespace win {

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wideText, int wideLength, LPSTR text, int textSize,
                        LPCSTR, LPBOOL usedDefaultChar)
{
    // -1 is the one negative length allowed, and a null output is accepted just for a size query.
    if (codePage != CP_UTF8 || wideText == nullptr || wideLength < -1 || textSize < 0 ||
        (text == nullptr && textSize != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = FALSE;
    }
    std::u16string_view source;
    if (wideLength == -1) {
        source = std::u16string_view(wideText);
    } else {
        source = std::u16string_view(wideText, static_cast<std::size_t>(wideLength));
    }
    std::string converted = Utf16ToUtf8(source);
    // The view made from a terminated string leaves out its NUL, so it is added back here. With an
    // explicit length, no terminator is added.
    if (wideLength == -1) {
        converted.push_back('\0');
    }
    // A size query for "é" with length -1 answers 3: two UTF-8 bytes and the NUL.
    if (textSize == 0) {
        return static_cast<int>(converted.size());
    }
    if (static_cast<std::size_t>(textSize) < converted.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(text, converted.data(), converted.size());
    return static_cast<int>(converted.size());
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int textLength, LPWSTR wideText, int wideSize)
{
    if ((codePage != CP_UTF8 && !IsLegacyCodePage(codePage)) || text == nullptr || textLength < -1 ||
        wideSize < 0 || (wideText == nullptr && wideSize != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view source = textLength == -1 ? std::string_view(text)
                                               : std::string_view(text, static_cast<std::size_t>(textLength));
    // Legacy text takes two steps, first to UTF-8 and then to UTF-16.
    std::u16string converted =
        Utf8ToUtf16(codePage == CP_UTF8 ? std::string(source) : LegacyCodePageToUtf8(codePage, source));
    if (textLength == -1) {
        converted.push_back(u'\0');
    }
    if (wideSize == 0) {
        return static_cast<int>(converted.size());
    }
    if (static_cast<std::size_t>(wideSize) < converted.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Sizes and results count UTF-16 units, while memcpy needs bytes.
    std::memcpy(wideText, converted.data(), converted.size() * sizeof(char16_t));
    return static_cast<int>(converted.size());
}

} // namespace win
