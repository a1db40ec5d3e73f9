// Array counts and space, full stripes, HBA mode, numbers and identifiers,
// and the checks that print: numeric ranges, drive types, cache ratios.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Make;
using FacadeTest::Node;

// Checks the facade's helpers on small hand-built device trees: stripe arithmetic, number texts,
// array space, HBA mode, identifiers and the checks that print. The arithmetic tests call static
// helpers without a tree. The others start from a fixture with one controller and one empty array,
// add the devices, attributes or operations they need, and call the facade on those nodes. Helpers
// that print write to a captured printer, and a refusal also sets the command's error flag, which
// is shared state and has to be reset between cases.
TEST(FacadeArithmetic, FullStripeSizes)
{
    struct Case {
        const char* level;
        unsigned long long drives;
        int groups;
        unsigned long long blocks;
        const char* kib;
    };
    // The strip is 256 blocks and the text is the stripe in KiB, two blocks to one. RAID 5 on 4
    // drives has 3 data strips, 768 blocks or 384 KiB. RAID 50 on 6 drives in 2 groups counts one
    // group only: 3 drives less one for parity give 2 strips, 512 blocks. The KTW levels count a
    // third of the drives, rounded down, so 7 drives give 2 strips.
    const Case cases[] = {
        {"ATTR_VALUE_RAID_0", 3, 1, 768, "384"},
        {"ATTR_VALUE_RAID_5", 4, 1, 768, "384"},
        {"ATTR_VALUE_RAID_1", 3, 1, 256, "128"},
        {"ATTR_VALUE_RAID_10", 4, 1, 512, "256"},
        {"ATTR_VALUE_RAID_6", 6, 1, 1024, "512"},
        {"ATTR_VALUE_RAID_50", 6, 2, 512, "256"},
        {"ATTR_VALUE_RAID_60", 8, 2, 512, "256"},
        {"ATTR_VALUE_RAID_1KTW", 6, 1, 512, "256"},
        {"ATTR_VALUE_RAID_10KTW", 7, 1, 512, "256"},
        // A level without a rule, and parity-group levels without a group,
        // keep the stripe the caller preset.
        {"ATTR_VALUE_RAID_4", 4, 1, 896, "448"},
        {"ATTR_VALUE_RAID_50", 6, 0, 896, "448"},
        {"ATTR_VALUE_RAID_60", 8, -1, 896, "448"},
    };
    for (const Case& c : cases) {
        // Three and a half strips, a size that none of the rules can produce, so a preset that was
        // kept cannot be mistaken for a computed one.
        unsigned long long fullStripe = 896;
        EXPECT_EQ(CMFacade::ComputeFullStripeSize(c.level, fullStripe, 256, c.drives, c.groups), c.kib) << c.level;
        EXPECT_EQ(fullStripe, c.blocks) << c.level;
    }
}

TEST(FacadeArithmetic, NumbersAndBytes)
{
    EXPECT_EQ(CMFacade::OneBasedNumberText("0"), "1");
    // Text without a number counts as 0, and a fraction is cut off before one is added, so 4.9
    // becomes 5 and not 6.
    EXPECT_EQ(CMFacade::OneBasedNumberText("x"), "1");
    EXPECT_EQ(CMFacade::OneBasedNumberText(" 4.9"), "5");
    EXPECT_EQ(CMFacade::OneLessNumberText("1"), "0");
    // There is no stop at zero on the way down.
    EXPECT_EQ(CMFacade::OneLessNumberText("0"), "-1");
    // A number too large for a 32-bit signed integer ends at the largest one and does not wrap to
    // a negative.
    EXPECT_EQ(CMFacade::OneBasedNumberText("1e300"), "2147483647");
    EXPECT_FALSE(CMFacade::HasNonAsciiCharacter(""));
    EXPECT_FALSE(CMFacade::HasNonAsciiCharacter("plain ~"));
    // The last two bytes are one UTF-8 letter, and both lie above the ASCII range. The tilde in
    // the line before is the last printable ASCII character.
    EXPECT_TRUE(CMFacade::HasNonAsciiCharacter("caf\xC3\xA9"));

    ParameterList parameters;
    EXPECT_TRUE(CMFacade::RapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT", parameters));
    // The rapid method needs a RAID level that allows it, so a list without a level refuses it, as
    // does RAID 1, which has no parity. Other methods pass whatever the list holds.
    EXPECT_FALSE(CMFacade::RapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID", parameters));
    parameters.PushBack({"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"});
    EXPECT_FALSE(CMFacade::RapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID", parameters));
    // The list still holds RAID 1 from before; the entry added later is enough to allow the
    // method.
    parameters.PushBack({"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"});
    EXPECT_TRUE(CMFacade::RapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID", parameters));
    // A prefix of the method is another method.
    EXPECT_TRUE(CMFacade::RapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAP", ParameterList()));
}

// Gives each test a controller with one array that has no drives, no volumes and no space
// attributes yet, so that a test can see the answers for missing data before it adds any.
class FacadeHelpers : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        controller_ = AddController("CTRL");
        array_ = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "ARR"}});
    }

    Node controller_, array_;
};

