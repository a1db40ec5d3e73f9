// The decode tables of IDENTIFY_CONTROLLER: their counts, member order and
// a few rows, words as the report keys them.
#include "devicemodel/operations/diagnostics/ControllerDecodeTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Operations::ControllerDecode;

TEST(ControllerDecodeTables, FlagBitsAreGroupedByMemberInDecodeOrder)
{
    const auto rows = IdentifyControllerFlagBits();
    // A total next to the counts by member, so a row added to one and lost from another still
    // shows.
    EXPECT_EQ(rows.size(), 120u);
    std::vector<std::string> members;
    std::map<std::string, std::size_t> perMember;
    for (const MemberBitRow& row : rows) {
        // A name is noted when it differs from the previous row's. A member whose rows were split
        // into two runs would appear twice and break the comparison below.
        if (members.empty() || members.back() != row.member)
            members.push_back(row.member);
        ++perMember[row.member];
    }
    EXPECT_EQ(members,
              (std::vector<std::string>{"bSwappedCableFlags", "bControllerFlags", "bExpandDisableCode",
                                        "bSupportedRedundantControllerModes", "bCurrentRedundantControllerMode",
                                        "bRedundantControllerStatus", "bMoreSwappedCableFlags", "bMoreControllerFlags",
                                        "dwYetMoreControllerFlags", "wYetMoreSwappedCableFlags",
                                        "dwEvenMoreControllerFlags", "dwExtraControllerFlags", "dwEncryptionStatus"}));
    EXPECT_EQ(perMember["dwYetMoreControllerFlags"], 31u); // bit 24 has no row
    EXPECT_EQ(perMember["dwEvenMoreControllerFlags"], 10u);
    EXPECT_EQ(perMember["dwEncryptionStatus"], 18u);
    EXPECT_EQ(FlagBitsOf("dwExtraControllerFlags").size(), 7u);
    // The failure reason is a code rather than a set of bits, so it has no rows here.
    EXPECT_TRUE(FlagBitsOf("bRedundantFailureReason").empty());

    // The words keep their spelling; only the location bit records its clear state.
    const auto yetMore = FlagBitsOf("dwYetMoreControllerFlags");
    EXPECT_EQ(yetMore[3].bit.bit, 3);
    EXPECT_STREQ(yetMore[3].bit.setValue, "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED");
    EXPECT_STREQ(yetMore[3].bit.setStatus, "ATTR_VALUE_STATUS_WARNING");
    // Position and bit number part here: bit 24 has no row, so index 24 holds bit 25.
    EXPECT_EQ(yetMore[24].bit.bit, 25);
    const auto evenMore = FlagBitsOf("dwEvenMoreControllerFlags");
    EXPECT_EQ(evenMore.back().bit.bit, 30);
    EXPECT_STREQ(evenMore.back().bit.setValue, "ATTR_VALUE_CONTROLLER_FLAG_FLS_EVEVATOR_SUPPORTED");
    const auto location = FlagBitsOf("bRedundantControllerStatus")[0].bit;
    EXPECT_STREQ(location.clearValue, "ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL");
    for (const MemberBitRow& row : rows) {
        // The exception is found by address. This works because both calls refer to the same table
        // rows; with copies the location row would no longer be skipped and its clear value would
        // fail the check.
        if (&row.bit != &FlagBitsOf("bRedundantControllerStatus")[0].bit) {
            EXPECT_EQ(row.bit.clearValue, nullptr) << row.member << " " << int(row.bit.bit);
        }
    }
    const auto encryption = FlagBitsOf("dwEncryptionStatus");
    EXPECT_STREQ(encryption.back().bit.attribute, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS");
    EXPECT_STREQ(encryption.back().bit.setValue, "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_REMOTE_KEY_NAME_SET");
}

TEST(ControllerDecodeTables, ExtendedMapsEndWithTheZonedInMap)
{
    const auto maps = ExtendedDriveMaps();
    // Ends the test on a wrong count, since the entries are indexed below.
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_STREQ(maps[0].name, "bExtendedDrivePresentMap");
    EXPECT_STREQ(maps[0].offsetField, "wOffsetToExtendedDrivePresentMap");
    // The third map is listed whether or not the controller gives it an offset, while the zoned-in
    // map is left out when its offset is 0.
    EXPECT_FALSE(maps[2].onlyWhenPlaced);
    EXPECT_EQ(maps[3].view, ExtendedMapView::ZonedIn);
    EXPECT_STREQ(maps[3].offsetField, "wOffsetToZonedInDriveMap");
    EXPECT_TRUE(maps[3].onlyWhenPlaced);
}

} // namespace
