// The slot table's bytes, as the other two processes read and write them.
#include "programs/arvorequestor/SharedSlotTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace ArvoBridge;

TEST(SlotTable, FieldsLieWhereTheOtherProgramsLookForThem)
{
    std::array<unsigned char, kSlotTableBytes> bytes{};
    SharedSlotTable table(bytes.data());
    table.SetCount(0x0102030405060708ull);
    EXPECT_EQ(
        (std::array<unsigned char, 8>{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]}),
        (std::array<unsigned char, 8>{8, 7, 6, 5, 4, 3, 2, 1}));

    // Slot 2 starts at 8 + 2 * 128 = 264.
    ServerSlot slot = table.Slot(2);
    slot.MarkAssigned();
    slot.Publish(0x1F90, 0xA1B2C3D4u);
    const unsigned char* at = bytes.data() + 264;
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at + 1)), "8080:2712847316");
    EXPECT_EQ(at[120], 0xD4);
    EXPECT_EQ(at[123], 0xA1);
    EXPECT_EQ(at[124], 0x90);
    EXPECT_EQ(at[125], 0x1F);
    // Neighbours and reserved bytes stay untouched.
    EXPECT_EQ(bytes[263], 0);
    EXPECT_EQ(at[118] | at[119] | at[126] | at[127], 0);
    EXPECT_EQ(bytes[264 + 128], 0);

    // A new assignment clears what the last server left.
    slot.MarkAssigned();
    EXPECT_TRUE(slot.InUse());
    EXPECT_EQ(slot.Port(), 0);
    EXPECT_EQ(slot.Key(), 0u);
    EXPECT_EQ(slot.EndpointText(), "");
    EXPECT_EQ(at[1] | at[60] | at[117], 0);
}

TEST(SlotTable, EndpointTextKeepsItsTerminator)
{
    std::array<unsigned char, kSlotTableBytes> bytes{};
    bytes.fill(0xEE);
    SharedSlotTable table(bytes.data());
    ServerSlot last = table.Slot(kSlotCount - 1);
    last.SetEndpointText(std::string(200, '7'));
    EXPECT_EQ(last.EndpointText(), std::string(116, '7'));
    EXPECT_EQ(bytes[kSlotTableBytes - kSlotBytes + 117], 0);
    // The field ends at 117; the reserved bytes after it are not written.
    EXPECT_EQ(bytes[kSlotTableBytes - kSlotBytes + 118], 0xEE);
    EXPECT_EQ(EndpointTextOf(65535, 4294967295u), "65535:4294967295");
}

} // namespace
