#include "devicemodel/operations/flash/BoundedDecimalArgument.h"

#include "common/TextConversion.h"

namespace Operations {

std::optional<std::uint64_t> ParseBoundedDecimal(const std::string& text, std::uint64_t maximum)
{
    const std::string digits = Common::Trim(text);
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Stops before the value could wrap.
        if (digit > maximum || value > (maximum - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace Operations
