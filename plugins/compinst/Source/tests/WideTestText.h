#pragma once
// Wide texts of the plug-in as UTF-8 for the tests' comparisons.
#include "platform/Utf16.h"
#include "platform/WinTypes.h"

#include <string>

namespace CompInstTest {

// "(none)" for a missing text.
inline std::string Narrow(const win::WCHAR* text)
{
    return text == nullptr ? "(none)" : win::Utf16ToUtf8(text);
}

inline std::u16string Wide(const std::string& text)
{
    return win::Utf8ToUtf16(text);
}

} // namespace CompInstTest
