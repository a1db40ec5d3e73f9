// The event-log JSON of a text report: the header it needs, the shape of
// the "RISData" object and the escaping of its strings.
#include "app/reports/RISEventLogJson.h"
#include "app/reports/TextReportScanner.h"
#include "app/reports/tests/ReportTextFixture.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace VWDRPL_PRIVATE::EventLogJsonTests {
namespace {

using namespace ReportTextFixture;

// Returns an empty string when the writer refuses the report, which is how the header test tells
// the two outcomes apart.
std::string Json(const std::string& text)
{
    Common::OutputStreamToBuffer out;
    WriteEventLogsOfReportText(text, out);
    return out.GetText();
}

std::string Header()
{
    // Three items, then a blank line and the device summary, which ends the header. The tests
    // append their sections directly behind it.
    return Item("KDX Version", "8.4.13") + Item("Diagnostic Module Version", "2.1") +
           Item("Time Generated", "Sunday December 07, 2025 1:05:09PM") + "\r\nDevice Summary:\r\n";
}

TEST(EventLogJson, HeaderItemsDecideWhetherAnythingIsWritten)
{
    // The application name is the first item's label without " Version", so "KDX Version" gives
    // "KDX". Nothing is written if the report opens with "Version Info", if there is no "Time
    // Generated" item, or if the items come only after the device summary has begun.
    struct Case {
        std::string header;
        bool written;
        std::string application;
        std::string timestamp;
    } cases[] = {
        {Header(), true, "KDX", "Sunday December 07, 2025 1:05:09PM"},
        // Four header items: the time behind the Quillet version is kept.
        {Item("Report Version", "1") + Item("Diagnostic Module Version", "2") + Item("QUILLET Version", "3") +
             Item("Time Generated", "T") + Item("Firmware Version", "x"),
         true, "Report", "T"},
        {Item("Version Info", "1") + Header(), false, "", ""},
        {Item("Report Version", "1") + Item("Generated", "now"), false, "", ""},
        {"Device Summary:\r\n" + Header(), false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string text = Json(c.header);
        ASSERT_EQ(!text.empty(), c.written);
        if (!c.written)
            continue;
        const nlohmann::json json = nlohmann::json::parse(text);
        const nlohmann::json& meta = json["RISData"]["MetaPropertyList"];
        // The list has five entries in both written cases, though one header has three items and
        // the other five. The name comes first and the time last.
        ASSERT_EQ(meta.size(), 5u);
        EXPECT_EQ(meta[0]["ID"], "Application Name");
        EXPECT_EQ(meta[0]["Value"], c.application);
        EXPECT_EQ(meta[4]["ID"], "Time Generated");
        EXPECT_EQ(meta[4]["Value"], c.timestamp);
    }
}

TEST(EventLogJson, LayoutOfControllersAreasAndEvents)
{
    // An image of zero bytes with two of them set: a count of one event and the class of the first
    // ring entry. Everything else in that event reads as zero, hence the zero time and data
    // expected below.
    std::string image(TextReportScanner::kHexDumpSize, '\0');
    image[kEventCountOffset + 1] = 1;
    image[kEventRingOffset + 1] = 11; // one serial-output event
    // "Empty" has no data area and gets no "EventLogs" key. "Full" has two, which must be gathered
    // under one controller. The first names its devices in a table, the second in a plain item.
    // Both dumps have just the minimum length that is still read for events.
    const std::string text = Header() + Title("Empty", "Identify Controller") + Title("Full", "Identify Controller") +
                             Title("Full", "RIS Data Area") + DeviceTable({"Physical Drive 1I:1:1"}) +
                             HexDump(image.substr(0, kEventImageMinimum)) + Title("Full", "RIS Data Area") +
                             Item("Device Number", "0") + HexDump(std::string(kEventImageMinimum, '\0'));
    const std::string json = Json(text);
    // Compared as text, so indentation and the blank behind "Events" : count as well. An area with
    // no events still gets an empty list.
    const std::string expected = R"(    "ControllerList":
    [
      {
        "Name" : "Empty"
      },
      {
        "Name" : "Full",
        "EventLogs" :
           [
             {
               "NumEvents" : "1",
               "Devices" : "Physical Drive 1I:1:1",
               "Events" : 
                 [
                   {
                     "ID" : "Event 1",
                     "Timestamp" : "0-00-00 00:00:00",
                     "Class" : "Serial Output",
                     "Subclass" : "Data Available",
                     "Summary" : "",
                     "Detail" : "Data 1: 00000000."
                   }
                 ]
             },
             {
               "NumEvents" : "0",
               "Devices" : "0",
               "Events" : 
                 [
                 ]
             }
           ]
      }
    ]
  }
}
)";
    // Keeps the subtraction in the next line from wrapping below zero. Only the tail is compared,
    // as the header's properties come before it.
    ASSERT_GE(json.size(), expected.size());
    EXPECT_EQ(json.substr(json.size() - expected.size()), expected);
    EXPECT_EQ(json.find('\r'), std::string::npos);
    EXPECT_TRUE(nlohmann::json::accept(json));

    // No controller section: the list closes at once.
    const std::string none = Json(Header());
    EXPECT_NE(none.find("    \"ControllerList\":\n    [\n    ]\n"), std::string::npos);
}

TEST(EventLogJson, StringsAreEscaped)
{
    struct Case {
        std::string text;
        std::string body;
    } cases[] = {
        {"say \"hi\" \\ now", "say \\\"hi\\\" \\\\ now"},
        {"tab\tline\n", "tab\\u0009line\\u000A"},
        {"caf\xc3\xa9", "caf\xc3\xa9"}, // UTF-8 passes
        {"bad\xff\xc3", "bad\\u00FF\\u00C3"}, // stray bytes do not
        {"\xed\xa0\x80", "\\u00ED\\u00A0\\u0080"}, // nor a surrogate
        {std::string("cut\0here", 8), "cut"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonStringBody(c.text), c.body) << c.text;

    // A controller name with a quote keeps the JSON whole.
    const std::string json = Json(Header() + Title("Ctrl \"1\"\xff", "Identify Controller"));
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["RISData"]["ControllerList"][0]["Name"], "Ctrl \"1\"\xc3\xbf");
}

} // namespace
} // namespace VWDRPL_PRIVATE::EventLogJsonTests
