#pragma once
// Case-insensitive (ASCII) comparison of names: device instance identifiers,
// registry paths, module names.
#include <string_view>

namespace win {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

} // namespace win
