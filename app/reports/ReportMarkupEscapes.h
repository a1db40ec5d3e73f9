#pragma once
// Device texts inserted into the HTML and script-object renderings. Model
// names, enclosure product ids and messages come from devices and must
// never become markup or script; texts without special characters pass
// unchanged.
#include <string>
#include <string_view>

namespace VWDRPL_PRIVATE {

// "&", "<", ">", '"' and "'" as character references.
std::string HtmlText(std::string_view text);
// The same, appended to `out`: for rows put together in one reused buffer.
void AppendHtmlText(std::string& out, std::string_view text);
// The text as the inside of a quoted script string ("\", quotes, "<", ">"
// and control characters as escapes), then as HTML: for an id passed to a
// page function from an onclick attribute.
std::string ScriptStringInHtml(const std::string& text);
// The text as the inside of a JSON string: quote, backslash and control
// characters escaped, and "</" as "<\/" so the object can stand in a page.
std::string JsonStringText(const std::string& text);

} // namespace VWDRPL_PRIVATE
