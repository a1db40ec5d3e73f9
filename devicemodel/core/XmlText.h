#pragma once
// Text that goes into XML: element and attribute names, attribute values.
#include <string>
#include <string_view>

namespace Core {

// The text as an XML attribute value, without the quotes: markup characters
// and line breaks as references, bytes that are not UTF-8 as the character
// of the same number, control characters as U+FFFD.
std::string XmlEscape(const std::string& text);
// The same, appended to `out`.
void AppendXmlEscaped(std::string& out, std::string_view text);

// The text as an XML name: characters a name cannot hold become "_", and a
// name that cannot start as it does (or is empty) gets a leading "_".
std::string XmlName(const std::string& text);

} // namespace Core
