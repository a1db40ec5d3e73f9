#pragma once
// Conversion between UTF-16 (WCHAR) and UTF-8 text.
#include "platform/WinTypes.h"

namespace win {

inline constexpr UINT CP_UTF8 = 65001;

// WideCharToMultiByte: only CP_UTF8. MultiByteToWideChar: CP_UTF8 and the
// code pages 932, 936 and 1252. A length of -1 converts up to and including
// the terminating NUL. With an output size of 0 the needed size is returned.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideLength, LPSTR text, int textSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR wideText, int wideSize);

} // namespace win
