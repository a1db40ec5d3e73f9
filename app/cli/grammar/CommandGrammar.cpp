#include "app/cli/grammar/CommandGrammar.h"

#include "app/cli/grammar/CommandWordTables.h"
#include "common/Map.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <span>

namespace VWDCML_PRIVATE {

namespace {

// Parameters whose values are names, passwords or paths: their letter case
// matters.
constexpr const char* kCaseKeptNames[] = {
    "logicaldrivelabel", "file",     "curpassword", "password", "spassword",
    "masterkey",         "question", "answer",      "osname",   "ctrlpassword",
};

bool IsOneOf(const std::string& word, std::span<const char* const> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* listed) { return word == listed; });
}

std::string NameOf(const std::string& word)
{
    return word.substr(0, word.find('='));
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

using ShorthandMap = Common::map<std::string, std::string>;

ShorthandMap MakeShorthandMap()
{
    ShorthandMap map;
    for (const auto& pair : ShorthandPairs())
        map[pair.shortForm] = pair.longForm;
    return map;
}

std::string LongFormOf(const ShorthandMap& map, const std::string& name)
{
    auto found = map.FindConst(name);
    return found != map.End() ? found->second : name;
}

// The position of the "=" that starts a value equal to the short form, bare
// or between double quotes; npos when the word's value is not the short form.
std::size_t ShortValuePosition(const std::string& word, const std::string& shortForm)
{
    const std::string bare = "=" + shortForm;
    if (EndsWith(word, bare) && word.find(bare) == word.size() - bare.size())
        return word.size() - bare.size();
    const std::string quoted = "=\"" + shortForm;
    if (word.size() > quoted.size()) {
        const std::size_t at = word.size() - quoted.size() - 1;
        if (word.compare(at, quoted.size(), quoted) == 0)
            return at;
    }
    return std::string::npos;
}

void ExpandWord(std::string& word, const ShorthandMap& map)
{
    for (const auto& [shortForm, longForm] : map) {
        if (word == shortForm) {
            word = longForm;
        } else if (StartsWith(word, shortForm + "=")) {
            word = longForm + word.substr(shortForm.size());
        } else {
            const std::size_t equals = ShortValuePosition(word, shortForm);
            if (equals == std::string::npos)
                continue;
            if (!IsOneOf(LongFormOf(map, word.substr(0, equals)), kCaseKeptNames))
                word = word.substr(0, equals + 1) + longForm;
        }
    }
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& text, bool keepQuotes, char separator)
{
    std::vector<std::string> words;
    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (keepQuotes)
                current += '"';
            if (close == std::string::npos) {
                current.append(text, i + 1, std::string::npos);
                break;
            }
            current.append(text, i + 1, close - i - 1);
            if (keepQuotes)
                current += '"';
            i = close + 1;
        } else if (c == separator) {
            if (i + 1 >= text.size() || text[i + 1] != separator) {
                words.push_back(current);
                current.clear();
            }
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    if (!current.empty())
        words.push_back(current);
    return words;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \r\n", start);
        const std::string word = Common::Trim(text.substr(start, end == std::string::npos ? end : end - start));
        if (!word.empty())
            words.push_back(word);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

std::string JoinWords(const std::vector<std::string>& words, const std::string& separator)
{
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += words[i];
    }
    return joined;
}

bool IsCommandWord(const std::string& word)
{
    return IsOneOf(word, CommandWords());
}

bool IsFlagOption(const std::string& word)
{
    return IsOneOf(word, FlagOptions());
}

bool IsParameterName(const std::string& word)
{
    return IsOneOf(word, ParameterNames());
}

bool IsWellFormedCommandPart(const std::string& word)
{
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (!IsParameterName(name) && !IsCommandWord(name) && !IsFlagOption(name))
        return false;
    if (equals != std::string::npos)
        return equals + 1 < word.size();
    // A name that needs a value would otherwise pass as a flag.
    return !IsParameterName(word) || IsCommandWord(word) || IsFlagOption(word);
}

bool TargetHasWildcard(const std::string& line)
{
    for (const std::string& word : SplitWords(line)) {
        if (IsCommandWord(word))
            return false;
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            if (word.find("all") != std::string::npos)
                return true;
        } else {
            const std::string key = word.substr(0, equals);
            if (key == "port" || key == "status")
                return true;
        }
    }
    return false;
}

std::string ExpandShorthand(const std::string& line)
{
    std::string text = line;
    std::replace(text.begin(), text.end(), '\t', ' ');
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));

    const ShorthandMap map = MakeShorthandMap();
    std::vector<std::string> words = SplitCommandLine(text, true, ' ');
    int arrayCount = 0;
    for (std::string& word : words) {
        // The word right after "array" is its letter.
        if (Common::ToLower(word) == "array" || arrayCount == 1)
            ++arrayCount;
        else
            arrayCount = 0;

        const std::string name = LongFormOf(map, Common::ToLower(NameOf(word)));
        if (IsOneOf(name, kCaseKeptNames)) {
            const std::size_t equals = word.find('=');
            const std::size_t keyLength = equals == std::string::npos ? word.size() : equals;
            word = Common::ToLower(word.substr(0, keyLength)) + word.substr(keyLength);
        } else {
            word = Common::ToLower(word);
        }
        if (arrayCount == 2 && word != "all")
            word = Common::ToUpper(word);
        ExpandWord(word, map);
    }
    return JoinWords(words, " ");
}

} // namespace VWDCML_PRIVATE
