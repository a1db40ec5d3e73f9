// Drive lists: ranges expanded, single addresses passed on, malformed ranges
// refused with their message and an empty list.
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CommandFlags.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

// Builds the expected text of a long range by counting the last number up: "1:1" with count 3
// gives "1:1,1:2,1:3".
std::string Addresses(const std::string& first, int count)
{
    std::string text;
    // The last colon keeps a port and box together as the prefix. Without a colon, npos + 1 wraps
    // to 0, so the prefix is empty and the whole text is the number.
    const std::size_t colon = first.rfind(':');
    for (int bay = std::stoi(first.substr(colon + 1)), i = 0; i < count; ++i, ++bay)
        text += (i == 0 ? "" : ",") + first.substr(0, colon + 1) + std::to_string(bay);
    return text;
}

TEST(ParseDriveList, ExpandsRangesAndPassesSingleAddressesOn)
{
    struct Case {
        const char* text;
        bool mark;
        std::string expanded;
    } cases[] = {
        {"all", false, "all"},
        {"allunassigned", false, "allunassigned"},
        {"ALL", false, "ALL"},
        {"9z:1", false, "9Z:1"},
        {"x", false, "X"},
        {"1:1,,1:2", false, "1:1,,1:2"},
        {"1:1-1:3,2:5", false, "1:1,1:2,1:3,2:5"},
        {"1i:1:69-1i:2:1", false, "1I:1:69,1I:1:70,1I:2:0,1I:2:1"},
        {"1:3-1:3", false, "1:3"},
        {"1:70-2:1", false, "1:70,2:0,2:1"},
        {"1:1-1:99", false, Addresses("1:1", 70)},
        {"1E:1:1-1I:1:3", false, "1E:1:1,1E:1:2,1E:1:3"},
        {"1:1-1:2", true, "1:1*,1:2*"},
    };
    for (const Case& c : cases) {
        // The error state is kept outside the call, so without a reset one case could be judged by
        // an earlier one.
        ResetCommandFlags();
        Common::OutputStreamToBuffer sink;
        EXPECT_EQ(ParseDriveList(CLIPrinter(&sink), c.text, c.mark), c.expanded) << c.text;
        EXPECT_EQ(sink.GetText(), "") << c.text;
        EXPECT_TRUE(IsCommandErrorFree()) << c.text;
    }
    // Port letters allow ranges across ports.
    Common::OutputStreamToBuffer sink;
    const std::string acrossPorts = ParseDriveList(CLIPrinter(&sink), "1I:1:1-2I:1:1", false);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(acrossPorts.rfind("1I:1:1,1I:1:2,", 0), 0u) << acrossPorts;
    EXPECT_EQ(acrossPorts.substr(acrossPorts.size() - 7), ",2I:1:1") << acrossPorts;
    EXPECT_TRUE(IsCommandErrorFree());
}

TEST(ParseDriveList, RefusesAMalformedRangeWithItsMessage)
{
    const std::string invalid = "Invalid physical drive syntax: ";
    const std::string same = "The beginning and ending number must be the same. ";
    const std::string ascending = "The following drive range must be specified in ascending order: ";
    struct Case {
        const char* text;
        std::string message;
    } cases[] = {
        {"1:1-1:2-1:3", invalid + "1:1-1:2-1:3"},
        {"1:1:1-2:1:1", same},
        {"5-7", same},
        {"5-5", invalid + "5-5"},
        {"1:1-2:3:4", invalid + "1:1-2:3:4"},
        {"1:a-1:3", invalid + "1:A-1:3"},
        {"1:2-1:1", ascending + "1:2-1:1"},
        // Valid items before the error are dropped too.
        {"1:1,2:3-2:1", ascending + "2:3-2:1"},
    };
    for (const Case& c : cases) {
        ResetCommandFlags();
        Common::OutputStreamToBuffer sink;
        // The mark is on here too, so an empty result also shows that no star is left behind.
        EXPECT_EQ(ParseDriveList(CLIPrinter(&sink), c.text, true), "") << c.text;
        EXPECT_EQ(sink.GetText(), "\nError: " + c.message + "\n\n") << c.text;
        EXPECT_FALSE(IsCommandErrorFree()) << c.text;
    }
    // The last case leaves the error flag set, and later tests in the same process would see it.
    ResetCommandFlags();
}

} // namespace
} // namespace VWDCML_PRIVATE
