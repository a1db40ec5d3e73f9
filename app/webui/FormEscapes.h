#pragma once
// Escapes for texts that the operation pages put into form values: a hint
// shown by a text control, and a value set between the "|" separators of a
// note. "%" is escaped first, so every later escape survives as written.
#include <string>

namespace VWDOPL_PRIVATE {

// Percent-escapes "%", the double quote, "$", "&", the apostrophe, ";", "?",
// "[", "]", the grave accent, "{", "}" and the tab.
std::string EscapeFormText(const std::string& text);
// Percent-escapes "%" and "|" only.
std::string EscapeNoteParameter(const std::string& text);

} // namespace VWDOPL_PRIVATE
