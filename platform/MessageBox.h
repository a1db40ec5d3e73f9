#pragma once
// Message boxes of the administration commands, as printed lines: the
// caption, ": " and the text; on standard error for an error icon, else on
// standard output. Nothing waits for an answer.
#include "platform/WinTypes.h"

namespace win {

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);

} // namespace win
