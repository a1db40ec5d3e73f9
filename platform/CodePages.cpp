#include "platform/CodePages.h"

#include <iconv.h>

#include <cerrno>

namespace win {

namespace {

const char* ConverterName(unsigned codePage)
{
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 1252:
        return "CP1252";
    default:
        return nullptr;
    }
}

} // namespace

bool IsLegacyCodePage(unsigned codePage)
{
    return ConverterName(codePage) != nullptr;
}

std::string LegacyCodePageToUtf8(unsigned codePage, std::string_view text)
{
    const char* name = ConverterName(codePage);
    if (name == nullptr)
        return std::string();
    iconv_t converter = iconv_open("UTF-8", name);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string result;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(chunk, sizeof chunk - outLeft);
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // An undefined or cut-off sequence: one replacement character for
        // its first byte, then on.
        result += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    return result;
}

} // namespace win
