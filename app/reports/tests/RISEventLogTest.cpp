// Decoding the controller's event ring out of a data-area image, and
// collecting the areas of each controller section of a text report.
#include "app/reports/RISEventLogReader.h"
#include "app/reports/TextReportScanner.h"
#include "app/reports/tests/ReportTextFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE::EventLogTests {
namespace {

using namespace ReportTextFixture;

// Host-side form of one event record, which RecordBytes turns into controller bytes. The test
// tables fill it by position, so the order of the fields matters, and a row that stops early keeps
// the defaults for the rest. The default stamp is 7 March 2014 at 32700 seconds, 9 * 3600 + 300,
// which is 09:05:00.
struct Record {
    std::uint16_t classCode = 0;
    std::uint16_t subclass = 0;
    std::uint16_t detail = 0;
    std::array<std::uint32_t, 5> p{};
    std::uint16_t year = 2014;
    std::uint8_t month = 3;
    std::uint8_t day = 7;
    std::uint32_t seconds = 32700;
};

// Stores the low width bytes of value with the most significant first: width 2 and value 126 give
// 00 7E. Higher bytes are dropped silently, and the caller must keep at + width within the string,
// because operator[] does no bounds check.
void PutBig(std::string& image, std::size_t at, std::size_t width, std::uint32_t value)
{
    for (std::size_t i = 0; i < width; ++i)
        image[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// Builds the byte layout the decoder reads: three 16-bit codes at 0, 2 and 4, five 32-bit
// parameters at 8 to 27, the date at 28 to 31 and the seconds at 32. Bytes 6 and 7 and whatever
// follows byte 35 stay zero.
std::string RecordBytes(const Record& r)
{
    std::string bytes(kEventRecordSize, '\0');
    PutBig(bytes, 0, 2, r.classCode);
    PutBig(bytes, 2, 2, r.subclass);
    PutBig(bytes, 4, 2, r.detail);
    for (std::size_t i = 0; i < 5; ++i)
        PutBig(bytes, 8 + 4 * i, 4, r.p[i]);
    PutBig(bytes, 28, 2, r.year);
    bytes[30] = static_cast<char>(r.month);
    bytes[31] = static_cast<char>(r.day);
    PutBig(bytes, 32, 4, r.seconds);
    return bytes;
}

// An area image whose ring position k holds a record with P1 = k.
std::string Image(std::uint16_t count, std::uint16_t oldest)
{
    std::string image(TextReportScanner::kHexDumpSize, '\0');
    PutBig(image, kEventCountOffset, 2, count);
    PutBig(image, kOldestEventOffset, 2, oldest);
    // Fills each position whatever the count says, so that a decoder reading the wrong slot yields
    // a visibly wrong P1 and not a blank record.
    for (std::uint32_t k = 0; k < kEventRingLength; ++k) {
        Record r;
        // Class 11 prints P1 as eight hex digits, so the detail text names the ring position:
        // position 126 reads as "Data 1: 0000007E."
        r.classCode = 11;
        r.p[0] = k;
        image.replace(kEventRingOffset + kEventRecordSize * k, kEventRecordSize, RecordBytes(r));
    }
    return image;
}

RISEvent Decoded(const Record& r)
{
    const std::string bytes = RecordBytes(r);
    RISEvent event;
    DecodeEventRecord(reinterpret_cast<const unsigned char*>(bytes.data()), event);
    return event;
}

TEST(EventLogDecoding, RingOrderFromTheOldestEvent)
{
    struct Case {
        std::uint16_t count;
        std::uint16_t oldest;
        std::vector<std::string> details; // the ring positions read, as P1
    } cases[] = {
        {0, 0, {}},
        // Across the ring's end.
        {3, 126, {"Data 1: 0000007E.", "Data 1: 0000007F.", "Data 1: 00000000."}},
        {2, 1, {"Data 1: 00000001.", "Data 1: 00000002."}},
        // An index past the count, short of the ring's end: a ring that
        // never wrapped, read from position 0.
        {5,
         5,
         {"Data 1: 00000000.", "Data 1: 00000001.", "Data 1: 00000002.", "Data 1: 00000003.", "Data 1: 00000004."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string image = Image(c.count, c.oldest);
        std::vector<RISEvent> events;
        EXPECT_TRUE(DecodeEventLog(reinterpret_cast<const unsigned char*>(image.data()), image.size(), events));
        std::vector<std::string> details;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Numbers count from 0 in reading order and are not ring positions: with oldest 126,
            // events 0, 1 and 2 come from positions 126, 127 and 0.
            EXPECT_EQ(events[i].number, static_cast<int>(i));
            EXPECT_EQ(events[i].className, "Serial Output");
            details.push_back(events[i].detail);
        }
        EXPECT_EQ(details, c.details);
    }
    // A count above the ring's length goes round it again, never past it.
    const std::string image = Image(300, 100);
    std::vector<RISEvent> events;
    DecodeEventLog(reinterpret_cast<const unsigned char*>(image.data()), image.size(), events);
    ASSERT_EQ(events.size(), 300u);
    EXPECT_EQ(events[0].detail, "Data 1: 00000064.");
    // Position 100 + 28 is 128, the ring's length, so event 28 is read from position 0 again.
    EXPECT_EQ(events[28].detail, "Data 1: 00000000.");
    // An image too short for the ring gives nothing.
    events.clear();
    // One byte below the minimum. The 300 events of the previous call were cleared first, so
    // leftovers cannot blur the result.
    DecodeEventLog(reinterpret_cast<const unsigned char*>(image.data()), kEventImageMinimum - 1, events);
    EXPECT_TRUE(events.empty());
}

// Seconds count from midnight: 86399 is 23:59:59, while 86400 would already be the next day, so
// the whole stamp becomes empty, date included.
TEST(EventLogDecoding, TimeStamps)
{
    struct Case {
        std::uint32_t seconds;
        std::string timestamp;
    } cases[] = {
        {32700, "2014-03-07 09:05:00"},
        {86399, "2014-03-07 23:59:59"},
        {86400, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        Record r;
        r.seconds = c.seconds;
        EXPECT_EQ(Decoded(r).timestamp, c.timestamp) << c.seconds;
    }
}

// Class and subclass pick the names, the detail code together with them picks the summary, and the
// parameters feed the detail line. In the physical drive row P1 appears twice, as drive number
// 0x12 and as big drive 0x00000012, while P5 0x0A0B splits into bay 0A and box 0B.
TEST(EventLogDecoding, TextsOfEachEventKind)
{
    struct Case {
        Record record;
        const char* className;
        const char* subclassName;
        const char* summary;
        const char* detail;
    } cases[] = {
        {{1, 4, 0, {2}}, "Hot Plug", "Redundant Ctlr", "Removed.", "Controller slot: 0002. Controller: 11."},
        {{5, 0, 0, {7, 3, 0, 0}},
         "Logical Drive",
         "Status",
         "State change.",
         "State change, logical drive 0x0007. Previous logical drive state (0x03): Logical drive is degraded. "
         "New logical drive state (0x00): Logical drive OK. Spare status (0x00): No spare configured"},
        // Only the state change of its subclass gets a detail.
        {{5, 0, 1, {7, 3}}, "Logical Drive", "Status", "Media replaced.", ""},
        {{2, 1, 9, {1, 2, 3}}, "Hardware", "Memory", "", "Memory module exceeded ECC error limit."},
        {{11, 7, 0, {0xABCDEF}}, "Serial Output", "", "", "Data 1: 00ABCDEF."},
        {{4, 0, 0, {0x12, 0x34, 1, 0, 0x0A0B}},
         "Physical Drive",
         "Drive State",
         "Drive failed.",
         "Physical drive number: 0x12. Failure Reason: 0x34. Configured drive flag: 1. Spare drive flag: 0. "
         "Big drive: 0x00000012. Enclosure bay: 0A. Box: 0B"},
        {{2, 2, 0, {1, 2, 3, 4}}, "Hardware", "Fan", "Fan failed.", "Port: 01. ID: 02. Box: 03. Module: 04."},
        {{12, 2, 0, {0xDEAD}}, "FW Errors", "", "", "Lockup Code: 0000DEAD."},
        {{10, 0, 0}, "", "", "", ""},
        {{8, 0, 80}, "FC HBA/CISS", "Path Mode Change", "Path preferred active.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        const RISEvent event = Decoded(c.record);
        EXPECT_EQ(event.className, c.className);
        EXPECT_EQ(event.subclassName, c.subclassName);
        EXPECT_EQ(event.summary, c.summary);
        EXPECT_EQ(event.detail, c.detail);
    }
}

TEST(EventLogDecoding, StatusTexts)
{
    // Bits 0 and 1 each add a sentence, joined without a space between; a bit with no text, such
    // as 0x40, adds nothing.
    EXPECT_EQ(SpareStatusText(0x03), "One or more spare drive(s) assigned.Online spare drive is rebuilding.");
    EXPECT_EQ(SpareStatusText(0x30).find("At least one designated"), 0u);
    EXPECT_EQ(SpareStatusText(0x40), "");
    EXPECT_EQ(LogicalDriveStatusText(15), "Logical drive is undergoing a background erase process");
    EXPECT_EQ(LogicalDriveStatusText(16), "Unknown");
    const EventTextTables& tables = GetEventTextTables();
    // Pins the table sizes, so a row lost or added shows here even when no case above reads it.
    EXPECT_EQ(tables.classNames.size(), 13u);
    EXPECT_EQ(tables.subclassNames.size(), 46u);
    EXPECT_EQ(tables.summaries.size(), 127u);
}

TEST(EventLogReader, CollectsTheAreasOfEachControllerSection)
{
    const std::string image = Image(2, 0);
    // Ctrl A carries the signature, the device table and a dump cut to the shortest image the
    // decoder accepts; Ctrl B has only its identity, so it must be listed without areas.
    const std::string text = Title("Ctrl A", "Identify Controller") + Item("Serial Number", "1") +
                             Title("Ctrl A", "OrrinArray Configuration Metadata") + Item("Signature", "QSOA_RIS") +
                             DeviceTable({"Physical Drive 1I:1:1", "Physical Drive 1I:1:2"}) +
                             HexDump(image.substr(0, kEventImageMinimum)) + Title("Ctrl B", "Identify Controller") +
                             Item("Serial Number", "2");
    Common::shared_ptr<ReportScanner> scanner(new TextReportScanner(Shared(text), text.size()));
    RISEventLogReader reader(scanner);
    EXPECT_TRUE(reader.ReadRISAreas());
    EXPECT_EQ(reader.controllerNames, (std::vector<std::string>{"Ctrl A", "Ctrl B"}));
    ASSERT_EQ(reader.areasByController["Ctrl A"].size(), 1u);
    const RISArea& area = reader.areasByController["Ctrl A"][0];
    EXPECT_EQ(area.properties.at("DEVICE_NAMES"), "Physical Drive 1I:1:1,Physical Drive 1I:1:2");
    ASSERT_EQ(area.events.size(), 2u);
    EXPECT_EQ(area.events[1].detail, "Data 1: 00000001.");
    // operator[] creates an empty entry for an absent name, so this holds whether or not the
    // reader stored one for Ctrl B.
    EXPECT_TRUE(reader.areasByController["Ctrl B"].empty());
}

} // namespace
} // namespace VWDRPL_PRIVATE::EventLogTests
