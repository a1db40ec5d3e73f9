// Option lists of each layout, written out by hand, and the offered value a
// typed value selects.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Make;
using FacadeTest::Node;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// The first parameter of a described operation.
CapabilityPtr Parameter(const std::string& text)
{
    // The text gives an attribute on its first line and its values indented below. "open" marks a
    // range with minimum and maximum, and "current" or "default" after a value marks it. Only the
    // first parameter found is returned.
    return Core::CapabilityFinder(FacadeTest::ParseCapability(text)).FindFirst();
}

// The defaults suit layouts that need no device: a null target, no RAID level and one parity
// group. Tests name a device only where the list depends on the tree around it.
std::string Options(const std::string& text, const std::string& attribute, Core::DevicePtr device = {},
                    const std::string& raid = "", const std::string& groups = "1")
{
    return CMFacade::FormatParameterOption(Parameter(text), attribute, device, raid, groups, false);
}

class FacadeOptionLists : public FacadeTest::TreeTest {
protected:
    // The controller is made anew for each test, because some tests attach operations, attributes
    // or arrays to it.
    void SetUp() override
    {
        TreeTest::SetUp();
        controller_ = AddController("CTRL");
    }

    Node controller_;
};

TEST_F(FacadeOptionLists, RangesAndFixedLayouts)
{
    // A null parameter is valid input and gives a sentence instead of an empty list.
    EXPECT_EQ(CMFacade::FormatParameterOption(CapabilityPtr(), "ATTR_NAME_RAID", {}, "", "1", false),
              "\n   There are no options currently available.\n");
    // Limits are given in blocks, and 2048 blocks make one MB, so 4294967296 is shown as 2097152.
    // The minimum of 16 blocks is far below half an MB and shows as 0. The MaxMBR line appears
    // because the maximum reaches 2 TB.
    EXPECT_EQ(Options("ATTR_NAME_USEABLE_BLOCKS open ATTR_NAME_MINIMUM_VALUE=16 ATTR_NAME_MAXIMUM_VALUE=4294967296\n"
                      "  0\n",
                      "ATTR_NAME_USEABLE_BLOCKS"),
              "\nAvailable options are:\n   Max: 2097152 (Units in MB)\n   Min: 0 (Units in MB)"
              "\n   MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)\n");
    // One block less is enough to lose the MaxMBR line. The maximum is cut down to 2097151 so that
    // it never promises more than there is, while the minimum of 3072 blocks, 1.5 MB, is rounded
    // to 2.
    EXPECT_EQ(Options("ATTR_NAME_USEABLE_BLOCKS open ATTR_NAME_MINIMUM_VALUE=3072 ATTR_NAME_MAXIMUM_VALUE=4294967295\n"
                      "  0\n",
                      "ATTR_NAME_USEABLE_BLOCKS"),
              "\nAvailable options are:\n   Max: 2097151 (Units in MB)\n   Min: 2 (Units in MB)\n");
    // Only the two ends of the range are written out, with the write share as 100 minus the read
    // share. The increment line tells the user which values between them are accepted.
    EXPECT_EQ(Options("ATTR_NAME_CACHE_RATIO_READ_PERCENT open ATTR_NAME_MINIMUM_VALUE=0 ATTR_NAME_MAXIMUM_VALUE=100 "
                      "ATTR_NAME_CACHE_RATIO_INCREMENT=5\n  0\n",
                      "ATTR_NAME_CACHE_RATIO_READ_PERCENT"),
              "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write"
              "\n\n   Values must be in increments of 5%\n");
    EXPECT_EQ(Options("ATTR_NAME_POST_PROMPT_TIMEOUT open ATTR_NAME_MINIMUM_VALUE=0 ATTR_NAME_MAXIMUM_VALUE=255\n  0\n",
                      "ATTR_NAME_POST_PROMPT_TIMEOUT"),
              "\nAvailable options are:\n   Max: 255\n   Min: 0\n");
    // Zero means disabled and is shown apart, so the bracketed range starts at 1 although the
    // minimum is 0.
    EXPECT_EQ(Options("ATTR_NAME_SURFACE_ANALYSIS_DELAY open ATTR_NAME_MINIMUM_VALUE=0 ATTR_NAME_MAXIMUM_VALUE=30\n"
                      "  3 default\n  15 current\n",
                      "ATTR_NAME_SURFACE_ANALYSIS_DELAY"),
              "\nAvailable options are:\n   0 = disabled | [1..30] secs (current: 15, default: 3)\n\n");
    // This layout has a fixed order: flushenable comes first although the operation lists the
    // disabling value first.
    EXPECT_EQ(Options("ATTR_NAME_CACHE_FLAG\n  ATTR_VALUE_CACHE_FLAG_DISABLE\n  ATTR_VALUE_CACHE_FLAG_FLUSH\n",
                      "ATTR_NAME_CACHE_FLAG"),
              "\nAvailable options are:\n   flushenable\n   flushdisable\n");
}

