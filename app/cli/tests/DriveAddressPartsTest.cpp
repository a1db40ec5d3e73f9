// Ordinals, checks and steps of the port:box:bay parts of a drive address.
#include "app/cli/grammar/DriveAddressParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using Address = std::vector<std::string>;

TEST(DriveAddressParts, Ordinals)
{
    // The E suffix adds 8 to ports 1 to 4 only, so "1E" is 9 and "4E" is 12, while "5E" stays 5.
    // Text with no leading number gives 0, a leading space or minus sign is accepted, and a value
    // too large for 32 bits stops at 2147483647.
    const struct {
        const char* part;
        std::int32_t ordinal;
    } cases[] = {
        {"1I", 1}, {"8I", 8},  {"1E", 9}, {"4E", 12}, {"1i", 1}, {"5E", 5},
        {"x", 0},  {"70", 70}, {" 7", 7}, {"-3", -3}, {"", 0},   {"99999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrivePartOrdinal(c.part), c.ordinal) << c.part;
}

TEST(DriveAddressParts, Validate)
{
    const Address limits = {"4", "8", "70"};
    // A box above its limit drags the bay with it: box 9 becomes 8 and bay 5 becomes 70, the last
    // address in range. The port is not clamped, so "9" and "12E" pass unchanged against limit 4.
    // Empty or zero-padded numbers become "0".
    const struct {
        Address address;
        bool valid;
        Address after;
    } cases[] = {
        {{"1I", "9", "5"}, true, {"1I", "8", "70"}},
        {{"1I", "1", "75"}, true, {"1I", "1", "70"}},
        {{"1I", "00", ""}, true, {"1I", "0", "0"}},
        {{"1I", "1x", "5"}, false, {"1I", "1x", "5"}},
        {{"1", "2", "3", "4"}, false, {"1", "2", "3", "4"}},
        {{"1"}, false, {"1"}},
        {{"12E", "1", "1"}, true, {"12E", "1", "1"}},
        {{"X1I", "1", "1"}, true, {"X1I", "1", "1"}},
        {{"X1IY", "1", "1"}, false, {"X1IY", "1", "1"}},
        {{"1IY", "1", "1"}, true, {"1IY", "1", "1"}},
        {{"9", "1", "1"}, true, {"9", "1", "1"}},
    };
    for (const auto& c : cases) {
        // Validation rewrites its argument, so each case works on a copy and the original stays
        // available for the failure message.
        Address address = c.address;
        EXPECT_EQ(ValidateDriveAddress(address, limits), c.valid) << ::testing::PrintToString(c.address);
        EXPECT_EQ(address, c.after) << ::testing::PrintToString(c.address);
    }
    // Box and bay only.
    Address short_ = {"9", "3"};
    // With two parts the first is the box, so here 9 is clamped to 8 and bay 3 moves to 70.
    EXPECT_TRUE(ValidateDriveAddress(short_, {"8", "70"}));
    EXPECT_EQ(short_, (Address{"8", "70"}));
}

// Every address a range steps through after its start.
std::vector<Address> Steps(Address current, const Address& end, const Address& limits)
{
    std::vector<Address> seen;
    // The cap of 2000 ends the loop should a range never reach its end.
    while (NextDriveAddress(current, end, limits, kLastDrivePart) && seen.size() < 2000)
        seen.push_back(current);
    return seen;
}

TEST(DriveAddressParts, NextSteps)
{
    const Address limits = {"4", "8", "70"};
    EXPECT_EQ(Steps({"1I", "1", "1"}, {"1I", "1", "3"}, limits),
              (std::vector<Address>{{"1I", "1", "2"}, {"1I", "1", "3"}}));
    // After bay 70 the box goes up by one and the bay restarts at 0, not 1.
    EXPECT_EQ(Steps({"1I", "1", "69"}, {"1I", "2", "2"}, limits),
              (std::vector<Address>{{"1I", "1", "70"}, {"1I", "2", "0"}, {"1I", "2", "1"}, {"1I", "2", "2"}}));
    // A port at or above its limit never advances.
    const auto fromExternal = Steps({"1E", "1", "1"}, {"2E", "1", "1"}, limits);
    // back() on an empty vector is undefined, so this check must stop the test first.
    ASSERT_FALSE(fromExternal.empty());
    EXPECT_EQ(fromExternal.back(), (Address{"1E", "8", "70"}));
    // Port names advance across the letters.
    const Address wide = {"12", "8", "70"};
    Address port = {"8I", "8", "70"};
    // Limit 12 leaves room above ordinal 8, so 8I is followed by ordinal 9, written 1E, with box
    // and bay back at 0.
    EXPECT_TRUE(NextDriveAddress(port, {"4E", "8", "70"}, wide, kLastDrivePart));
    EXPECT_EQ(port, (Address{"1E", "0", "0"}));
    port = {"3E", "1", "1"};
    // Passing 0 as the last part steps the port itself and leaves box and bay at 1.
    EXPECT_TRUE(NextDriveAddress(port, {"4E", "1", "1"}, wide, 0));
    EXPECT_EQ(port, (Address{"4E", "1", "1"}));
    // The end reached is per part, not lexicographic.
    Address current = {"2", "5"};
    // Box 2 is already past end box 1 and bay 5 equals end bay 5, so there is no step, although
    // both are below their limits.
    EXPECT_FALSE(NextDriveAddress(current, {"1", "5"}, {"8", "70"}, kLastDrivePart));
}

} // namespace
} // namespace VWDCML_PRIVATE
