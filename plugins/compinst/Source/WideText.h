#pragma once
// Wide (UTF-16) text helpers of the plug-in, which keeps all its texts wide.
#include "platform/WinTypes.h"

#include <cstdarg>
#include <string>
#include <string_view>

namespace CompInst {

// The longest path the plug-in's fixed buffers hold, in characters.
inline constexpr std::size_t kMaxPath = 260;

using WideString = std::u16string;
using WideView = std::u16string_view;

// printf-style formatting of wide text, whole whatever its length: %s is a
// wide text (null prints "(null)"), %hs and %S narrow ones, %c a wide
// character; d i u x X o with flags, width, precision and the h, l, ll, z
// and I64 sizes; %% a percent sign.
WideString FormatWide(const win::WCHAR* format, ...);
WideString FormatWideV(const win::WCHAR* format, va_list arguments);

// The C runtime's wide white-space class: blank, tab, line feed, vertical
// tab, form feed, carriage return.
bool IsWhiteSpace(win::WCHAR c);

// ASCII letters ignoring case.
win::WCHAR FoldCase(win::WCHAR c);
int CompareNoCase(WideView a, WideView b);

// Copies at most capacity - 1 characters and always ends with a NUL (nothing
// for a capacity of 0). Returns the characters copied.
std::size_t CopyBounded(win::WCHAR* destination, std::size_t capacity, WideView source);

// Length of a NUL-terminated wide text (0 for null).
std::size_t WideLength(const win::WCHAR* text);

} // namespace CompInst
