#pragma once
// Small helpers the command-line engine shares: the syntax checks of a
// command's tokens, a text sort, bounded formatting, parameter and attribute
// lookups and a character test over a text.
#include "common/List.h"
#include "common/Pair.h"

#include <string>
#include <vector>

namespace Core {
class AttributeValue;
}

namespace VWDCML_PRIVATE {

// The command's (name, value) parameters, in the order typed.
using ParameterList = Common::list<Common::pair<std::string, std::string>>;

// Tokens are the words of a command from the command word on; a token's name
// is the text before its first "=". Each finder answers the offending name,
// or the empty text.
//
// A second command word (a leading "help" does not count as the command);
// the last one when there are several.
std::string FindExtraCommandWord(const std::vector<std::string>& tokens);
// A name given twice (the command word included); the last repetition.
std::string FindRepeatedParameter(const std::vector<std::string>& tokens);
// The extra command word, else the repeated parameter.
std::string FindCommandSyntaxError(const std::vector<std::string>& tokens);

struct SortOrder {
    int direction = 0; // 0 ascending, any other value descending
};

// Byte order, bytes unsigned; a text is smaller than a longer one it begins.
void SortTexts(std::vector<std::string>::iterator first, std::vector<std::string>::iterator last, SortOrder order);

// printf into a caller's buffer of 30 or 80 characters, terminator included;
// longer output is cut, never written past the buffer. Answers what
// vsnprintf answers.
int FormatInto30(char (&buffer)[30], const char* format, ...) __attribute__((format(printf, 2, 3)));
int FormatInto80(char (&buffer)[80], const char* format, ...) __attribute__((format(printf, 2, 3)));

// The value of the first pair in [first, last) named exactly `name`, else
// `fallback`.
std::string FindParameterValue(ParameterList::const_iterator first, ParameterList::const_iterator last,
                               const std::string& name, const std::string& fallback);

// Takes the first pair named exactly `name` out of the list and answers its
// value (empty for a flag written without "="); `fallback` when none is.
std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& fallback);
// As TakeParameterValue, for a value that may be a secret: the entry's copy
// is zeroed before the entry goes.
std::string TakeSecretParameter(ParameterList& parameters, const std::string& name);
// Takes the first pair named `name` whose value is empty; pairs of that name
// with a value stay for the unused-parameter report.
bool TakeFlagParameter(ParameterList& parameters, const std::string& name);

// Whether the value's text (empty when it holds nothing) differs from `text`.
bool AttributeValueDiffers(const Core::AttributeValue& value, const std::string& text);

// Whether `test` accepts every byte of the text, each passed as 0 to 255;
// true for the empty text.
bool AllCharsMatch(int (*test)(int), const std::string& text);

} // namespace VWDCML_PRIVATE
