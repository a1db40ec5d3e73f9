#pragma once
// The user's locale, as far as the system asks for it: the language.
#include "platform/WinTypes.h"

namespace win {

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;

// LOCALE_SISO639LANGNAME of LOCALE_USER_DEFAULT: the language of the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty ("de" of
// "de_DE.UTF-8"); "en" for "C", "POSIX" or none. LOCALE_SENGLANGUAGE gives
// that language's English name ("German"; the code itself for a language
// without a name here). The system's default locale is the user's: the
// host has one. Returns the characters
// written with the terminating zero, or 0 (ERROR_INSUFFICIENT_BUFFER, or
// ERROR_INVALID_PARAMETER for another locale or kind). A size of 0 asks for
// the size needed. The process's C locale is neither read nor changed.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

} // namespace win
