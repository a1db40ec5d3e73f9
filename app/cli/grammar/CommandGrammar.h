#pragma once
// The lexical layer of the command line: cutting texts into words, the
// membership tests of the three vocabularies, the wildcard test on target
// words and the shorthand expansion every line passes through. Comparisons
// are exact and case-sensitive; the expansion makes letter case uniform once.
#include <string>
#include <string_view>
#include <vector>

namespace VWDCML_PRIVATE {

// Cuts at `separator` outside double quotes (the quotes go into the word only
// with `keepQuotes`; an unclosed quote runs to the end). Of a run of
// separators only the last ends a word, so a text that begins with the
// separator gives an empty first word and no other empty word is made; a
// trailing separator gives no empty last word.
std::vector<std::string> SplitCommandLine(const std::string& text, bool keepQuotes, char separator);
// The words of SplitCommandLine(line, false, ' ') before the first command
// word; the rest of the line is not cut.
std::vector<std::string> SplitTargetWords(const std::string& line);
// Cut at runs of blanks, carriage returns and line feeds; each word trimmed.
std::vector<std::string> SplitWords(const std::string& text);
// Zeroes every word's buffer and empties the list: the words of a line may
// hold passwords.
void WipeWords(std::vector<std::string>& words);
// The words with `separator` between them; empty for no words.
std::string JoinWords(const std::vector<std::string>& words, const std::string& separator);

bool IsCommandWord(std::string_view word);
bool IsFlagOption(std::string_view word);
bool IsParameterName(std::string_view word);

// Whether a word after the command word is one the grammar takes: a known
// name, with a value after "=" when it has one, and with one when only a
// value can follow it.
bool IsWellFormedCommandPart(const std::string& word);

// Whether a target word before the first command word selects more than one
// device: a bare word that holds "all", or a key=value word whose key is
// "port" or "status". A value is never looked at (serialnumber=tall1 names
// one drive).
bool TargetHasWildcard(const std::string& line);

// The normalised line: tabs as blanks, words lower-cased (a case-kept
// parameter keeps the case of its value, the word after "array" is
// upper-cased), short forms expanded, single blanks between words, quoted
// sections kept whole. A case-kept parameter's value is never rewritten
// ("password=x" keeps its "x").
std::string ExpandShorthand(const std::string& line);

} // namespace VWDCML_PRIVATE
