#pragma once
// Typed numbers of the command line, read without overflow: a value past
// the limit is refused as text, never wrapped into a small one.
#include <string>

namespace VWDCML_PRIVATE {

// Whether the text is one or more decimal digits whose value is at most
// `maximum`; the value goes to `value` only then. "007" reads as 7.
bool ReadDecimalAtMost(const std::string& text, unsigned long long maximum, unsigned long long& value);

// The same, where zero is accepted only written as "0" ("00" is refused).
bool ReadCountAtMost(const std::string& text, unsigned long long maximum, unsigned long long& value);

} // namespace VWDCML_PRIVATE
