// Reading a plain-text report back: items, sections, device tables and hex
// dumps, and the line rules they rest on.
#include "app/reports/TextReportScanner.h"
#include "app/reports/tests/ReportTextFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE::ScannerTests {
namespace {

using namespace ReportTextFixture;

TextReportScanner Over(const std::string& text)
{
    return TextReportScanner(Shared(text), text.size());
}

// Every item the scanner gives, as "name=value", up to its first false.
std::vector<std::string> Items(TextReportScanner& scanner)
{
    std::vector<std::string> items;
    std::string name;
    std::string value;
    while (scanner.ScanDeviceItem(name, value))
        items.push_back(name + "=" + value);
    return items;
}

TEST(TextReportScanner, ItemLinesSplitAtColumnForty)
{
    const std::string forty(40, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        // Trimmed on both sides; the CR of the line end is not in the value.
        {Item("Firmware Version", "  1.04  "), {"Firmware Version=1.04"}},
        // Empty lines never count.
        {"\r\n\r\n" + Item("A", "1") + "\r\n" + Item("B", "2"), {"A=1", "B=2"}},
        // Forty characters hold no value: the item reading stops there.
        {forty + "\r\n" + Item("After", "1"), {}},
        {forty + "v\r\n", {std::string(40, 'x') + "=v"}},
        // A last line without a line end counts from two characters on.
        {Item("A", "1") + std::string(40, ' ') + "no end", {"A=1", "=no end"}},
        {Item("A", "1") + "b", {"A=1"}},
        {"   Last" + std::string(33, ' ') + "vv", {"Last=vv"}},
        // A NUL is not white space: it stays in the value.
        {Item("N", std::string("a\0", 2)), {std::string("N=a\0", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextReportScanner scanner = Over(c.text);
        EXPECT_EQ(Items(scanner), c.items);
    }
}

TEST(TextReportScanner, LastLineRules)
{
    TextReportScanner two = Over("x\r\nab");
    std::string line;
    ASSERT_TRUE(two.SkipLine(line));
    EXPECT_EQ(line, "x");
    ASSERT_TRUE(two.SkipLine(line));
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(two.SkipLine(line));

    TextReportScanner one = Over("x\r\nb");
    ASSERT_TRUE(one.SkipLine(line));
    EXPECT_FALSE(one.SkipLine(line));
    EXPECT_FALSE(one.NextNonEmptyLine(line)); // and at the end, again and again
    // A final CR without its LF stays part of the line.
    TextReportScanner cr = Over("ab\r");
    ASSERT_TRUE(cr.SkipLine(line));
    EXPECT_EQ(line, "ab\r");
}

TEST(TextReportScanner, ControllerAndDataAreaSections)
{
    const std::string text = "Report for X\r\n" + Title("A : Identify Controller Copy", "Identify Controller") +
                             Item("Serial Number", "1") + Title("A", "OrrinArray Configuration Metadata") +
                             Item("Device Number", "0x0000") + Title("B", "RIS Data Area") +
                             Title("C", "Identify Controller") + Title("C", "RIS Data Area");
    TextReportScanner scanner = Over(text);
    std::string name;
    ASSERT_TRUE(scanner.ScanIdentifyControllerSection(name));
    // Everything before the last occurrence, the first one included.
    EXPECT_EQ(name, "A : Identify Controller Copy");
    EXPECT_TRUE(scanner.ScanRISSection());
    EXPECT_TRUE(scanner.ScanRISSection());
    // The next controller's title ends the areas and is handed back.
    EXPECT_FALSE(scanner.ScanRISSection());
    ASSERT_TRUE(scanner.ScanIdentifyControllerSection(name));
    EXPECT_EQ(name, "C");
    EXPECT_TRUE(scanner.ScanRISSection());
    EXPECT_FALSE(scanner.ScanRISSection());
    EXPECT_FALSE(scanner.ScanIdentifyControllerSection(name));
}

TEST(TextReportScanner, DeviceNumberTakesTheDeviceColumn)
{
    TextReportScanner table = Over(DeviceTable({"Physical Drive 1I:1:1", "Physical Drive 1I:1:2"}) + Item("Next", "n"));
    EXPECT_EQ(Items(table),
              (std::vector<std::string>{"Device Number=Physical Drive 1I:1:1,Physical Drive 1I:1:2", "Next=n"}));

    // Without a table the item keeps its own value and the line is read next.
    TextReportScanner plain = Over(Item("Device Number", "0x0003") + Item("Next", "n"));
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"Device Number=0x0003", "Next=n"}));
}

TEST(TextReportScanner, HexDumpDecodesToTheWholeAreaImage)
{
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {Item("RIS Hex Dump", "0a ff 10"), "\x0a\xff\x10"},
        {Item("RIS Hex Dump", "0a ff 10 "), "\x0a\xff\x10"},
        // Continuation lines are blank in the name columns.
        {Item("RIS Hex Dump", "01 02") + std::string(40, ' ') + "03\r\n", "\x01\x02\x03"},
        // A missing second digit reads as 0; letters in either case count.
        {Item("RIS Hex Dump", "AB 1"), "\xab\x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextReportScanner scanner = Over(c.text + Item("Next", "n"));
        std::string name, value;
        ASSERT_TRUE(scanner.ScanDeviceItem(name, value));
        ASSERT_EQ(value.size(), TextReportScanner::kHexDumpSize);
        EXPECT_EQ(value.substr(0, c.bytes.size()), c.bytes);
        EXPECT_EQ(value.find_first_not_of('\0', c.bytes.size()), std::string::npos);
        ASSERT_TRUE(scanner.ScanDeviceItem(name, value));
        EXPECT_EQ(name, "Next");
    }
}

TEST(TextReportScanner, HexDumpRoundTripsAndStopsAtItsSize)
{
    std::mt19937 random(7);
    std::string bytes(TextReportScanner::kHexDumpSize, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    TextReportScanner exact = Over(HexDump(bytes) + Item("Next", "n"));
    std::string name, value;
    ASSERT_TRUE(exact.ScanDeviceItem(name, value));
    EXPECT_TRUE(value == bytes);

    // Groups past the size are dropped, yet their lines are still used up.
    TextReportScanner longer = Over(HexDump(bytes + std::string(100, '\x55')) + Item("Next", "n"));
    ASSERT_TRUE(longer.ScanDeviceItem(name, value));
    EXPECT_TRUE(value == bytes);
    ASSERT_TRUE(longer.ScanDeviceItem(name, value));
    EXPECT_EQ(name, "Next");
}

} // namespace
} // namespace VWDRPL_PRIVATE::ScannerTests
