/*
 * Compares names with ASCII letters folded to upper case; equality is a length check followed by
 * the prefix test, so both share one folding rule.
 */
#include "platform/TextCompare.h"

namespace win {

namespace {
// Bytes outside a to z pass unchanged, so non-ASCII UTF-8 must match exactly.
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithIgnoreCase(a, b);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (UpperAscii(text[i]) != UpperAscii(prefix[i])) {
            return false;
        }
    }
    return true;
}

} // namespace win
