#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

namespace win {

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::string line = std::string(caption == nullptr ? "Error" : caption) + ": " + (text == nullptr ? "" : text);
    std::FILE* stream = (type & 0xF0) == MB_ICONERROR ? stderr : stdout;
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
    return IDOK;
}

} // namespace win
