/*
 * Builds small report trees in memory, renders them as text and compares the result with golden
 * files or with strings spelled out in place. Trees are put together with TreeNode and Add,
 * written into a buffer by Render and passed through WithLineFeeds before a golden comparison. The
 * later tests call WriteText and WriteTextItem directly, so the rules for the value column and for
 * wrapping are checked without a whole tree.
 */
#include "app/reports/TextReportWriter.h"

#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace VWDRPL_PRIVATE {
namespace {

// The golden files keep single line feeds; the writer's CR LF is checked
// apart, so no bare line feed slips through.
std::string WithLineFeeds(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed at the very start counts as bare too. The failure is recorded with its
        // offset and the copying goes on, so one run reports every bare line feed of the text.
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only a CR directly before a line feed is dropped: "a\r\n" becomes "a\n", while a
            // lone CR stays and shows up in the comparison.
            continue;
        }
        result += text[i];
    }
    return result;
}

std::string Golden(const char* name)
{
    // The path is relative, so the tests must run in the directory that holds data/. A file that
    // can't be opened fails by name below and yields an empty string.
    std::ifstream file(std::string("data/") + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

PropertyPtr TreeNode(const char* name, std::initializer_list<std::pair<const char*, std::string>> attributes = {})
{
    PropertyPtr node(new PropertyComposite(name));
    for (const auto& [key, value] : attributes)
        node->SetAttribute(key, value);
    return node;
}

// Returns the child, not the parent, so one call both attaches a node and gives the handle needed
// to fill it.
PropertyPtr Add(const PropertyPtr& parent, const PropertyPtr& child)
{
    parent->AddChild(child);
    return child;
}

// The device is the one the error is about, which need not be the section it is filed under:
// TwoDeviceReport puts a drive's error under the controller.
PropertyPtr Error(const std::string& device, const char* severity, const char* message)
{
    return TreeNode("Message", {{"marketingName", device}, {"severity", severity}, {"message", message}});
}

std::string Render(PropertyComposite& root, bool ssdReport)
{
    Common::OutputStreamToBuffer buffer;
    root.Write(buffer, kFormatText, ssdReport, 0);
    return buffer.GetText();
}

// The generation time is fixed text, so the rendered report does not depend on the clock and can
// be compared with a golden file.
void AddReportProperties(const PropertyPtr& root)
{
    Add(root, TreeNode("MetaProperty", {{"id", "Report Version"}, {"value", "8.4.13"}}));
    Add(root, TreeNode("MetaProperty", {{"id", "Generated"}, {"value", "Sunday December 07, 2025 1:05:09PM"}}));
}

// Two device sections: a controller with two structures, a table whose
// second row lacks a column and errors of its own and of a drive; an adapter
// with one property.
Common::shared_ptr<PropertyComposite> TwoDeviceReport()
{
    Common::shared_ptr<PropertyComposite> root(new PropertyComposite("KDXReport"));
    AddReportProperties(root);
    // Used for the section and again for its first error, so that error carries exactly the
    // section's own name while the second one names a drive.
    const std::string controller = "Orrin Array P1 in slot 1";
    PropertyPtr section = Add(root, TreeNode("Device", {{"id", "CTRL1"}, {"marketingName", controller}}));

    PropertyPtr identify = Add(section, TreeNode("MetaStructure", {{"id", "Identify Controller"}}));
    Add(identify, TreeNode("MetaProperty", {{"id", "Firmware Version"}, {"value", "1.04"}}));
    Add(identify,
        TreeNode("MetaProperty", {{"id", "Status"}, {"value", "ATTR_VALUE_STATUS_WARNING"}, {"metaValue", "Warning"}}));
    // Has no value attribute at all, which covers a property with a name alone.
    Add(identify, TreeNode("MetaProperty", {{"id", "Serial Number"}}));
    PropertyPtr ports = Add(identify, TreeNode("MetaPropertyStructure", {{"id", "Ports"}}));
    PropertyPtr first = Add(ports, TreeNode("Row"));
    Add(first, TreeNode("Cell", {{"id", "Port"}, {"value", "1I"}}));
    Add(first, TreeNode("Cell", {{"id", "Speed"}, {"value", "12G"}}));
    Add(first, TreeNode("Cell", {{"id", "Lanes"}, {"value", "4"}}));
    // Speed is missing from the middle: Lanes is the second cell here but the third in the row
    // above, so matching by position alone would put 8 under Speed.
    PropertyPtr second = Add(ports, TreeNode("Row"));
    Add(second, TreeNode("Cell", {{"id", "Port"}, {"value", "2I"}}));
    Add(second, TreeNode("Cell", {{"id", "Lanes"}, {"value", "8"}}));

    PropertyPtr wear =
        Add(section, TreeNode("MetaStructure", {{"id", "OrrinSSD Wear Gauge"}, {"variation", "Since Reset"}}));
    Add(wear, TreeNode("MetaProperty", {{"id", "Usage Remaining"}, {"value", "98%"}}));

    PropertyPtr errors = Add(section, TreeNode("Errors"));
    Add(errors, Error(controller, "Warning", "Cache is disabled"));
    Add(errors, Error("Physical Drive 1I:1:1", "Critical", "Drive failed"));

    // Unlike the controller, this device has no Errors node, and its property hangs directly under
    // it instead of inside a MetaStructure.
    PropertyPtr adapter =
        Add(root, TreeNode("Device", {{"id", "HBA1"}, {"marketingName", "Generic Host Bus Adapter"}}));
    Add(adapter, TreeNode("MetaProperty", {{"id", "Driver"}, {"value", "vwhba"}}));
    return root;
}

TEST(TextReportWriter, EmptyRootWritesNothing)
{
    PropertyComposite root("KDXReport");
    EXPECT_EQ(Render(root, false), "");
    EXPECT_EQ(Render(root, true), "");
}

TEST(TextReportWriter, PropertiesOnlyReportNoControllers)
{
    Common::shared_ptr<PropertyComposite> root(new PropertyComposite("KDXReport"));
    AddReportProperties(root);
    EXPECT_EQ(WithLineFeeds(Render(*root, false)), Golden("properties-only.txt"));
}

TEST(TextReportWriter, DiagnosticReportOfTwoDevices)
{
    auto root = TwoDeviceReport();
    EXPECT_EQ(WithLineFeeds(Render(*root, false)), Golden("diagnostic-report.txt"));
}

TEST(TextReportWriter, SSDReportKeepsOnlyWearStructuresAndNoErrors)
{
    auto root = TwoDeviceReport();
    EXPECT_EQ(WithLineFeeds(Render(*root, true)), Golden("ssd-report.txt"));
}

TEST(TextReportWriter, OtherFormatsWriteNothingHere)
{
    auto root = TwoDeviceReport();
    // One buffer takes all three calls, so the single length check at the end covers each of them.
    Common::OutputStreamToBuffer buffer;
    root->Write(buffer, kFormatScriptObject, false, 0);
    root->Write(buffer, kFormatHtml, true, 0);
    root->Write(buffer, 7, false, 0);
    EXPECT_EQ(buffer.GetLength(), 0u);
}

// The Errors node has no children, yet both the summary and the error heading are expected. The
// rule under the title is as long as the title: "Report for C" has 12 characters and 12 dashes.
TEST(TextReportWriter, AnEmptyErrorListStillStartsTheSummary)
{
    Common::shared_ptr<PropertyComposite> root(new PropertyComposite("KDXReport"));
    PropertyPtr section = Add(root, TreeNode("Device", {{"marketingName", "C"}}));
    Add(section, TreeNode("Errors"));
    EXPECT_EQ(Render(*root, false), "\r\nDevice Summary:\r\n   C\r\n\r\nConsolidated Error Report:\r\n\r\n"
                                    "Report for C\r\n------------\r\n\r\n");
}

// Writes a single detached node, so the result is exactly one property line with its indentation
// and line end.
std::string PropertyLine(const std::string& id, const std::string& value, unsigned depth = 0)
{
    Common::OutputStreamToBuffer buffer;
    PropertyComposite::WriteText(buffer, TreeNode("MetaProperty", {{"id", id}, {"value", value}}), depth);
    return buffer.GetText();
}

TEST(TextReportWriter, NamesReachingTheValueColumnGetOneBlank)
{
    // Counting columns from 0, 39 characters and one blank put the value in column 40, as padding
    // would. A name of 40 leaves nothing to pad, but the one blank still goes in and the value
    // moves to column 41.
    EXPECT_EQ(PropertyLine(std::string(39, 'n'), "v"), std::string(39, 'n') + " v\r\n");
    EXPECT_EQ(PropertyLine(std::string(40, 'n'), "v"), std::string(40, 'n') + " v\r\n");
    // Each depth indents by three: 3 + 36 = 39 meets the same limit as the 39-character name, and
    // at depth 2 below, 6 + 4 + 30 blanks make 40.
    EXPECT_EQ(PropertyLine(std::string(36, 'n'), "v", 1), "   " + std::string(36, 'n') + " v\r\n");
    EXPECT_EQ(PropertyLine("Name", "v", 2), "      Name" + std::string(30, ' ') + "v\r\n");
    // A structure table without value and rows is its name line alone.
    Common::OutputStreamToBuffer buffer;
    // The name is padded to the full 40 columns even though nothing follows: 1 + 39 blanks.
    PropertyComposite::WriteText(buffer, TreeNode("MetaPropertyStructure", {{"id", "T"}}), 0);
    EXPECT_EQ(buffer.GetText(), "T" + std::string(39, ' ') + "\r\n");
}

// The column says where the value is taken to start; nothing is written in front of it. The first
// line therefore begins at offset 0 of the result, while continuation lines carry their blanks.
std::string Wrapped(const std::string& value, std::size_t column)
{
    Common::OutputStreamToBuffer buffer;
    PropertyComposite::WriteTextItem(buffer, value, "\r\n", column);
    return buffer.GetText();
}

TEST(TextReportWriter, LongValuesWrapAtBlanksIntoTheValueColumn)
{
    // Ends exactly at column 160: one line.
    const std::string fits(120, 'x');
    EXPECT_EQ(Wrapped(fits, 40), fits);

    // A 200-byte dump: 24 elements (119 characters) a line, the blank at the
    // break dropped, continuations in column 40.
    std::string dump;
    // 24 elements take 24 x 4 characters and 23 blanks, which is 119. A 25th would make 124, more
    // than the 120 columns between 40 and 160.
    for (int i = 0; i < 200; ++i) {
        char element[8];
        std::snprintf(element, sizeof element, "%s0x%02x", i == 0 ? "" : " ", i);
        dump += element;
    }
    const std::string written = Wrapped(dump, 40);
    std::string rejoined;
    std::size_t lines = 0;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line); ++lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lines > 0) {
            // This has to be an ASSERT: on a line shorter than 40 characters the substr(40) below
            // would throw.
            ASSERT_EQ(line.substr(0, 40), std::string(40, ' '));
            line = line.substr(40);
            // Puts back the blank dropped at the break, so the joined lines can be compared with
            // the whole dump.
            rejoined += " ";
        }
        EXPECT_LE(40 + line.size(), 160u);
        rejoined += line;
    }
    EXPECT_EQ(lines, 9u); // 8 x 24 elements, then 8
    EXPECT_EQ(rejoined, dump);
    EXPECT_EQ(written.substr(0, 119), dump.substr(0, 119));
    // Element 24, 0x18, opens the second line; the compared piece is 2 characters of line end, 40
    // blanks and 4 of the element.
    EXPECT_EQ(written.substr(119, 2 + 40 + 4), "\r\n" + std::string(40, ' ') + "0x18");
}

TEST(TextReportWriter, ValuesWithoutBlanksAreCutHard)
{
    std::string value;
    // 300 characters split into 120, 120 and 60. As 26 does not divide 120, the chunks start with
    // different letters (a, q, g), so swapped or shifted chunks would not compare equal.
    for (int i = 0; i < 300; ++i)
        value += static_cast<char>('a' + i % 26);
    const std::string continuation = "\r\n" + std::string(40, ' ');
    EXPECT_EQ(Wrapped(value, 40),
              value.substr(0, 120) + continuation + value.substr(120, 120) + continuation + value.substr(240));

    // A blank among the first two characters of a chunk is no place to break.
    const std::string early = "a " + std::string(150, 'b');
    // The text has 152 characters with its blank at index 1. Breaking there would leave "a" alone
    // on the first line; instead the cut falls at 120 and 32 characters follow.
    EXPECT_EQ(Wrapped(early, 40), early.substr(0, 120) + continuation + early.substr(120));

    // From column 160 on there is no room: unbroken.
    EXPECT_EQ(Wrapped(value, 160), value);
}

} // namespace
} // namespace VWDRPL_PRIVATE
