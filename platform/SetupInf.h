#pragma once
// Reading INF files through the setup calls: open a file, find lines by
// section and key, read their fields. The file is parsed when it opens
// (InfDocument); only the INF_STYLE_WIN4 style is known, which needs a
// [Version] section with a "Signature" line.
#include "platform/WinTypes.h"

#include <string>

namespace win {

using HINF = void*;

inline constexpr DWORD INF_STYLE_NONE = 0;
inline constexpr DWORD INF_STYLE_OLDNT = 1;
inline constexpr DWORD INF_STYLE_WIN4 = 2;

struct INFCONTEXT {
    PVOID Inf;
    PVOID CurrentInf;
    UINT Section;
    UINT Line;
};

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (no such file, or not a
// regular file: a FIFO is refused without waiting) or
// ERROR_WRONG_INF_STYLE (another style, or no signature). `errorLine` is
// set to 0 when given.
HINF SetupOpenInfFileW(LPCWSTR fileName, LPCWSTR infClass, DWORD infStyle, UINT* errorLine);
void SetupCloseInfFile(HINF inf);

// The first line of the section, or its first line with that key (null:
// any line); ERROR_SECTION_NOT_FOUND or ERROR_LINE_NOT_FOUND.
BOOL SetupFindFirstLineW(HINF inf, LPCWSTR section, LPCWSTR key, INFCONTEXT* context);
BOOL SetupFindNextLine(const INFCONTEXT* contextIn, INFCONTEXT* contextOut);
BOOL SetupFindNextMatchLineW(const INFCONTEXT* contextIn, LPCWSTR key, INFCONTEXT* contextOut);

// Field 0 is the key; fields 1 on are the values.
DWORD SetupGetFieldCount(const INFCONTEXT* context);
// The field as text: the characters needed with the NUL in `requiredSize`;
// ERROR_INSUFFICIENT_BUFFER when `returnBuffer` has too few; ERROR_INVALID_PARAMETER
// for a field the line does not have.
BOOL SetupGetStringFieldW(const INFCONTEXT* context, DWORD fieldIndex, LPWSTR returnBuffer, DWORD returnBufferSize,
                          LPDWORD requiredSize);
// The field as UTF-8 text, for the platform's own readers; empty when the
// line has no such field.
std::string SetupFieldText(const INFCONTEXT& context, DWORD fieldIndex);
// The field as a number (decimal, or hexadecimal with "0x" or a trailing "h").
BOOL SetupGetIntField(const INFCONTEXT* context, DWORD fieldIndex, INT* integerValue);
// The values of a line as text (fields joined by ","), found by context or
// by section and key.
BOOL SetupGetLineTextW(const INFCONTEXT* context, HINF inf, LPCWSTR section, LPCWSTR key, LPWSTR returnBuffer,
                       DWORD returnBufferSize, LPDWORD requiredSize);

} // namespace win
