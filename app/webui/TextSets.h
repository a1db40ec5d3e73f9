#pragma once
// Membership of a text in a fixed table of ids: an exact, whole-text
// comparison, as every decision by operation id makes it.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

namespace VWDOPL_PRIVATE {

template <std::size_t N>
bool IsOneOf(const std::string& text, const char* const (&set)[N])
{
    return std::any_of(std::begin(set), std::end(set), [&](const char* entry) { return text == entry; });
}

} // namespace VWDOPL_PRIVATE
