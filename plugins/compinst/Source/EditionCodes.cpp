#include "plugins/compinst/Source/EditionCodes.h"

#include "plugins/compinst/Source/WideText.h"

namespace CompInst {

int GetEditionCode(const win::WCHAR* word)
{
    struct Edition {
        const char16_t* word;
        int code;
    };
    static constexpr Edition kEditions[] = {
        {u"", 0xFFFF},       {u"srvr", 0xFF05},   {u"core", 0xFF0A},     {u"r2", 0xFF0C},
        {u"r2srvr", 0xFF04}, {u"r2core", 0xFF08}, {u"dc", 0x040F},       {u"dcsrvr", 0x0405},
        {u"dccore", 0x040A}, {u"dcr2", 0x040C},   {u"dcr2srvr", 0x0404}, {u"dcr2core", 0x0408},
        {u"sbs", 0x0205},    {u"sbsr2", 0x0204},  {u"ebs", 0x0206},      {u"ebsr2", 0x0207},
    };
    WideString lower(word == nullptr ? u"" : word);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    for (const Edition& edition : kEditions) {
        if (lower == edition.word) {
            return edition.code;
        }
    }
    return 0;
}

int CurrentEditionCode(win::DWORD productType, bool serverR2)
{
    switch (productType) {
    case 8: // datacenter server
        return serverR2 ? 0x0404 : 0x0405;
    case 9: // small business server
    case 25:
        return serverR2 ? 0x0204 : 0x0205;
    case 12: // datacenter server core
        return serverR2 ? 0x0408 : 0x040A;
    case 13: // standard and enterprise server core
    case 14:
        return serverR2 ? 0x0108 : 0x0102;
    case 30: // essential business server
    case 31:
    case 32:
        return serverR2 ? 0x0207 : 0x0206;
    default:
        return serverR2 ? 0xFF04 : 0xFF05;
    }
}

} // namespace CompInst