// The three modes are always listed, and the delays only decide which one carries a mark: 0 marks
// disable, 1 marks high, and 600 marks idle along with its delay.
TEST_F(FacadeOptionLists, SurfaceScanModes)
{
    // The extended delay is kept in tenths of a second.
    EXPECT_EQ(Options("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED\n  600 current\n  0 default\n", "surfacescanmode"),
              "\nAvailable options are:\n   disable (default)\n   high\n"
              "   idle (current, with surfacescandelay=60)\n");
    // The plain delay is in whole seconds, so 600 is shown as 600 here and not divided by ten as
    // above.
    EXPECT_EQ(Options("ATTR_NAME_SURFACE_ANALYSIS_DELAY\n  600 current\n  1 default\n", "surfacescanmode"),
              "\nAvailable options are:\n   disable\n   high (default)\n"
              "   idle (current, with surfacescandelay=600)\n");
}

TEST_F(FacadeOptionLists, BootPrecedenceNamesTheCurrentVolumes)
{
    const Node array = Make("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
    controller_->AddChild(array);
    // The volume identifier is what ties this drive to the controller's boot setting. Its drive
    // number 1 is shown plus one, hence "logicaldrive 2" in the list.
    array->AddChild(Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                         {{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "VOL2"}}));
    controller_->Set("ATTR_NAME_BOOT_VOLUME_PRIMARY", "VOL2");
    // No drive here carries this identifier, so "secondary" is listed without a current drive.
    controller_->Set("ATTR_NAME_BOOT_VOLUME_SECONDARY", std::string(32, '0'));
    // The target is the array, while the boot settings are on the controller above it, so they
    // have to be found by going up the tree. "none" is listed although the operation offers only
    // the other two.
    EXPECT_EQ(Options("ATTR_NAME_BOOT_VOLUME_PRECEDENCE\n  ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY\n"
                      "  ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY\n",
                      "ATTR_NAME_BOOT_VOLUME_PRECEDENCE", array),
              "\nAvailable options are:\n   primary (current drive: logicaldrive 2)\n   secondary\n   none\n");
}

TEST_F(FacadeOptionLists, EncryptionSwitchesFollowWhatTheOperationOffers)
{
    const std::string volatileKey = "ATTR_NAME_VOLATILE_KEY\n  ATTR_VALUE_VOLATILE_KEY_TRUE\n"
                                    "  ATTR_VALUE_VOLATILE_KEY_FALSE\n";
    // The list is drawn from what the controller offers for this operation, so the offer has to be
    // in place before the options are formatted.
    controller_->Offer("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", volatileKey);
    EXPECT_EQ(Options(volatileKey, "ATTR_NAME_VOLATILE_KEY", controller_), "\nAvailable options are:\n   on\n   off\n");
    // An operation offering "on" alone shows it.
    controller_->Offer("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS",
                       "ATTR_NAME_VOLATILE_KEY\n  ATTR_VALUE_VOLATILE_KEY_TRUE\n");
    // The parameter passed in still holds both values. Only the controller's new offer has
    // changed, and "off" disappears with it.
    EXPECT_EQ(Options(volatileKey, "ATTR_NAME_VOLATILE_KEY", controller_), "\nAvailable options are:\n   on\n");

    // FALSE is described first but TRUE is listed first, so the order on screen is fixed as on
    // before off and does not follow the description.
    const std::string password = "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED\n"
                                 "  ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE\n"
                                 "  ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE\n";
    controller_->Offer("OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP", password);
    // Without a word of its own, a value shows as itself.
    EXPECT_EQ(Options(password, "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED", controller_),
              "\nAvailable options are:\n   ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE"
              "\n   ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE\n");
}

