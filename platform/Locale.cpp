#include "platform/Locale.h"

#include "platform/WinErrors.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace win {

namespace {

std::string UserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

// "de_DE.UTF-8@euro" gives "de"; a name that is not a language gives "en".
std::string LanguageOf(const std::string& locale)
{
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    if (language.size() < 2 || language.size() > 3)
        return "en";
    for (const char c : language) {
        if (c < 'a' || c > 'z')
            return "en";
    }
    return language;
}

struct LanguageName {
    const char* code;
    const char* englishName;
};

constexpr LanguageName kLanguageNames[] = {
    {"en", "English"}, {"de", "German"},   {"es", "Spanish"}, {"fr", "French"},  {"it", "Italian"},
    {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"},  {"pt", "Portuguese"}, {"nl", "Dutch"},
};

std::string EnglishNameOf(const std::string& language)
{
    for (const auto& row : kLanguageNames) {
        if (language == row.code)
            return row.englishName;
    }
    return language;
}

} // namespace

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) ||
        (type != LOCALE_SISO639LANGNAME && type != LOCALE_SENGLANGUAGE) || size < 0 ||
        (size > 0 && data == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string code = LanguageOf(UserLocaleName());
    const std::string language = type == LOCALE_SENGLANGUAGE ? EnglishNameOf(code) : code;
    const int needed = static_cast<int>(language.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, language.c_str(), language.size() + 1);
    return needed;
}

} // namespace win