TEST_F(FacadeHelpers, ArrayCountsAndSpace)
{
    // -1 says that the device has no data-drive association at all, which differs from a count of
    // zero. Logical drives are counted among the children, so an array without any gives 0.
    EXPECT_EQ(CMFacade::CountArrayDataDrives(array_), -1);
    EXPECT_EQ(CMFacade::GetArrayDriveInterface(array_), "");
    EXPECT_EQ(CMFacade::CountArrayLogicalDrives(array_), 0);
    // With no logical drive there is none that is not OK, so the answer is true.
    EXPECT_TRUE(CMFacade::AllArrayLogicalDrivesOk(array_));

    // Has no interface attribute on purpose and goes first into the association, ahead of the SAS
    // drive.
    const Node first = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {});
    const Node second =
        Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    Associate(array_, "ASSOCIATION_DATA_DRIVE", {first, second});
    EXPECT_EQ(CMFacade::CountArrayDataDrives(array_), 2);
    EXPECT_EQ(CMFacade::CountArrayDataDrives(controller_), -1);
    // Only the first data drive is asked.
    EXPECT_EQ(CMFacade::GetArrayDriveInterface(array_), "");

    Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    EXPECT_TRUE(CMFacade::AllArrayLogicalDrivesOk(array_));
    Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    EXPECT_FALSE(CMFacade::AllArrayLogicalDrivesOk(array_));
    // A physical drive passes this check because it has no logical drives, while the count below
    // answers -1 for it. A caller that needs to know whether the device is an array cannot learn
    // it from the status check.
    EXPECT_TRUE(CMFacade::AllArrayLogicalDrivesOk(first));
    EXPECT_EQ(CMFacade::CountArrayLogicalDrives(array_), 2);
    EXPECT_EQ(CMFacade::CountArrayLogicalDrives(first), -1);

    struct Case {
        const char* offset;
        const char* free;
        const char* unused;
        const char* used;
    };
    // The offset counts on each of the two drives, the free blocks for the whole array. With 1000
    // and 857, used is 2000 of 2857 blocks, 70.0 percent, and free is 30.0. One free block beside
    // an offset of 1499 rounds to 0.0 and 100.0. When both are 0 there is no total to divide by,
    // and both texts are 0.0.
    for (const Case& c :
         {Case{"1000", "2000", "50.0", "50.0"}, Case{"1000", "0", "0.0", "100.0"}, Case{"1499.5", "1", "0.0", "100.0"},
          Case{"1000", "857", "30.0", "70.0"}, Case{"0", "0", "0.0", "0.0"}}) {
        array_->Set("ATTR_NAME_NEXT_DATA_OFFSET", c.offset);
        array_->Set("ATTR_NAME_FREE_BLOCKS", c.free);
        EXPECT_EQ(CMFacade::GetArrayUnusedSpacePercent(array_), c.unused) << c.offset << "/" << c.free;
        EXPECT_EQ(CMFacade::GetArrayUsedSpacePercent(array_), c.used) << c.offset << "/" << c.free;
    }
    // 1 GiB used on each of two drives.
    array_->Set("ATTR_NAME_NEXT_DATA_OFFSET", "2097152");
    // The offset of 2097152 blocks of 512 bytes is multiplied by the two data drives; the text
    // counts in binary units although it says GB.
    EXPECT_EQ(CMFacade::GetArrayUsedSpaceText(array_), "2.0 GB");
    // No data-drive association: no drives, no used space.
    const Node bare = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_NEXT_DATA_OFFSET", "100"}});
    EXPECT_EQ(CMFacade::GetArrayUsedSpacePercent(bare), "0.0");
}

TEST_F(FacadeHelpers, DeletingAnArrayRunsItsOperationWhenOffered)
{
    // An operation that the array does not offer is passed over without being tried, so calling
    // this on any array is harmless to the tree.
    CMFacade::RunDeleteArray(array_);
    EXPECT_TRUE(array_->performed.empty());
    array_->Offer("OPERATION_WRITE_DELETE_ARRAY", "");
    CMFacade::RunDeleteArray(array_);
    EXPECT_EQ(array_->performed, (std::vector<std::string>{"OPERATION_WRITE_DELETE_ARRAY"}));
}

