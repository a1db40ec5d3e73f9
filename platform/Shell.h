#pragma once
// The shell's "open" of a file. A program (an executable file) is started in
// the given folder without waiting for it; this platform keeps no table of
// programs that open documents, so any other file answers SE_ERR_NOASSOC.
#include "platform/WinTypes.h"

namespace win {

using HINSTANCE = void*;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;

inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;

// A value above 32 when the program started, else the reason (SE_ERR_...)
// as the value: no such file, no such folder, a verb other than "open" (or
// none) or a file that is no program. Parameters are passed as one argument
// when given; the window and show mode are not used.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

} // namespace win