TEST_F(FacadeOptionLists, PlainListsWithMarksAndFullStripes)
{
    // Plain lists keep the order in which the operation gives its values and put the mark after
    // the word.
    EXPECT_EQ(Options("ATTR_NAME_ELEVATOR_SORT\n  ATTR_VALUE_ELEVATOR_SORT_ENABLED current\n"
                      "  ATTR_VALUE_ELEVATOR_SORT_DISABLED default\n",
                      "ATTR_NAME_ELEVATOR_SORT"),
              "\nAvailable options are:\n   enable (current value)\n   disable (default value)\n");
    EXPECT_EQ(Options("ATTR_NAME_SHRINK_TYPE\n  ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS\n"
                      "  ATTR_VALUE_SHRINK_TYPE_ORIGINAL\n",
                      "ATTR_NAME_SHRINK_TYPE"),
              "\nAvailable options are:\n   yes (remove parity groups)\n"
              "   no (reduce number of drives in each parity group)\n");

    // RAID 5 on four data drives: three strips of data per stripe.
    const Node array = Make("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
    controller_->AddChild(array);
    std::vector<Core::DevicePtr> drives;
    for (int i = 0; i < 4; ++i) {
        drives.push_back(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        controller_->AddChild(drives.back());
    }
    // RAID 5 gives up one drive's worth of space to parity, so these four drives leave three data
    // strips. The full stripe is then three times the strip.
    FacadeTest::Associate(array, "ASSOCIATION_DATA_DRIVE", {drives[0], drives[1], drives[2], drives[3]});
    // Strip sizes are in blocks, two to the kb: 32 is shown as 16 kb and 256 as 128 kb.
    const std::string strips = "ATTR_NAME_STRIPE_SIZE\n  32\n  256 default\n";
    // The full stripes are 3 x 16 = 48 and 3 x 128 = 384 kb. Only the first line spells out the
    // label; later lines give the figure after the slash.
    EXPECT_EQ(Options(strips, "ATTR_NAME_STRIPE_SIZE", array, "ATTR_VALUE_RAID_5"),
              "\nAvailable options are:\n   16 kb / Full Stripe Size: 48 kb\n   128 kb / 384 kb (default value)\n");
    // No RAID level chosen, or a controller as target: no full stripes.
    EXPECT_EQ(Options(strips, "ATTR_NAME_STRIPE_SIZE", array),
              "\nAvailable options are:\n   16 kb\n   128 kb (default value)\n");
    EXPECT_EQ(Options(strips, "ATTR_NAME_STRIPE_SIZE", controller_, "ATTR_VALUE_RAID_5"),
              "\nAvailable options are:\n   16 kb\n   128 kb (default value)\n");
    // An instance without the attribute still gives its (empty) line.
    EXPECT_EQ(Options("ATTR_NAME_RAID\n  ATTR_VALUE_RAID_5\n    ATTR_NAME_OTHER\n", "ATTR_NAME_OTHER_ATTRIBUTE"),
              "\nAvailable options are:\n   \n");
}

TEST(FacadeValueSelection, WordsNumbersAndRatios)
{
    const std::string size = "ATTR_NAME_USEABLE_BLOCKS open ATTR_NAME_MINIMUM_VALUE=3072 ATTR_NAME_MAXIMUM_VALUE=%s\n"
                             "  0\n";
    // The template is copied before the marker is replaced, so each row can put in its own maximum
    // and the original stays usable. The marker is found and replaced as plain text; no
    // printf-style formatting takes place.
    auto sizeWith = [&size](const char* maximum) {
        std::string text = size;
        text.replace(text.find("%s"), 2, maximum);
        return Parameter(text);
    };
    const std::string ratio = "ATTR_NAME_CACHE_RATIO_READ_PERCENT open ATTR_NAME_MINIMUM_VALUE=0 "
                              "ATTR_NAME_MAXIMUM_VALUE=100 ATTR_NAME_CACHE_RATIO_INCREMENT=%s\n  0\n";
    auto ratioWith = [&ratio](const char* increment) {
        std::string text = ratio;
        text.replace(text.find("%s"), 2, increment);
        return Parameter(text);
    };
    struct Case {
        CapabilityPtr capability;
        const char* attribute;
        const char* value;
        bool selected;
    };
    const char* kSize = "ATTR_NAME_USEABLE_BLOCKS";
    const char* kRatio = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
    // With both limits at 3072 blocks no whole number of MB fits: 2 would need 4096 blocks. Words
    // such as "max" still select. For the 64-bit row, 9007199254740992 x 2048 is exactly 2 to the
    // 64th, one more than the largest block count. A ratio must add up to 100, lie within the
    // limits and match the increment: 30/60 fails the sum, 110/-10 the limits, and 25/75 the
    // increment of 10 but not that of 5.
    const Case cases[] = {
        // Shown minimum 2 (1.5 MiB rounded); maximum 2 GiB.
        {sizeWith("4194304"), kSize, "2", true},
        {sizeWith("4194304"), kSize, "1", false},
        {sizeWith("4194304"), kSize, "2048", true},
        {sizeWith("4194304"), kSize, "2049", false},
        {sizeWith("3072"), kSize, "2", false},
        {sizeWith("3072"), kSize, "max", true},
        {sizeWith("3072"), kSize, "min", true},
        {sizeWith("3072"), kSize, "default", true},
        {sizeWith("3072"), kSize, "maxmbr", false},
        {sizeWith("4294967296"), kSize, "maxmbr", true},
        // A size whose blocks would not fit in 64 bits.
        {sizeWith("18446744073709551615"), kSize, "9007199254740992", false},
        {ratioWith("5"), kRatio, "50", true},
        {ratioWith("5"), kRatio, "30/60", false},
        {ratioWith("10"), kRatio, "25/75", false},
        {ratioWith("5"), kRatio, "25/75", true},
        {ratioWith("5"), kRatio, "min", false},
        {ratioWith("5"), kRatio, "max", true},
        {ratioWith("5"), kRatio, "default", true},
        {ratioWith("5"), kRatio, "110/-10", false},
        // An increment below one counts as one.
        {ratioWith("0"), kRatio, "33/67", true},
        {ratioWith("0.5"), kRatio, "33/67", true},
        {Parameter("ATTR_NAME_RAID\n  ATTR_VALUE_RAID_5\n  ATTR_VALUE_RAID_1 default\n"), "ATTR_NAME_RAID",
         "ATTR_VALUE_RAID_5", true},
        {Parameter("ATTR_NAME_RAID\n  ATTR_VALUE_RAID_5\n"), "ATTR_NAME_RAID", "5", false},
        {Parameter("ATTR_NAME_RAID\n  ATTR_VALUE_RAID_5\n"), "ATTR_NAME_RAID", "default", false},
        {CapabilityPtr(), "ATTR_NAME_RAID", "default", false},
    };
    for (const Case& c : cases) {
        // The result starts as null in every round, and a value that is not accepted leaves it so.
        // Whether it is set is the only sign of success that the call gives here.
        CapabilityPtr chosen;
        CMFacade::GetParameterRange(chosen, c.capability, c.attribute, c.value);
        EXPECT_EQ(static_cast<bool>(chosen), c.selected) << c.attribute << " " << c.value;
    }
    // "default" and "current" go by the marks.
    const CapabilityPtr marked = Parameter("ATTR_NAME_RAID\n  ATTR_VALUE_RAID_5\n  ATTR_VALUE_RAID_1 default\n"
                                           "  ATTR_VALUE_RAID_6 current\n");
    CapabilityPtr chosen;
    CMFacade::GetParameterRange(chosen, marked, "ATTR_NAME_RAID", "default");
    EXPECT_EQ(chosen->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_1");
    // The same pointer is used again, so this also shows that a new selection replaces the one
    // already held.
    CMFacade::GetParameterRange(chosen, marked, "ATTR_NAME_RAID", "current");
    EXPECT_EQ(chosen->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_6");
}

} // namespace
} // namespace VWDCML_PRIVATE
