#pragma once
// Searching and trimming wide texts.
#include "platform/WinTypes.h"

// The position of the first occurrence of `part` in `text`, ignoring case,
// or -1 (also for a missing or empty part, or one longer than the text).
int FindNoCase(const win::WCHAR* text, const win::WCHAR* part);

// Copies `text` (at most 255 characters) into `output` (capacity 256)
// without its trailing blanks, tabs, line feeds and carriage returns.
void TrimTrailingSpace(const win::WCHAR* text, win::WCHAR* output, std::size_t capacity);
