#include "app/cli/grammar/CommandGrammar.h"

#include "app/cli/grammar/CommandWordTables.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>
#include <unordered_set>

namespace VWDCML_PRIVATE {

namespace {

// Parameters whose values are names, passwords or paths: their letter case
// matters.
constexpr std::string_view kCaseKeptNames[] = {
    "logicaldrivelabel", "file",     "curpassword", "password", "spassword",
    "masterkey",         "question", "answer",      "osname",   "ctrlpassword",
};

// Words that follow "array" in place of its letter, so that a target that
// names no array is said as such rather than taken for an array of that name.
constexpr std::string_view kNotArrayLetters[] = {"logicaldrive", "physicaldrive", "ssdphysicaldrive", "port"};

bool IsOneOf(std::string_view word, std::span<const std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view listed) { return word == listed; });
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A vocabulary hashed once: every word of a line, which may have a hundred
// thousand, is looked up in it. A word longer than the longest of it is
// not hashed at all (a word may be megabytes).
class WordSet {
public:
    explicit WordSet(std::span<const char* const> words) : words_(words.begin(), words.end())
    {
        for (const std::string_view word : words_)
            longest_ = std::max(longest_, word.size());
    }
    bool Holds(std::string_view word) const { return word.size() <= longest_ && words_.contains(word); }

private:
    std::unordered_set<std::string_view> words_;
    std::size_t longest_ = 0;
};

// By short form, in the order ExpandWord tries them; made once. Every word
// of a line is looked up, and most are no short form: the hashed set
// answers that at once.
struct Shorthands {
    std::map<std::string, std::string, std::less<>> byShortForm;
    // Views of byShortForm's keys, which never move.
    std::unordered_set<std::string_view> shortForms;

    bool IsShortForm(std::string_view text) const { return shortForms.contains(text); }
};

const Shorthands& GetShorthands()
{
    static const Shorthands shorthands = [] {
        Shorthands made;
        for (const auto& pair : ShorthandPairs())
            made.byShortForm[pair.shortForm] = pair.longForm;
        for (const auto& entry : made.byShortForm)
            made.shortForms.insert(entry.first);
        return made;
    }();
    return shorthands;
}

std::string LongFormOf(const Shorthands& shorthands, const std::string& name)
{
    return shorthands.IsShortForm(name) ? shorthands.byShortForm.find(name)->second : name;
}

// The position of the "=" that starts a value equal to the short form, bare
// or between double quotes; npos when the word's value is not the short form.
std::size_t ShortValuePosition(const std::string& word, const std::string& shortForm)
{
    // Compared in place: this runs for every word and every short form.
    const std::size_t bare = shortForm.size() + 1;
    if (word.size() >= bare && word[word.size() - bare] == '=' && EndsWith(word, shortForm)) {
        // The value is the short form only where "=" and the short form
        // first meet.
        std::size_t first = word.find(shortForm, 1);
        while (first != std::string::npos && word[first - 1] != '=')
            first = word.find(shortForm, first + 1);
        if (first == word.size() - shortForm.size())
            return word.size() - bare;
    }
    const std::size_t quoted = shortForm.size() + 2;
    if (word.size() > quoted) {
        const std::size_t at = word.size() - quoted - 1;
        if (word[at] == '=' && word[at + 1] == '"' && word.compare(at + 2, shortForm.size(), shortForm) == 0)
            return at;
    }
    return std::string::npos;
}

// Whether a short form stands where ExpandWord looks: the whole word or its
// name, the value after the last "=", or a quoted value after the last
// "=\"". Most words hold none, and are passed over.
bool MayHoldShortForm(const std::string& word, const Shorthands& shorthands)
{
    const std::string_view text = word;
    const auto isShortForm = [&shorthands](std::string_view part) { return shorthands.IsShortForm(part); };
    const std::size_t firstEquals = text.find('=');
    if (isShortForm(text.substr(0, firstEquals)))
        return true;
    if (firstEquals == std::string_view::npos)
        return false;
    const std::size_t equals = text.rfind('=');
    if (equals != std::string_view::npos && isShortForm(text.substr(equals + 1)))
        return true;
    const std::size_t quoted = text.rfind("=\"");
    return quoted != std::string_view::npos && quoted + 3 <= text.size() &&
           isShortForm(text.substr(quoted + 2, text.size() - quoted - 3));
}

void ExpandWord(std::string& word, const Shorthands& shorthands)
{
    if (!MayHoldShortForm(word, shorthands))
        return;
    for (const auto& [shortForm, longForm] : shorthands.byShortForm) {
        if (word == shortForm) {
            word = longForm;
        } else if (word.size() > shortForm.size() && word[shortForm.size()] == '=' && StartsWith(word, shortForm)) {
            word = longForm + word.substr(shortForm.size());
        } else {
            const std::size_t equals = ShortValuePosition(word, shortForm);
            if (equals == std::string::npos)
                continue;
            if (!IsOneOf(LongFormOf(shorthands, word.substr(0, equals)), kCaseKeptNames))
                word = word.substr(0, equals + 1) + longForm;
        }
    }
}

} // namespace