TEST_F(FacadeHelpers, HbaModeByControllerAndPorts)
{
    controller_->Set("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    EXPECT_TRUE(CMFacade::IsHbaModeActive(controller_));
    // Once the controller reports this mode, the enabled flag set above no longer makes HBA mode
    // count as active.
    controller_->Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    EXPECT_FALSE(CMFacade::IsHbaModeActive(controller_));

    // With mixed mode supported the ports take part in the answer, and one port that qualifies is
    // enough.
    controller_->Set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    const Node port = Add(controller_, "ATTR_VALUE_TYPE_PORT",
                          {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
                           {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}});
    // Already in the mode it is pending to, and not changed: no count.
    EXPECT_FALSE(CMFacade::IsHbaModeActive(controller_));
    port->Set("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE");
    EXPECT_TRUE(CMFacade::IsHbaModeActive(controller_));
    port->Set("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE");
    // A port still in another mode but pending to HBA counts too, even though its changed flag is
    // now false.
    port->Set("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    EXPECT_TRUE(CMFacade::IsHbaModeActive(controller_));
}

TEST_F(FacadeHelpers, IdentifiersOfDrivesAndLogicalDrives)
{
    const Node drive =
        Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
            {{"ATTR_NAME_UNIQUE_ID", "PD1"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}});
    Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_UNIQUE_ID", "LD3"}, {"ATTR_NAME_DRIVE_NUMBER", "2"}});
    // From an array, the whole controller is searched.
    EXPECT_EQ(CMFacade::GetPhysicalDriveNameById(array_, "PD1"), "1I:1:1");
    EXPECT_EQ(CMFacade::GetPhysicalDriveNameById(array_, "PD9"), "");
    // The search starts from a physical drive and still finds the volume, which sits under the
    // array. The stored drive number 2 is shown as 3, because the display counts from one.
    EXPECT_EQ(GetLogicalDriveDisplayNumber(drive, "LD3"), "3");
    EXPECT_EQ(GetLogicalDriveDisplayNumber(drive, "LD9"), "");

    // PD9 is offered first but belongs to no device in the tree, so the drive list leaves it out
    // and holds one line for PD1.
    const Common::shared_ptr<Core::Capability> offered =
        FacadeTest::ParseCapability("ATTR_NAME_UNIQUE_ID\n  PD9\n  PD1\n");
    Core::CapabilityFinder finder(offered);
    EXPECT_EQ(CMFacade::GetDriveListText(array_, finder.FindFirst()), "   physicaldrive 1I:1:1\n");

    // Identifiers three levels below the first parameter are offered.
    controller_->Offer("OPERATION_WRITE_CREATE_ARRAY", "ATTR_NAME_RAID\n"
                                                       "  ATTR_VALUE_RAID_5\n"
                                                       "    ATTR_NAME_UNIQUE_ID\n"
                                                       "      PD1\n");
    controller_->Offer("OPERATION_WRITE_NOTHING", "");
    EXPECT_TRUE(CMFacade::CapabilityOffersDeviceId(controller_,
                                                   controller_->GetOperation("OPERATION_WRITE_CREATE_ARRAY"), "PD1"));
    EXPECT_FALSE(CMFacade::CapabilityOffersDeviceId(controller_,
                                                    controller_->GetOperation("OPERATION_WRITE_CREATE_ARRAY"), "PD2"));
    // An operation that is offered without any parameters has no identifiers to find.
    EXPECT_FALSE(
        CMFacade::CapabilityOffersDeviceId(controller_, controller_->GetOperation("OPERATION_WRITE_NOTHING"), "PD1"));
}

TEST_F(FacadeHelpers, CacheRatioMarks)
{
    const std::string list = "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write"
                             "\n\n   Values must be in increments of 5%\n";
    struct Case {
        const char* ratio;
        const char* marked;
    };
    const Case cases[] = {
        {"ATTR_VALUE_CACHE_RATIO_0_100",
         "\nAvailable options are:\n   0% read / 100% write (current value)\n   .\n   .\n   100% read / 0% write"
         "\n\n   Values must be in increments of 5%\n"},
        {"ATTR_VALUE_CACHE_RATIO_100_0",
         "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write (current value)"
         "\n\n   Values must be in increments of 5%\n"},
        {"ATTR_VALUE_CACHE_RATIO_50_50",
         "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   50% read / 50% write (current value)"
         "\n   .\n   .\n   100% read / 0% write\n\n   Values must be in increments of 5%\n"},
    };
    // The helper edits the text in place. A ratio at either end has its line in the list already
    // and gets the mark there; one in between, such as 50/50, gets a line of its own with dots on
    // both sides.
    for (const Case& c : cases) {
        controller_->Set("ATTR_NAME_CACHE_RATIO", c.ratio);
        std::string text = list;
        CMFacade::MarkCurrentCacheRatio(text, controller_);
        EXPECT_EQ(text, c.marked) << c.ratio;
    }
    // The array has no cache ratio attribute, so there is no current value to mark.
    std::string untouched = list;
    CMFacade::MarkCurrentCacheRatio(untouched, array_);
    EXPECT_EQ(untouched, list);
}

TEST_F(FacadeHelpers, NumericRangeUnderASelector)
{
    // The indentation makes the tree: the range from 0 to 10 hangs under the TRUE value of the
    // selector, and FALSE has nothing beneath it.
    controller_->Offer("OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
                       "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE\n"
                       "  ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE\n"
                       "  ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE\n"
                       "    ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS numeric open "
                       "ATTR_NAME_MINIMUM_VALUE=0 ATTR_NAME_MAXIMUM_VALUE=10\n"
                       "      5 default\n");
    const char* options = "retrycnt\nAvailable options are:\n   min: 0\n   max: 10";
    struct Case {
        const char* typed;
        bool goesOn;
        const char* kept;
        std::string printed;
        bool failed;
    };
    // Empty input passes and comes back as 0, not as the offered default of 5. Leading zeros are
    // accepted and kept as typed. A question mark prints the range and stops the command from
    // going on, and the refused texts print the same range after an error line.
    const Case cases[] = {
        {"", true, "0", "", false},
        {"0010", true, "0010", "", false},
        {"?", false, "?", std::string(options) + "\n", false},
        {"5x", false, "5x", "Invalid parameters. " + std::string(options) + "\n", true},
        {"-1", false, "-1", "Invalid parameters. " + std::string(options) + "\n", true},
        {"11", false, "11", "Invalid parameters. " + std::string(options) + "\n", true},
    };
    for (const Case& c : cases) {
        // The error flag would otherwise stay set from one refused case into the next.
        ResetCommandFlags();
        FacadeTest::CapturedPrinter output;
        // Passed by reference and possibly rewritten, so each case needs its own copy.
        std::string value = c.typed;
        EXPECT_EQ(CMFacade(output.printer)
                      .CheckNumericParameterRange(controller_, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
                                                  "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", value,
                                                  "retrycnt", "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE",
                                                  "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE"),
                  c.goesOn)
            << c.typed;
        EXPECT_EQ(value, c.kept);
        EXPECT_EQ(output.Text(), c.printed) << c.typed;
        // A refused number fails the command; a query does not.
        EXPECT_EQ(IsCommandErrorFree(), !c.failed) << c.typed;
    }
    // No range under the other selector value: nothing to check.
    std::string value = "99";
    FacadeTest::CapturedPrinter output;
    EXPECT_TRUE(CMFacade(output.printer)
                    .CheckNumericParameterRange(controller_, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
                                                "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", value,
                                                "retrycnt", "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE",
                                                "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE"));
}

TEST_F(FacadeHelpers, DriveTypeQuery)
{
    FacadeTest::CapturedPrinter output;
    const CMFacade facade(output.printer);
    // Without drives: nothing to check, nothing to offer.
    EXPECT_TRUE(facade.AnswerDriveTypeQuery(controller_, "sas", false));
    EXPECT_FALSE(facade.AnswerDriveTypeQuery(controller_, "?", false));
    EXPECT_EQ(output.Text(), "\n   There are no options currently available.\n\n");

    Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
        {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
         {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
        {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    FacadeTest::CapturedPrinter listed;
    // The last argument is false, so the assigned SAS drive is listed as well. The words do not
    // follow the order in which the drives were added, which was SATA first.
    EXPECT_FALSE(CMFacade(listed.printer).AnswerDriveTypeQuery(controller_, "?", false));
    EXPECT_EQ(listed.Text(), "\nAvailable options are:\n   sas\n   sata\n\n");
    // Passes even when only unassigned drives count, because the SATA drive is unassigned.
    EXPECT_TRUE(facade.AnswerDriveTypeQuery(controller_, "sata", true));
    ASSERT_TRUE(IsCommandErrorFree());
    // Assigned drives do not count when only unassigned ones may be used,
    // and the words are matched exactly.
    for (const char* refused : {"sas", "SAS"}) {
        ResetCommandFlags();
        FacadeTest::CapturedPrinter error;
        // The flag is true for "sas" and false for "SAS". The first is refused because the only
        // SAS drive is in use; the second, where assigned drives do count, is refused for its
        // capital letters alone.
        EXPECT_FALSE(CMFacade(error.printer).AnswerDriveTypeQuery(controller_, refused, refused[0] == 's'));
        EXPECT_NE(error.Text().find("\"drivetype=" + std::string(refused) + "\" is not a valid option for"),
                  std::string::npos)
            << error.Text();
        EXPECT_FALSE(IsCommandErrorFree());
    }
}

} // namespace
} // namespace VWDCML_PRIVATE
