/*
 * Turns the text of a rendered report into JSON. The report text is wrapped in a scanner, the
 * reader gathers header pairs, controllers and areas from it, and the writers then walk that
 * reader from the outside in: header properties, controllers, areas, events. Nothing is built as a
 * tree; lines go straight to the stream with fixed indentation, so each nested writer is told
 * whether its item is the last and leaves out the comma after it. Values taken from the report
 * pass through the escaping function before they are quoted.
 */
#include "app/reports/RISEventLogJson.h"

#include "app/reports/ReportGenerator.h"
#include "app/reports/TextReportScanner.h"
#include "common/OutputStream.h"
#include "common/TextConversion.h"

#include <cstdio>
#include <memory>

namespace VWDRPL_PRIVATE {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when none starts
// there (overlong forms, surrogates and code points above U+10FFFF count as
// ill-formed).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at, std::size_t end)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of code points below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The lead narrows the second byte's range: E0 80 80 would be overlong, and ED A0 80 would
        // be the surrogate U+D800.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 followed by less than 0x90 would be overlong; F4 followed by more than 0x8F would
        // pass U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // This has to come before the continuation bytes are read: a C3 as the last byte before `end`
    // gives 0 instead of a read past it.
    if (at + length > end)
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

std::string EscapedByte(unsigned char c)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
    return escaped;
}

// Keeps only a reference, so the stream must outlive it.
class JsonLines {
public:
    explicit JsonLines(Common::OutputStream& stream) : stream_(stream) {}
    void Line(const std::string& text) { stream_ << text << "\n"; }
    void Text(const std::string& text) { stream_ << text; }

private:
    Common::OutputStream& stream_;
};

std::string Quoted(const std::string& text)
{
    return "\"" + JsonStringBody(text) + "\"";
}

// A missing key gives an empty text, so a report without the Quillet version still yields that
// property, with an empty value.
std::string PairValue(const RISEventLogReader& reader, const char* key)
{
    const auto found = reader.headerPairs.find(key);
    return found != reader.headerPairs.end() ? found->second : "";
}

void WriteMetaProperties(const RISEventLogReader& reader, JsonLines& out)
{
    static const std::pair<const char*, const char*> kProperties[] = {
        {"Application Name", "APPLICATION_NAME"},
        {"Version", "APPLICATION_VERSION"},
        {"Diagnostic Module Version", "DAVADOD_VERSION"},
        {"QUILLET Version", "QUILLET_VERSION"},
        {"Time Generated", "TIMESTAMP"},
    };
    for (std::size_t i = 0; i < std::size(kProperties); ++i) {
        out.Line(std::string("      { \"ID\" : \"") + kProperties[i].first + "\" , \"Value\" : " +
                 Quoted(PairValue(reader, kProperties[i].second)) + " }" + (i + 1 < std::size(kProperties) ? "," : ""));
    }
}

void WriteEvent(const RISEvent& event, bool last, JsonLines& out)
{
    out.Line("                   {");
    // Event numbers count from 0 in the reader and from 1 in the output: number 0 is written as
    // "Event 1".
    out.Line("                     \"ID\" : \"Event " + Common::IntToString(event.number + 1) + "\",");
    out.Line("                     \"Timestamp\" : " + Quoted(event.timestamp) + ",");
    out.Line("                     \"Class\" : " + Quoted(event.className) + ",");
    out.Line("                     \"Subclass\" : " + Quoted(event.subclassName) + ",");
    out.Line("                     \"Summary\" : " + Quoted(event.summary) + ",");
    out.Line("                     \"Detail\" : " + Quoted(event.detail));
    out.Line(last ? "                   }" : "                   },");
}

void WriteArea(const RISArea& area, bool last, JsonLines& out)
{
    const auto devices = area.properties.find("DEVICE_NAMES");
    out.Line("             {");
    out.Line("               \"NumEvents\" : \"" + Common::UInt64ToString(area.events.size()) + "\",");
    out.Line("               \"Devices\" : " + Quoted(devices != area.properties.end() ? devices->second : "") + ",");
    out.Line("               \"Events\" : ");
    out.Line("                 [");
    for (std::size_t i = 0; i < area.events.size(); ++i)
        WriteEvent(area.events[i], i + 1 == area.events.size(), out);
    out.Line("                 ]");
    out.Line(last ? "             }" : "             },");
}

void WriteController(const RISEventLogReader& reader, const std::string& name, bool last, JsonLines& out)
{
    out.Line("      {");
    // The line is left open because what ends it depends on the areas: a comma when "EventLogs"
    // follows, otherwise just the line feed.
    out.Text("        \"Name\" : " + Quoted(name));
    const auto areas = reader.areasByController.find(name);
    if (areas != reader.areasByController.end() && !areas->second.empty()) {
        out.Line(",");
        out.Line("        \"EventLogs\" :");
        out.Line("           [");
        for (std::size_t i = 0; i < areas->second.size(); ++i)
            WriteArea(areas->second[i], i + 1 == areas->second.size(), out);
        out.Line("           ]");
    } else {
        out.Line("");
    }
    out.Line(last ? "      }" : "      },");
}

} // namespace

std::string JsonStringBody(const std::string& text)
{
    // Without a NUL, find gives npos, which is larger than any size, so min picks the whole text.
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::string body;
    body.reserve(end);
    for (std::size_t i = 0; i < end;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            body += '\\';
            body += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            body += EscapedByte(c);
            ++i;
        } else if (c < 0x80) {
            body += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text, i, end); length != 0) {
            body.append(text, i, length);
            i += length;
        } else {
            body += EscapedByte(c);
            ++i;
        }
    }
    return body;
}

void WriteRISDataJson(const RISEventLogReader& reader, Common::OutputStream& stream)
{
    JsonLines out(stream);
    out.Line("{");
    out.Line("  \"RISData\":");
    out.Line("  {");
    out.Line("    \"MetaPropertyList\":");
    out.Line("    [");
    WriteMetaProperties(reader, out);
    out.Line("    ],");
    out.Line("    \"ControllerList\":");
    out.Line("    [");
    for (std::size_t i = 0; i < reader.controllerNames.size(); ++i)
        WriteController(reader, reader.controllerNames[i], i + 1 == reader.controllerNames.size(), out);
    out.Line("    ]");
    out.Line("  }");
    out.Line("}");
}

void WriteEventLogsOfReportText(const std::string& reportText, Common::OutputStream& stream)
{
    if (reportText.empty())
        return;
    auto text = std::make_shared<const std::string>(reportText);
    // Taken before the call because `text` is moved from in the same argument list.
    const std::size_t size = text->size();
    Common::shared_ptr<ReportScanner> scanner(new TextReportScanner(std::move(text), size));
    RISEventLogReader reader(scanner);
    // The header comes first in the report, so it must be read before the areas; leaving here
    // keeps the stream untouched.
    if (!reader.ReadRISHeaderPairs())
        return;
    reader.ReadRISAreas();
    WriteRISDataJson(reader, stream);
}

} // namespace VWDRPL_PRIVATE

namespace VWDRPL {

void WriteRISEventLogs(Common::OutputStream& stream)
{
    VWDRPL_PRIVATE::WriteEventLogsOfReportText(GetReportText(3), stream);
}

} // namespace VWDRPL
