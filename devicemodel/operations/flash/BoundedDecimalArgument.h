#pragma once
// A number given as decimal text that must fit the field it goes into: a
// byte of a command block, a 16-bit limit, a 32-bit length. Blanks around
// the digits are allowed; a sign, any other character, no digits or a value
// above `maximum` give nothing, so the caller can refuse the argument
// before anything is sent.
#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

std::optional<std::uint64_t> ParseBoundedDecimal(const std::string& text, std::uint64_t maximum);

} // namespace Operations
