// The questions the handlers ask about picked drives and arrays, on the
// default machine's discovered tree with a few attributes set by hand.
#include "app/webui/HandlerPredicates.h"
#include "app/webui/tests/DefaultMachineFixture.h"

namespace WebUiTest {
namespace {

// The tests write attributes straight onto the devices the manager holds, so a predicate given
// only an id reads the value just set. Values stay on a device until they are overwritten or
// removed, so each table case has to set all that it depends on.
class HandlerPredicates : public DefaultMachineFixture {
protected:
    void Set(const std::string& id, const char* name, const std::string& value)
    {
        // The id must name a device in the discovered tree, because the result of the lookup is
        // dereferenced unchecked.
        Manager().GetDevice(id)->SetAttribute(Core::NamedAttribute(name, value));
    }

    // The first drives get these marketing-block counts ("" removes it).
    Ids Sized(const std::vector<std::string>& counts)
    {
        Ids ids;
        // There must be no more counts than discovered drives, since drives_ is indexed without a
        // bounds check.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // Removing the attribute matters because an earlier case may have left a count on the
            // same drive. The case {"", "abc", "0"} would otherwise still see the 500 set on the
            // first drive before it.
            if (counts[i].empty())
                Manager().GetDevice(drives_[i])->RemoveAttribute("ATTR_NAME_MARKETING_BLOCKS");
            else
                Set(drives_[i], "ATTR_NAME_MARKETING_BLOCKS", counts[i]);
            ids.push_back(drives_[i]);
        }
        return ids;
    }

};

TEST_F(HandlerPredicates, DrivesDifferFromTheFirstNonZeroCount)
{
    struct Case {
        std::vector<std::string> counts;
        bool differ;
    };
    // Comparison starts at the first non-zero count, and a zero after that point does count as a
    // difference: {"0", "500", "500"} agrees while {"500", "0"} differs. The last row shows that
    // counts are compared as numbers, since "+500" and " 500" are different texts for 500.
    const Case cases[] = {
        {{"0", "500", "500"}, false}, // leading zeros are not compared
        {{"500", "0"}, true},
        {{"500", "600", "500"}, true},
        {{"500"}, false},
        {{}, false},
        {{"", "abc", "0"}, false}, // absent and non-numeric read as 0
        {{"+500", " 500"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VWDOPL::DrivesDifferInSize(Sized(c.counts)), c.differ) << ::testing::PrintToString(c.counts);
}

TEST_F(HandlerPredicates, ArraySizeIsItsSmallestDataDrive)
{
    const Ids data = VWDOPL::GetDataDriveIds(arrays_[0]);
    ASSERT_GE(data.size(), 2u);
    for (const std::string& id : data)
        Set(id, "ATTR_NAME_MARKETING_BLOCKS", "500");
    // This has to follow the loop, which would put the drive back to 500. With one data drive at
    // 400 and the others at 500, the array's size is 400.
    Set(data[1], "ATTR_NAME_MARKETING_BLOCKS", "400");
    const Ids spare = {drives_.back()};

    Set(spare.front(), "ATTR_NAME_MARKETING_BLOCKS", "400");
    EXPECT_FALSE(VWDOPL::DrivesDifferFromArraySize({spare.front(), spare.front()}, arrays_[0]));
    // A larger drive differs as much as a smaller one.
    Set(spare.front(), "ATTR_NAME_MARKETING_BLOCKS", "500");
    // 500 equals the count of all but one data drive, yet it still differs, because only the
    // smallest, 400, is compared.
    EXPECT_TRUE(VWDOPL::DrivesDifferFromArraySize(spare, arrays_[0]));
    // Without data drives (a controller has none) the listed drives are
    // compared with each other.
    EXPECT_FALSE(VWDOPL::DrivesDifferFromArraySize(spare, controller_));
}

TEST_F(HandlerPredicates, AttributePredicatesMatchWholeTexts)
{
    const Ids ids = {drives_[0], drives_[1]};
    struct Case {
        bool (*predicate)(const VWDOPL::IdList&);
        const char* name;
        const char* match;
        const char* near;
    };
    // Where it can, the near value is the matching text with a suffix, so a comparison by prefix
    // would fail the first row.
    const Case cases[] = {
        {VWDOPL::AnyDriveFailed, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_FAILED_2"},
        {VWDOPL::AnyDrivePredictiveFailure, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE",
         "ATTR_VALUE_STATUS_OK"},
        {VWDOPL::AnyBootTarget, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE", "ATTR_VALUE_BOOT_TARGET_FALSE"},
        {VWDOPL::AnyDriveExposedToOS, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE",
         "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
        {VWDOPL::AnyDriveMaskedFromHbaHasRis, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS",
         "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE"},
        {VWDOPL::AnyDriveSanitizeCapable, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED",
         "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE"},
    };
    for (const Case& c : cases) {
        // Both drives are reset first because the first two rows share ATTR_NAME_STATUS, and the
        // second drive still holds the first row's match.
        Set(ids[0], c.name, c.near);
        Set(ids[1], c.name, c.near);
        EXPECT_FALSE(c.predicate(ids)) << c.name;
        // Only the second drive matches, so a predicate that looked at just the first id would
        // fail here.
        Set(ids[1], c.name, c.match);
        EXPECT_TRUE(c.predicate(ids)) << c.name;
        EXPECT_FALSE(c.predicate({})) << c.name;
        // An id the manager does not know matches nothing.
        EXPECT_FALSE(c.predicate({"no such id"})) << c.name;
    }
}

TEST_F(HandlerPredicates, IdListsSplitAndCompareInOrder)
{
    EXPECT_EQ(VWDOPL::SplitAtBar(""), Ids{});
    EXPECT_EQ(VWDOPL::SplitAtBar("a"), Ids{"a"});
    // A trailing bar yields an empty last id, although an empty text yields no ids at all. The
    // extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(VWDOPL::SplitAtBar("a|b|"), (Ids{"a", "b", ""}));
    EXPECT_EQ(VWDOPL::SplitAtBar("a||b"), (Ids{"a", "", "b"}));
    EXPECT_FALSE(VWDOPL::SameIdLists({"a", "b"}, {"b", "a"}));
    EXPECT_FALSE(VWDOPL::SameIdLists({"a"}, {"a", "b"}));
    EXPECT_TRUE(VWDOPL::SameIdLists({}, {}));

    EXPECT_EQ(VWDOPL::GetDataDriveIds(controller_), Ids{});
    EXPECT_EQ(VWDOPL::GetAttributeText(controller_.get(), "ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // A missing attribute and a null device both read as empty text, so callers cannot tell the
    // two apart.
    EXPECT_EQ(VWDOPL::GetAttributeText(controller_.get(), "ATTR_NAME_NONE"), "");
    EXPECT_EQ(VWDOPL::GetAttributeText(nullptr, "ATTR_NAME_TYPE"), "");
    // The layer's variables always say yes.
    EXPECT_TRUE(VWDOPL::IsSanitizeSupported());
}

TEST_F(HandlerPredicates, LogicalDriveCountsSearchTheWholeSubtree)
{
    // The second array holds a RAID 10 and a RAID 0 logical drive.
    EXPECT_EQ(VWDOPL::CountNonRaid0LogicalDrives(arrays_[1]), 1);
    EXPECT_EQ(VWDOPL::CountLogicalDrivesWithRaid(arrays_[1], "ATTR_VALUE_RAID_0"), 1);
    // One of these two is in the second array and the other elsewhere below the controller, so the
    // count has to descend through the arrays.
    EXPECT_EQ(VWDOPL::CountLogicalDrivesWithRaid(controller_, "ATTR_VALUE_RAID_10"), 2);
    EXPECT_EQ(VWDOPL::CountNonRaid0LogicalDrives(Core::DevicePtr()), 0);
}

TEST_F(HandlerPredicates, FullStripesNeverWrapOrDivideByZero)
{
    // Six data drives in the first array, four in the second, two in the
    // caching array.
    ASSERT_EQ(VWDOPL::GetDataDriveIds(arrays_[0]).size(), 6u);
    // The expected sizes below are worked out from these drive counts, so a different machine
    // stops the test here.
    ASSERT_EQ(VWDOPL::GetDataDriveIds(arrays_[1]).size(), 4u);
    ASSERT_EQ(VWDOPL::GetDataDriveIds(arrays_[2]).size(), 2u);
    struct Case {
        std::size_t array;
        const char* raid;
        int groups;
        int strip;
        std::uint64_t half;
    };
    // The expected value is the strip size times the drives that carry distinct data, halved. RAID
    // 5 on four drives gives 3 * 512 / 2 = 768. RAID 50 and 60 count a single parity group: six
    // drives in two groups leave 3 - 1 = 2 for RAID 50, so 512, and 3 - 2 = 1 for RAID 60, so 256.
    // An unknown RAID text gives 0, even when it differs by just a trailing space.
    const Case cases[] = {
        {1, "ATTR_VALUE_RAID_5", 1, 512, 768},
        {0, "ATTR_VALUE_RAID_50", 2, 512, 512},
        {0, "ATTR_VALUE_RAID_60", 2, 512, 256},
        {0, "ATTR_VALUE_RAID_1", 1, 512, 768},
        {0, "ATTR_VALUE_RAID_0", 1, 64, 192},
        {0, "ATTR_VALUE_RAID_1KTW", 1, 512, 512},
        {0, "ATTR_VALUE_RAID_6", 1, 100, 200},
        {0, "ATTR_VALUE_RAID_7", 1, 512, 0},
        {0, "ATTR_VALUE_RAID_5 ", 1, 512, 0},
        // Fewer data drives than the parity needs, and no parity group.
        {2, "ATTR_VALUE_RAID_60", 2, 512, 0},
        {0, "ATTR_VALUE_RAID_50", 0, 512, 0},
        {0, "ATTR_VALUE_RAID_60", -1, 512, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VWDOPL::ComputeFullStripeSize(arrays_[c.array], c.raid, c.groups, c.strip), c.half)
            << c.raid << " " << c.groups;
    // The controller has no data drives, so subtracting two parity drives from an unsigned zero
    // would wrap to a huge size; the result must be 0.
    EXPECT_EQ(VWDOPL::ComputeFullStripeSize(controller_, "ATTR_VALUE_RAID_6", 1, 512), 0u);
    EXPECT_EQ(VWDOPL::ComputeFullStripeSize(Core::DevicePtr(), "ATTR_VALUE_RAID_5", 1, 512), 0u);
}

} // namespace
} // namespace WebUiTest
