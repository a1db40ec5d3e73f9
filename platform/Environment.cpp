#include "platform/Environment.h"

#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <optional>
#include <string>

extern char** environ;

namespace win {

namespace {

// The value of a variable: the one of exactly that name, else the first
// whose name differs only in letter case.
std::optional<std::string> Variable(const std::string& name)
{
    std::optional<std::string> match;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals == nullptr) {
            continue;
        }
        const std::string_view entryName(*entry, static_cast<std::size_t>(equals - *entry));
        if (entryName == name) {
            return std::string(equals + 1);
        }
        if (!match && EqualsIgnoreCase(entryName, name)) {
            match = std::string(equals + 1);
        }
    }
    return match;
}

} // namespace

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size)
{
    if (source == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string text(source);
    std::u16string out;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find(u'%', position);
        const std::size_t close = open == std::u16string::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            out.append(text, position, std::u16string::npos);
            break;
        }
        out.append(text, position, open - position);
        const auto value = Variable(Utf16ToUtf8(text.substr(open + 1, close - open - 1)));
        if (value && close > open + 1) {
            out += Utf8ToUtf16(*value);
            position = close + 1;
        } else {
            // The second "%" may open the next reference.
            out.push_back(u'%');
            position = open + 1;
        }
    }
    const DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (destination != nullptr && size >= needed) {
        std::memcpy(destination, out.c_str(), needed * sizeof(char16_t));
    }
    SetLastError(ERROR_SUCCESS);
    return needed;
}

} // namespace win
