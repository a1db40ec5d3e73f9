#pragma once
// The parser's hook for documents in Shift_JIS, an encoding it does not
// know itself. Only the reader's parsing file includes it (it needs the
// parser's wide build).
#include <expat.h>

// Accepts "SHIFT_JIS" in any letter case (1) and declines anything else (0).
// Single bytes map to ASCII or half-width katakana; two-byte sequences go
// through the code page 932 converter.
int XMLCALL ShiftJisEncodingHandler(void* handlerData, const XML_Char* name, XML_Encoding* info);
