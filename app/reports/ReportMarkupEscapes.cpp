/*
 * Escapes plain text for HTML, for script strings embedded in HTML and for JSON strings. The
 * functions work byte by byte and pass bytes from 0x80 up unchanged, so UTF-8 sequences stay
 * intact. None adds the surrounding quotes; that is left to the caller.
 */
#include "app/reports/ReportMarkupEscapes.h"

#include <cstdio>

namespace VWDRPL_PRIVATE {

namespace {

std::string HexEscape(const char* prefix, unsigned char c, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, c);
    return buffer;
}

} // namespace

std::string HtmlText(std::string_view text)
{
    std::string out;
    AppendHtmlText(out, text);
    return out;
}

void AppendHtmlText(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size());
    // Runs without special characters, most of every text, go in whole.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char* reference = nullptr;
        switch (text[at]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&#39;"; break;
        // Continues the for loop, not just the switch, so the current run stays open. For "a<b"
        // the run "a" is written at the "<", then the reference, and "b" follows after the loop.
        default: continue;
        }
        out.append(text.data() + from, at - from);
        out += reference;
        from = at + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

std::string ScriptStringInHtml(const std::string& text)
{
    std::string script;
    script.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'' || c == '"')
            script += std::string("\\") + c;
        else if (c == '<' || c == '>' || c == '&' || byte < 0x20 || byte == 0x7F)
            script += HexEscape("\\x", byte, 2);
        else
            script += c;
    }
    // Two layers, undone in reverse: the browser decodes the HTML first, then the script reads its
    // escapes. An apostrophe becomes \' and then \&#39;, while "<" becomes \x3C, which HtmlText
    // leaves alone.
    return HtmlText(script);
}

std::string JsonStringText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '/':
            // "</script>" inside a page's script would end it.
            out += i > 0 && text[i - 1] == '<' ? "\\/" : "/";
            break;
        default:
            // Control characters without a short form above, which JSON does not allow raw in a
            // string.
            if (byte < 0x20)
                out += HexEscape("\\u", byte, 4);
            else
                out += c;
        }
    }
    return out;
}

} // namespace VWDRPL_PRIVATE
