/*
 * Checks the words of a command and gives its handlers their parameters. The syntax check looks
 * for an extra command word first, and for a repeated name only when there is none. Handlers then
 * take entries out of the parameter list, and what they leave behind is what the unused-parameter
 * report sees, so a lookup that should count as use has to erase its entry. The sorting,
 * formatting and character helpers stand apart from this, and no state is kept between calls.
 */
#include "app/cli/engine/CommandUtilities.h"

#include "app/cli/grammar/CommandGrammar.h"
#include "common/SecureZero.h"
#include "devicemodel/core/AttributeValue.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

namespace VWDCML_PRIVATE {

namespace {

// A view: a token may be megabytes.
std::string_view TokenName(const std::string& token)
{
    return std::string_view(token).substr(0, token.find('='));
}

// Bytes compared as unsigned values; std::string's own order already does
// that, and a prefix sorts first.
bool Less(const std::string& left, const std::string& right)
{
    return left < right;
}

} // namespace

// The first command word other than "help" becomes the command; a later one overwrites the answer,
// so the last wins. With "help create delete", "help" leaves commandSeen false, "create" sets it
// and "delete" is answered.
std::string FindExtraCommandWord(const std::vector<std::string>& tokens)
{
    std::string extra;
    bool commandSeen = false;
    for (const std::string& token : tokens) {
        const std::string_view name = TokenName(token);
        if (!IsCommandWord(name))
            continue;
        if (!commandSeen)
            commandSeen = name != "help";
        else
            extra = name;
    }
    return extra;
}

std::string FindRepeatedParameter(const std::vector<std::string>& tokens)
{
    // One open table sized for every name, not a set that allocates per
    // word or compares pairwise: a line may hold a hundred thousand words,
    // and this runs with the application's lock held.
    std::size_t capacity = 16;
    // The capacity stays a power of two, so that the mask below can replace a modulo, and at least
    // twice the token count, so that a probe always meets a free slot and ends. For 20 tokens it
    // goes from 16 over 32 to 64.
    while (capacity < 2 * tokens.size())
        capacity *= 2;
    std::vector<std::string_view> names(capacity);
    std::vector<bool> taken(capacity, false);
    std::string_view repeated;
    for (const std::string& token : tokens) {
        const std::string_view name = std::string_view(token).substr(0, token.find('='));
        std::size_t slot = std::hash<std::string_view>{}(name) & (capacity - 1);
        while (taken[slot] && names[slot] != name)
            slot = (slot + 1) & (capacity - 1);
        if (taken[slot]) {
            // The view points into the caller's tokens, which outlive the loop; only the final
            // answer is copied.
            repeated = name;
        } else {
            taken[slot] = true;
            names[slot] = name;
        }
    }
    return std::string(repeated);
}

std::string FindCommandSyntaxError(const std::vector<std::string>& tokens)
{
    std::string error = FindExtraCommandWord(tokens);
    if (error.empty())
        error = FindRepeatedParameter(tokens);
    return error;
}

// A bubble sort: each pass settles the last place still open, so the time grows with the square of
// the count. Equal texts are exchanged too, which changes nothing visible. An empty range gives
// pass -1 and the loop is not entered.
void SortTexts(std::vector<std::string>::iterator first, std::vector<std::string>::iterator last, SortOrder order)
{
    const auto count = last - first;
    for (auto pass = count - 1; pass > 0; --pass) {
        for (auto i = first; i != first + pass; ++i) {
            const bool exchange = order.direction == 0 ? !Less(*i, *(i + 1)) : !Less(*(i + 1), *i);
            if (exchange)
                std::swap(*i, *(i + 1));
        }
    }
}

int FormatInto30(char (&buffer)[30], const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    // The result is the length the whole text needs, not what was stored: 30 or more means it was
    // cut, a negative value that formatting failed.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return written;
}

int FormatInto80(char (&buffer)[80], const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return written;
}

std::string FindParameterValue(ParameterList::const_iterator first, ParameterList::const_iterator last,
                               const std::string& name, const std::string& fallback)
{
    for (auto it = first; it != last; ++it) {
        if (it->first == name)
            return it->second;
    }
    return fallback;
}

std::string TakeParameterValue(ParameterList& parameters, const std::string& name, const std::string& fallback)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it->first == name) {
            // Copied before the erase, which ends the entry's life.
            std::string value = it->second;
            parameters.Erase(it);
            return value;
        }
    }
    return fallback;
}

std::string TakeSecretParameter(ParameterList& parameters, const std::string& name)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it->first == name) {
            // The copy has to come before the zeroing. It is now the caller's to wipe.
            std::string value = it->second;
            Common::SecureZero(it->second.data(), it->second.size());
            parameters.Erase(it);
            return value;
        }
    }
    return std::string();
}

bool TakeFlagParameter(ParameterList& parameters, const std::string& name)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        // An entry of this name with a value does not end the search: in "detail=x detail" the
        // second one is taken.
        if (it->first == name && it->second.empty()) {
            parameters.Erase(it);
            return true;
        }
    }
    return false;
}

bool AttributeValueDiffers(const Core::AttributeValue& value, const std::string& text)
{
    return value.ToString() != text;
}

bool AllCharsMatch(int (*test)(int), const std::string& text)
{
    for (const char c : text) {
        // The cast keeps bytes above 127 from arriving as negative numbers, which the standard
        // character tests do not allow.
        if (!test(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace VWDCML_PRIVATE
