#include "plugins/compinst/Source/WideText.h"

#include "platform/Utf16.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace CompInst {

namespace {

enum class Size {
    Default,
    Short,
    Long,
    LongLong,
    SizeT
};

struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
};

WideString Pad(WideString text, const Directive& directive)
{
    if (directive.width > 0 && text.size() < static_cast<std::size_t>(directive.width)) {
        const WideString padding(static_cast<std::size_t>(directive.width) - text.size(), u' ');
        text = directive.flags.find('-') != std::string::npos ? text + padding : padding + text;
    }
    return text;
}

WideString FormatNumber(char conversion, const Directive& directive, va_list& arguments)
{
    std::string format = "%" + directive.flags;
    if (directive.width >= 0) {
        format += std::to_string(directive.width);
    }
    if (directive.precision >= 0) {
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        format += '.';
        format += std::to_string(directive.precision);
    }
    const bool isSigned = conversion == 'd' || conversion == 'i';
    char text[96];
    if (directive.size == Size::LongLong || directive.size == Size::SizeT || directive.size == Size::Long) {
        // long is 32 bits on the plug-in's home system; here it is the 64-bit form.
        format += "ll";
        format.push_back(conversion);
        if (directive.size == Size::Long) {
            if (isSigned) {
                std::snprintf(text, sizeof text, format.c_str(), static_cast<long long>(va_arg(arguments, long)));
            } else {
                std::snprintf(text, sizeof text, format.c_str(),
                              static_cast<unsigned long long>(va_arg(arguments, unsigned long)));
            }
        } else if (directive.size == Size::SizeT) {
            std::snprintf(text, sizeof text, format.c_str(),
                          static_cast<unsigned long long>(va_arg(arguments, std::size_t)));
        } else if (isSigned) {
            std::snprintf(text, sizeof text, format.c_str(), va_arg(arguments, long long));
        } else {
            std::snprintf(text, sizeof text, format.c_str(), va_arg(arguments, unsigned long long));
        }
    } else {
        if (directive.size == Size::Short) {
            format += "h";
        }
        format.push_back(conversion);
        if (isSigned) {
            std::snprintf(text, sizeof text, format.c_str(), va_arg(arguments, int));
        } else {
            std::snprintf(text, sizeof text, format.c_str(), va_arg(arguments, unsigned int));
        }
    }
    return win::Utf8ToUtf16(text);
}

} // namespace

WideString FormatWideV(const win::WCHAR* format, va_list arguments)
{
    WideString out;
    if (format == nullptr) {
        return out;
    }
    va_list args;
    va_copy(args, arguments);
    for (const win::WCHAR* p = format; *p != u'\0'; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        const win::WCHAR* start = p;
        ++p;
        Directive directive;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#') {
            directive.flags.push_back(static_cast<char>(*p++));
        }
        if (*p == u'*') {
            directive.width = va_arg(args, int);
            ++p;
        } else {
            for (; *p >= u'0' && *p <= u'9'; ++p) {
                directive.width = (directive.width < 0 ? 0 : directive.width * 10) + (*p - u'0');
            }
        }
        if (*p == u'.') {
            ++p;
            directive.precision = 0;
            if (*p == u'*') {
                directive.precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= u'0' && *p <= u'9'; ++p) {
                    directive.precision = directive.precision * 10 + (*p - u'0');
                }
            }
        }
        bool narrow = false;
        if (*p == u'h') {
            directive.size = Size::Short;
            narrow = true;
            ++p;
        } else if (*p == u'l') {
            directive.size = Size::Long;
            ++p;
            if (*p == u'l') {
                directive.size = Size::LongLong;
                ++p;
            }
        } else if (*p == u'z') {
            directive.size = Size::SizeT;
            ++p;
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            directive.size = Size::LongLong;
            p += 3;
        }
        switch (*p) {
        case u'%':
            out.push_back(u'%');
            break;
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            out += FormatNumber(static_cast<char>(*p), directive, args);
            break;
        case u'c':
            out += Pad(WideString(1, static_cast<win::WCHAR>(va_arg(args, int))), directive);
            break;
        case u's':
        case u'S': {
            WideString text;
            if (narrow || *p == u'S') {
                const char* value = va_arg(args, const char*);
                text = value == nullptr ? u"(null)" : win::Utf8ToUtf16(value);
            } else {
                const win::WCHAR* value = va_arg(args, const win::WCHAR*);
                text = value == nullptr ? u"(null)" : WideString(value);
            }
            if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) {
                text.resize(static_cast<std::size_t>(directive.precision));
            }
            out += Pad(std::move(text), directive);
            break;
        }
        default:
            // Not a conversion: printed as written.
            out.append(start, static_cast<std::size_t>(p - start) + (*p == u'\0' ? 0 : 1));
            if (*p == u'\0') {
                --p;
            }
            break;
        }
    }
    va_end(args);
    return out;
}

WideString FormatWide(const win::WCHAR* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WideString out = FormatWideV(format, arguments);
    va_end(arguments);
    return out;
}

bool IsWhiteSpace(win::WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

win::WCHAR FoldCase(win::WCHAR c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<win::WCHAR>(c - u'A' + u'a') : c;
}

int CompareNoCase(WideView a, WideView b)
{
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        const win::WCHAR x = FoldCase(a[i]);
        const win::WCHAR y = FoldCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t CopyBounded(win::WCHAR* destination, std::size_t capacity, WideView source)
{
    if (destination == nullptr || capacity == 0) {
        return 0;
    }
    const std::size_t count = std::min(source.size(), capacity - 1);
    std::memcpy(destination, source.data(), count * sizeof(win::WCHAR));
    destination[count] = u'\0';
    return count;
}

std::size_t WideLength(const win::WCHAR* text)
{
    return text == nullptr ? 0 : std::char_traits<win::WCHAR>::length(text);
}

} // namespace CompInst
