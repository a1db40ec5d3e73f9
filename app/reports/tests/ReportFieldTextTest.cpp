/*
 * Checks how raw structure fields, given as a name, a hex text and an offset, are turned into
 * readable values.
 */
#include "app/reports/ReportFieldText.h"

#include <gtest/gtest.h>

namespace VWDRPL_PRIVATE {
namespace {

TEST(ReportFieldText, FieldsByNameAndOffset)
{
    const std::string wwid39 = "0x11 0x22 0x33 0x44 0x55 0x66 0x77 0x88";
    // Eight bytes of four characters and seven spaces make 39. Cutting to 34 leaves seven bytes,
    // too few for a WWID, which gives an empty text.
    ASSERT_EQ(wwid39.size(), 39u);
    // The name picks the unit. At offset 98 the timer counts tenths: 0x64 is 100, so 10 seconds; a
    // surface delay of 0x13 is 19 and is cut to 1. 0x8BB2C97 blocks are 146484375 * 512 = 75 *
    // 10^9 bytes, so 75 GB. An unknown field gives an empty text, but a known mode field with an
    // unknown number gives Unknown.
    const struct {
        const char* field;
        std::string value;
        const char* offset;
        const char* expected;
    } cases[] = {
        // One name, three meanings by where it stands.
        {"wTimerRemaining", "0x64", "98", "10 second(s)"},
        {"wTimerRemaining", "0x64", "2", "100 minute(s)"},
        {"wTimerRemaining", "0x64", "4", ""},
        {"wSurfaceDelay", "0x13", "0", "1 second(s)"},
        {"dwElapsed", "0x0", "8", "0 second(s)"},
        {"wMNPDelay", "0x3C", "0", "60 minute(s)"},
        {"wBlockSize", "0x200", "0", "512 Bytes Per Block"},
        {"dwTotalBlocks", "0x8BB2C97", "0", "75 GB"},
        {"dwRISSize", "0x800", "0", "1 MiB"},
        {"dwExpansionMemorySize", "0x400", "0", "1 MiB"},
        {"wDaughterboardSizeInMB", "0x200", "0", "512 MiB"},
        {"dwMaxCoalesceDelay", "0xA", "0", "10 microseconds"},
        {"bPercentReadCache", "0x19", "0", "25%"},
        {"wOffsetToPhysicalDriveEraseState", "0x10", "0", "16"},
        {"dwOffsetToAnything", "0x10", "0", "16"},
        {"wSpinRetries", "0xff", "0", "255"},
        {"bWWID", wwid39, "0", "1122334455667788"},
        {"bWWID", wwid39.substr(0, 34), "0", ""},
        {"bSASAddress", "0x5a 0x3B 0x00 0x00 0x00 0x00 0x00 0x01 0x02", "0", "5a3B000000000001"},
        {"bPortName", wwid39, "36", "1122334455667788"},
        {"bPortName", wwid39, "4", ""},
        {"bConnectionMode", "0x0", "0", "RAID"},
        {"bConnectionMode", "0x1", "0", "HBA"},
        {"bConnectorMode", "0x2", "0", "Mixed"},
        {"bConnectionMode", "0x7", "0", "Unknown"},
        {"bSomethingElse", "0x7", "0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportFieldText(c.field, c.value, c.offset), c.expected) << c.field << " " << c.value;
}

} // namespace
} // namespace VWDRPL_PRIVATE
