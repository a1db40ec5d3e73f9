// The decode tables of the drive status and bus parameters dumps and the
// subcomponent slot labels: counts and a few rows.
#include "devicemodel/structures/dumpers/ConnectionFlagTables.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusFlagTable.h"
#include "devicemodel/structures/dumpers/SubcomponentSlotLabels.h"

#include <gtest/gtest.h>

#include <string>

namespace DumperTablesTesting {

TEST(DumperTablesTest, PhysicalDriveFlagBits)
{
    const auto rows = PhysicalDriveFlagBits();
    // An ASSERT and not an EXPECT: with a wrong count the test ends here, before the fixed indexes
    // below could reach past the end of the table.
    ASSERT_EQ(rows.size(), 51u); // 8 + 8 + 8 + 7 + 4 + 8 + 8
    // STREQ compares the characters; a plain EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(rows[0].member, "bDeviceFlags");
    // The gated both-state bit of the clocking mode.
    const PhysicalDriveFlagBit& clocking = rows[16];
    // Row 16 is the first row of the third group, after 8 + 8 rows.
    EXPECT_STREQ(clocking.member, "bYetMoreDeviceFlags");
    EXPECT_STREQ(clocking.clearText, "ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE");
    EXPECT_EQ(clocking.gateMask, 0x04);
    EXPECT_TRUE(clocking.setWhenShut);
    // Row 35 opens the sixth group, after 8 + 8 + 8 + 7 + 4 rows. The text must match letter for
    // letter, spelling included.
    EXPECT_STREQ(rows[35].setText, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KAVLO_TO_RETREIVE_KEY");
    EXPECT_STREQ(rows.back().setText, "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS");
}

TEST(DumperTablesTest, ConnectionFlagBits)
{
    const auto flags = ConnectionFlagBits();
    ASSERT_EQ(flags.size(), 18u);
    EXPECT_EQ(flags[0].statusWhenAlsoSet, 0x0002);
    // The row index is not the bit number: row 16 describes bit 12, and its mode sets it apart as
    // a row for connections that are not SAS.
    EXPECT_EQ(flags[16].bit, 12);
    EXPECT_EQ(flags[16].mode, ConnectionFlagBit::Mode::NotSas);
    EXPECT_STREQ(flags[17].setText, "ATTR_VALUE_CONNECTION_FLAG_CONNECTION_ERROR");
    const auto more = MoreConnectionFlagBits();
    ASSERT_EQ(more.size(), 8u);
    EXPECT_STREQ(more[2].clearText, "ATTR_VALUE_CONNECTION_FLAG_USING_ID_NUMBERING");
    EXPECT_STREQ(more[5].status, "ATTR_VALUE_STATUS_INFORMATIONAL");
}

TEST(DumperTablesTest, SubcomponentSlotLabels)
{
    // Labels are found by position, so one inserted or dropped label shifts those after it. The
    // count together with rows 3, 13 and the last one, 21, would reveal that.
    const auto elements = ElementTypeSlotLabels();
    ASSERT_EQ(elements.size(), 22u);
    EXPECT_STREQ(elements[3], "PowerSupply");
    EXPECT_STREQ(elements[13], "PortB1 SASExternalConnector");
    EXPECT_STREQ(elements[21], "PowerConverterBox");
    const auto components = ComponentTypeSlotLabels();
    ASSERT_EQ(components.size(), 7u);
    EXPECT_STREQ(components[0], "SEP");
    EXPECT_STREQ(components[5], "ISMIC(BladeEnclosureSwitchModule)");
}

} // namespace DumperTablesTesting
