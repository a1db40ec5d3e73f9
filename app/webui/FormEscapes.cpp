/*
 * Replaces special characters by percent codes, with one pass over the whole text for each table
 * row, in row order. The two public functions differ only in their tables.
 */
#include "app/webui/FormEscapes.h"

#include "common/TextConversion.h"

#include <utility>

namespace VWDOPL_PRIVATE {

namespace {

using Escape = std::pair<const char*, const char*>;

template <std::size_t N>
std::string Escaped(std::string text, const Escape (&escapes)[N])
{
    for (const auto& [pattern, replacement] : escapes)
        Common::ReplaceAll(text, pattern, replacement);
    return text;
}

} // namespace

std::string EscapeFormText(const std::string& text)
{
    static constexpr Escape kEscapes[] = {
        {"%", "%25"}, {"\"", "%22"}, {"$", "%24"}, {"&", "%26"}, {"'", "%27"}, {";", "%3B"},  {"?", "%3F"},
        {"[", "%5B"}, {"]", "%5D"},  {"`", "%60"}, {"{", "%7B"}, {"}", "%7D"}, {"\t", "%09"},
    };
    return Escaped(text, kEscapes);
}

std::string EscapeNoteParameter(const std::string& text)
{
    // With the bar's row first, "|" would become "%7C" and then "%257C"; in this order it ends as
    // "%7C".
    static constexpr Escape kEscapes[] = {{"%", "%25"}, {"|", "%7C"}};
    return Escaped(text, kEscapes);
}

} // namespace VWDOPL_PRIVATE