namespace {

constexpr char kQuote = '"';

// Reads the word that starts at `i` as SplitCommandLine describes, handing
// its letters to `take(from, count)` a run at a time; returns where it
// stopped: at the separator that ends it, or at the end of the text (an
// unclosed quote runs there). Runs, not letters: a word may be megabytes.
template <class Take>
std::size_t ReadWord(const std::string& text, std::size_t i, bool keepQuotes, char separator, Take take)
{
    while (i < text.size()) {
        if (text[i] == kQuote) {
            const std::size_t close = text.find(kQuote, i + 1);
            if (keepQuotes)
                take(&kQuote, 1);
            const std::size_t end = close == std::string::npos ? text.size() : close;
            take(text.data() + i + 1, end - i - 1);
            if (close == std::string::npos)
                return text.size();
            if (keepQuotes)
                take(&kQuote, 1);
            i = close + 1;
            continue;
        }
        if (text[i] == separator)
            break;
        // The next separator, then a quote before it: each search stays
        // inside this word.
        const std::size_t separatorAt = std::min(text.find(separator, i), text.size());
        const std::size_t quoteAt = std::string_view(text).substr(i, separatorAt - i).find(kQuote);
        const std::size_t end = quoteAt == std::string_view::npos ? separatorAt : i + quoteAt;
        take(text.data() + i, end - i);
        i = end;
    }
    return i;
}

// Cuts as SplitCommandLine describes, ending before the first word that
// `stop` accepts. `expected` words get room at once.
template <class Stop>
std::vector<std::string> CutWords(const std::string& text, bool keepQuotes, char separator, std::size_t expected,
                                  Stop stop)
{
    std::vector<std::string> words;
    words.reserve(expected);
    std::size_t i = 0;
    while (i < text.size()) {
        // A word without quotes runs to the next separator and is made
        // straight from the text; one with quotes is measured first and made
        // at its size. Either way no buffer grows on the way, to be freed
        // with part of a password in it.
        const std::size_t separatorAt = std::min(text.find(separator, i), text.size());
        const bool plain = separator != kQuote &&
                           std::string_view(text).substr(i, separatorAt - i).find(kQuote) == std::string_view::npos;
        std::string word;
        std::size_t end = separatorAt;
        if (plain) {
            word.assign(text, i, separatorAt - i);
        } else {
            std::size_t length = 0;
            ReadWord(text, i, keepQuotes, separator, [&](const char*, std::size_t count) { length += count; });
            word.reserve(length);
            end = ReadWord(text, i, keepQuotes, separator,
                           [&](const char* from, std::size_t count) { word.append(from, count); });
        }
        // Of a run of separators only the last ends the word; a word that
        // reaches the end of the text ends there unless it is empty.
        const bool atTextEnd = end == text.size();
        i = end;
        while (i < text.size() && text[i] == separator)
            ++i;
        if (atTextEnd && word.empty())
            break;
        if (stop(word)) {
            Common::SecureClear(word);
            break;
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& text, bool keepQuotes, char separator)
{
    const auto words = static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1;
    return CutWords(text, keepQuotes, separator, words, [](const std::string&) { return false; });
}

std::vector<std::string> SplitTargetWords(const std::string& line)
{
    // A target has a handful of words; the rest of a long line is not cut.
    constexpr std::size_t kUsualTargetWords = 8;
    return CutWords(line, false, ' ', kUsualTargetWords, IsCommandWord);
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \r\n", start);
        std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        std::string word = Common::Trim(piece);
        Common::SecureClear(piece);
        if (!word.empty())
            words.push_back(std::move(word));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

void WipeWords(std::vector<std::string>& words)
{
    for (std::string& word : words)
        Common::SecureClear(word);
    words.clear();
}

std::string JoinWords(const std::vector<std::string>& words, const std::string& separator)
{
    std::size_t length = 0;
    for (const std::string& word : words)
        length += word.size() + separator.size();
    // Grown once: a regrown buffer would be freed holding the words.
    std::string joined;
    joined.reserve(length);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += words[i];
    }
    return joined;
}

namespace {

const WordSet& CommandWordSet()
{
    static const WordSet words(CommandWords());
    return words;
}

const WordSet& FlagOptionSet()
{
    static const WordSet words(FlagOptions());
    return words;
}

const WordSet& ParameterNameSet()
{
    static const WordSet words(ParameterNames());
    return words;
}

} // namespace

bool IsCommandWord(std::string_view word)
{
    return CommandWordSet().Holds(word);
}

bool IsFlagOption(std::string_view word)
{
    return FlagOptionSet().Holds(word);
}

bool IsParameterName(std::string_view word)
{
    return ParameterNameSet().Holds(word);
}

bool IsWellFormedCommandPart(const std::string& word)
{
    const std::size_t equals = word.find('=');
    // A name that needs a value would otherwise pass as a flag.
    if (equals == std::string::npos)
        return IsCommandWord(word) || IsFlagOption(word);
    const std::string_view name = std::string_view(word).substr(0, equals);
    if (!IsParameterName(name) && !IsCommandWord(name) && !IsFlagOption(name))
        return false;
    return equals + 1 < word.size();
}

bool TargetHasWildcard(const std::string& line)
{
    std::vector<std::string> words = SplitWords(line);
    bool wildcard = false;
    for (const std::string& word : words) {
        if (IsCommandWord(word))
            break;
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            wildcard = Common::HoldsText(word, "all");
        } else {
            const std::string key = word.substr(0, equals);
            wildcard = key == "port" || key == "status";
        }
        if (wildcard)
            break;
    }
    WipeWords(words);
    return wildcard;
}

std::string ExpandShorthand(const std::string& line)
{
    // Copied once, from the first letter that is neither blank nor tab.
    std::string text(line, std::min(line.find_first_not_of(" \t"), line.size()));
    if (text.find('\t') != std::string::npos)
        std::replace(text.begin(), text.end(), '\t', ' ');

    const Shorthands& shorthands = GetShorthands();
    // A key longer than every short form and every name compared below is
    // none of them: it is not copied (a word may be megabytes).
    static const std::size_t longestKey = [&shorthands] {
        std::size_t longest = std::string_view("array").size();
        for (const std::string_view shortForm : shorthands.shortForms)
            longest = std::max(longest, shortForm.size());
        for (const std::string_view name : kCaseKeptNames)
            longest = std::max(longest, name.size());
        return longest;
    }();
    std::vector<std::string> words = SplitCommandLine(text, true, ' ');
    int arrayCount = 0;
    // Letters change in place: the words may hold passwords, and a changed
    // copy would leave the original behind in freed memory.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::size_t keyLength = equals == std::string::npos ? word.size() : equals;
        const std::string key = keyLength <= longestKey ? Common::ToLower(word.substr(0, keyLength)) : std::string();
        const std::string name = LongFormOf(shorthands, key);
        // The word right after "array" is its letter.
        if ((key == "array" && keyLength == word.size()) || arrayCount == 1)
            ++arrayCount;
        else
            arrayCount = 0;

        const std::size_t lowered = IsOneOf(name, kCaseKeptNames) ? keyLength : word.size();
        std::transform(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(lowered), word.begin(), lower);
        if (arrayCount == 2 && word != "all" && !IsCommandWord(word) && !IsOneOf(name, kNotArrayLetters))
            std::transform(word.begin(), word.end(), word.begin(), upper);
        ExpandWord(word, shorthands);
    }
    std::string expanded = JoinWords(words, " ");
    WipeWords(words);
    Common::SecureClear(text);
    return expanded;
}

} // namespace VWDCML_PRIVATE
