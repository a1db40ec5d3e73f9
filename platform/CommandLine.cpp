#include "platform/CommandLine.h"

#include "platform/Utf16.h"

#include <fstream>
#include <iterator>
#include <string>

namespace win {

LPCWSTR GetCommandLineW()
{
    static const std::u16string line = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Arguments end with a NUL each.
        while (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
        for (char& c : text) {
            if (c == '\0') {
                c = ' ';
            }
        }
        return Utf8ToUtf16(text);
    }();
    return line.c_str();
}

} // namespace win
