// The array printer on hand-made trees: the detail block with its space
// figures, spare and acceleration lines, cache arrays, split mirrors without
// a partner, the warnings, the one-line form and the config layout's gaps.
#include "app/cli/tests/ShowPrinterTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Node;

// Builds small attribute trees under one controller and compares the printed text of their arrays
// with exact strings, down to blank lines and trailing spaces. SetUp makes the controller,
// AddArray hangs an array with two data drives on it, and a test then prints through Show, or
// through MakeShow and Run when it must set or read the state kept between arrays. Attributes left
// out of an array matter as much as those given, since the printer drops or shortens the matching
// lines.
class ArrayPrinter : public ShowTest::ShowPrinterTest {
protected:
    void SetUp() override
    {
        // GoogleTest runs only the most derived SetUp, so without this call the base fixture's own
        // preparation would be skipped.
        ShowPrinterTest::SetUp();
        // Slot and name come back in the heading the tests expect, "Orrin Array T1 in Slot 4".
        controller_ = AddSlotController("C1", "4", "Orrin Array T1");
    }

    // An array of two data drives of 1000 blocks each in use.
    Node AddArray(FacadeTest::Attributes attributes)
    {
        const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", attributes);
        // The drives are children of the controller and only associated with the array, so the
        // array itself has no child nodes. The number of associated data drives is a factor in the
        // used space.
        Associate(
            array, "ASSOCIATION_DATA_DRIVE",
            {Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")});
        return array;
    }

    Node controller_;
};

TEST_F(ArrayPrinter, DetailBlockOfADataArrayWithASpare)
{
    const Node array = AddArray({{"ATTR_NAME_ARRAY_LABEL", "A"},
                                 {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                 {"ATTR_NAME_FREE_BLOCKS", "6000000"},
                                 {"ATTR_NAME_NEXT_DATA_OFFSET", "2000000"},
                                 {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                 {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
                                 {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
                                 {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"}});
    // The spare must not count as used space: with three drives instead of two, 6000000 blocks
    // would be used and both shares would read 50.0%. As it is, 4000000 blocks of 512 bytes give
    // 1.9 GB, and the 6000000 free ones give 2930 MB.
    Associate(array, "ASSOCIATION_SPARE_DRIVE", {Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")});
    // Used: 2 drives x 2000000 blocks; free 6000000: 40 % used, 60 % free.
    EXPECT_EQ(Show({array}), "Orrin Array T1 in Slot 4\n"
                             "\n"
                             "   Array: A\n"
                             "      Interface Type: SAS\n"
                             "      Unused Space: 2930  MB (60.0%)\n"
                             "      Used Space: 1.9 GB (40.0%)\n"
                             "      Status: OK\n"
                             "      Array Type: Data \n"
                             "      Spare Type: dedicated\n"
                             "      QSN SSD Orrin Path: disable\n"
                             "\n"
                             "\n");
}

TEST_F(ArrayPrinter, CacheArrayHasItsOwnLabelAndNoAcceleration)
{
    // The acceleration mode is the same as in the data array above, so the absent acceleration
    // line is due to the array type and not to a missing attribute.
    const Node array = AddArray({{"ATTR_NAME_ARRAY_LABEL", "C"},
                                 {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"},
                                 {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"}});
    // Neither used nor free space: both shares read 0.0.
    EXPECT_EQ(Show({array}), "Orrin Array T1 in Slot 4\n"
                             "\n"
                             "   OrrinCache Array: C\n"
                             "      Used Space: 0 MB (0.0%)\n"
                             "      Array Type: OrrinCache Array \n"
                             "\n"
                             "\n");
    // The one-line form has no colon after the label and ends in one empty line, where the detail
    // block ends in two.
    EXPECT_EQ(Show({array}, {.detail = false}), "Orrin Array T1 in Slot 4\n"
                                                "\n"
                                                "   OrrinCache Array C\n"
                                                "\n");
}

TEST_F(ArrayPrinter, SplitMirrorWithoutAPartnerEndsItsTypeLine)
{
    // No child at all, and a child that names no other half.
    const Node childless = AddArray(
        {{"ATTR_NAME_ARRAY_LABEL", "P"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"}});
    const Node unpaired = AddArray(
        {{"ATTR_NAME_ARRAY_LABEL", "Q"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}});
    // This child carries a signature but nothing that points to a partner, so the search for the
    // other half has a node to look at and still finds none.
    Add(unpaired, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_SIGNATURE", "7"}});
    const std::string text = Show({childless, unpaired});
    // The three newlines are the end of the type line, the block's own empty line and the closing
    // one. If the type line were left open, only two would follow.
    EXPECT_NE(text.find("      Array Type: Primary Array \n\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      Array Type: Backup Array \n\n\n"), std::string::npos) << text;
}

TEST_F(ArrayPrinter, WarningsByStatus)
{
    struct Case {
        const char* status;
        const char* warning; // after "      Warning: ", or empty for none
    };
    const Case cases[] = {
        {"ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL",
         "A spare drive assigned to this array is too small. Any spare assigned\n"
         "      to the array must be at least as large as the smallest data drive in the\n"
         "      array.  Some operations on the array will not be available until the\n"
         "      spare drive is replaced.\n\n"},
        {"ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", "The logical drives on this array are not contiguous.\n\n"},
        {"ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
         "There is a drive currently being erased on this array. In order to\n"
         "       revert the status of the array back to OK, the erasing drive must be\n"
         "      reenabled.\n\n"},
        {"ATTR_VALUE_STATUS_FAILED", "One of the drives on this array have failed or has been removed.\n\n"},
        {"ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE",
         "One of the drives on this array have failed or has been removed.\n\n"},
        {"ATTR_VALUE_STATUS_OK", ""},
        {"ATTR_VALUE_STATUS_TRANSFORMING", ""},
    };
    // The arrays pile up under the same controller, but Show gets only the newest, so earlier
    // cases do not reach the text.
    for (const Case& c : cases) {
        const Node array = AddArray({{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_STATUS", c.status}});
        const std::string text = Show({array});
        const std::string block = text.substr(text.find("      Used Space: "));
        // The first double newline ends the property lines, so the tail starts where a warning
        // would. For status OK just the closing newline is left.
        const std::string tail = block.substr(block.find("\n\n") + 2);
        // The warning texts end in an empty line of their own, and two more newlines follow them.
        // The whole tail is compared, so the uneven indents of the wrapped lines count too.
        EXPECT_EQ(tail, *c.warning ? "      Warning: " + std::string(c.warning) + "\n\n" : "\n") << c.status;
    }
}

TEST_F(ArrayPrinter, OneLineForm)
{
    const Node full = AddArray({{"ATTR_NAME_ARRAY_LABEL", "A"},
                                {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                {"ATTR_NAME_FREE_BLOCKS", "6000000"}});
    // With the free space goes the closing parenthesis, and with the label the words "array A" and
    // their indent.
    const Node bare = AddArray({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    // Without label and free space the line keeps its bare pieces, and is
    // still ended.
    EXPECT_EQ(Show({full, bare}, {.detail = false}), "Orrin Array T1 in Slot 4\n"
                                                     "\n"
                                                     "   array A (SAS, Unused Space: 2930  MB)\n"
                                                     "\n"
                                                     " (SAS, \n"
                                                     "\n");
}

TEST_F(ArrayPrinter, ConfigLayoutGapsAndMarkers)
{
    const Node first = AddArray({{"ATTR_NAME_ARRAY_LABEL", "A"}});
    const Node second = AddArray({{"ATTR_NAME_ARRAY_LABEL", "B"}});
    // Both runs below share this object, because the gap flags live in it and carry over from one
    // array to the next.
    CShowOp show = MakeShow({.detail = false, .config = true});
    // The first array gets no gap but its closing empty line; its lists'
    // markers are re-armed after it.
    show.logicalDriveGapPrinted = true;
    // Both markers start as true so that finding them false after the run proves that printing the
    // array reset them.
    show.physicalDriveGapPrinted = true;
    EXPECT_EQ(Run(show, {first}), "   array A\n\n");
    EXPECT_FALSE(show.logicalDriveGapPrinted);
    EXPECT_FALSE(show.physicalDriveGapPrinted);
    // After a drive list has cleared the suppression, the next array gets
    // one blank line.
    show.arrayGapSuppressed = false;
    EXPECT_EQ(Run(show, {second}), "\n   array B\n\n");
    // Printing the array turns the suppression on again, so the blank line is spent once and an
    // array that follows directly gets none.
    EXPECT_TRUE(show.arrayGapSuppressed);
    // The detail block ends in its own empty line, then the closing one.
    CShowOp detailed = MakeShow({.detail = true, .config = true});
    // A fresh object keeps the flags of the runs above out of this one. Unlike the output of Show,
    // the config layout has no controller heading here.
    EXPECT_EQ(Run(detailed, {first}), "   Array: A\n      Used Space: 0 MB (0.0%)\n\n\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
