/*
 * Reads digits one at a time against a limit and writes the caller's value only on success, so a
 * refused text leaves it untouched.
 */
#include "app/cli/engine/DecimalText.h"

namespace VWDCML_PRIVATE {

bool ReadDecimalAtMost(const std::string& text, unsigned long long maximum, unsigned long long& value)
{
    if (text.empty())
        return false;
    unsigned long long read = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        // With maximum 25, "25" passes since 2 is not above (25 - 5) / 10 = 2, while "26" fails
        // since 2 is above (25 - 6) / 10 = 1. Testing the digit against the maximum first keeps
        // the subtraction from wrapping.
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Stops before the value could pass the maximum, so it never wraps.
        if (digit > maximum || read > (maximum - digit) / 10)
            return false;
        read = read * 10 + digit;
    }
    value = read;
    return true;
}

bool ReadCountAtMost(const std::string& text, unsigned long long maximum, unsigned long long& value)
{
    unsigned long long read = 0;
    if (!ReadDecimalAtMost(text, maximum, read) || (read == 0 && text != "0"))
        return false;
    value = read;
    return true;
}

} // namespace VWDCML_PRIVATE
