#include "plugins/compinst/Source/ShiftJisEncoding.h"

#include "plugins/compinst/Source/WideText.h"

#include "platform/CodePages.h"
#include "platform/Utf16.h"

namespace {

constexpr int kInvalid = -1;
constexpr int kLeadByte = -2; // the first byte of a two-byte sequence
constexpr unsigned kShiftJisCodePage = 932;

int XMLCALL ShiftJisConvert(void*, const char* bytes)
{
    const std::u16string wide =
        win::Utf8ToUtf16(win::LegacyCodePageToUtf8(kShiftJisCodePage, std::string_view(bytes, 2)));
    return wide.empty() ? kInvalid : static_cast<int>(wide[0]);
}

} // namespace

int XMLCALL ShiftJisEncodingHandler(void*, const XML_Char* name, XML_Encoding* info)
{
    if (name == nullptr || info == nullptr ||
        CompInst::CompareNoCase(reinterpret_cast<const win::WCHAR*>(name), u"SHIFT_JIS") != 0) {
        return 0;
    }
    for (int byte = 0; byte < 256; ++byte) {
        int entry = byte;
        if (byte <= 0x08 || (byte >= 0x10 && byte <= 0x1F) || byte == 0xFF) {
            entry = kInvalid;
        } else if ((byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE)) {
            entry = kLeadByte;
        } else if (byte >= 0xA0 && byte <= 0xDF) {
            entry = 0xFF60 + (byte - 0xA0);
        }
        info->map[byte] = entry;
    }
    info->data = nullptr;
    info->convert = ShiftJisConvert;
    info->release = nullptr;
    return 1;
}
