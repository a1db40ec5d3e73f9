// "show ssdinfo" counts on hand-made controllers: an array controller's SAS
// and SATA SSDs with their wear-out trips, a host bus adapter's SSDs with
// NVMe, and the summary's totals over both, cleared after each summary.
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/SsdTotals.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FacadeTest::CapturedPrinter;
using FacadeTest::Node;
using VWDCML_PRIVATE::CShowOp;

// A controller that counts its refreshes: a hand-made tree has nothing to
// rediscover, so a real reenumeration would empty it.
class RefreshCountingController : public FacadeTest::TreeDevice {
public:
    ReenumerateResults Reenumerate(ReenumeratePredicate&) override
    {
        ++refreshes;
        return {};
    }
    int refreshes = 0;
};
using CountingNode = Common::shared_ptr<RefreshCountingController>;

// The expected counts come from this tree: array_ holds two SAS SSDs, one of them worn out, one
// SATA SSD and two drives that are not SSDs. hba_ holds one NVMe drive, one SATA SSD and one plain
// SATA drive.
class SsdInfoTest : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // The SSD totals live outside the show operation, so counts left by an earlier test would
        // be added to this one's summary.
        VWDCML_PRIVATE::ResetSsdTotals();
        array_ = Counting("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        array_->Set("ATTR_NAME_CONTROLLER_NAME", "C1");
        const auto drive = [this](const char* interface, bool wornOut) {
            Node d = Add(array_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_INTERFACE", interface}});
            // The wear-out attribute is set only on the worn drive. The others lack it altogether,
            // which must count as not worn out.
            if (wornOut)
                d->Set("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                       "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE");
        };
        drive("ATTR_VALUE_INTERFACE_SAS_SSD", true);
        drive("ATTR_VALUE_INTERFACE_SAS_SSD", false);
        drive("ATTR_VALUE_INTERFACE_SATA_SSD", false);
        drive("ATTR_VALUE_INTERFACE_SAS", false);
        drive("ATTR_VALUE_INTERFACE_SATA", false);

        hba_ = Counting("ATTR_VALUE_TYPE_HBA");
        Add(hba_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
            {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}});
        Add(hba_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
            {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}});
        Add(hba_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
            {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}});
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::ResetSsdTotals();
        TreeTest::TearDown();
    }

    CountingNode Counting(const char* type)
    {
        // Built by hand because the node has to be a RefreshCountingController. The typed pointer
        // that is returned lets a test read refreshes, while the same object also hangs in the
        // tree.
        CountingNode controller(new RefreshCountingController);
        controller->Set("ATTR_NAME_TYPE", type);
        top_->AddChild(controller);
        return controller;
    }

    // The count lines of one controller's block, up to its first blank line.
    static std::string Counts(const Node& controller)
    {
        CapturedPrinter out;
        CShowOp show(false, out.printer, false, false, false, true, false, false);
        // The same drive type is passed for both controllers, yet the host bus adapter's block
        // still counts its drives, which have the other type.
        show.PrintSsdDriveList(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        const std::string text = out.Text();
        // Adding 2 keeps the blank line in the result. Without a blank line in the text, npos + 2
        // wraps round to 1, leaving a single character that cannot match an expected block.
        return text.substr(0, text.find("\n\n") + 2);
    }

    static std::string Summary(std::initializer_list<CountingNode> controllers)
    {
        CapturedPrinter out;
        // The seventh argument is true here and false in Counts: this operation gathers totals for
        // a summary, and the text it captures holds no per-controller blocks.
        CShowOp show(false, out.printer, false, false, false, true, true, false);
        for (const CountingNode& controller : controllers) {
            Core::DeviceOperationPtr operation;
            // Each controller is handled by a fresh copy, but the original prints the summary. The
            // totals can reach it only because they are kept outside the object.
            CShowOp(show).Perform(controller, operation);
        }
        show.PrintSsdSummary();
        return out.Text();
    }

    CountingNode array_;
    CountingNode hba_;
};

// Two SAS and one SATA SSD make three; the plain SAS and SATA drives are left out. The worn-out
// drive is also one of the three, not an extra.
TEST_F(SsdInfoTest, ArrayControllerCountsItsSasAndSataSsds)
{
    EXPECT_EQ(Counts(array_), "   Total Solid State Drives with Wearout Status: 1\n"
                              "   Total Orrin Array Solid State Drives: 3\n"
                              "   Total Solid State SATA Drives: 1\n"
                              "   Total Solid State SAS Drives: 2\n"
                              "   Total Solid State Drives: 3\n"
                              "\n");
    // One call that prints a drive list refreshes its controller once.
    EXPECT_EQ(array_->refreshes, 1);
}

TEST_F(SsdInfoTest, HostBusAdapterCountsNvmeToo)
{
    EXPECT_EQ(Counts(hba_), "   Total Solid State Drives with Wearout Status: 0\n"
                            "   Total Non Orrin Array Solid State Drives: 2\n"
                            "   Total Solid State SATA Drives: 1\n"
                            "   Total Solid State NVMe Drives: 1\n"
                            "   Total Solid State Drives: 2\n"
                            "\n");
}

TEST_F(SsdInfoTest, ControllerWithoutSsdsStillShowsItsWearoutLineAndBlankLines)
{
    const CountingNode empty = Counting("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    empty->Set("ATTR_NAME_CONTROLLER_NAME", "C2");
    CapturedPrinter out;
    CShowOp show(false, out.printer, false, false, false, true, false, false);
    Core::DeviceOperationPtr operation;
    show.Perform(empty, operation);
    // Lines whose count is zero are dropped, except the wear-out line. Perform goes through two
    // drive types but prints that line once, and the second pass adds only blank lines.
    EXPECT_EQ(out.Text(), "Unknown Controller\n"
                          "   Total Solid State Drives with Wearout Status: 0\n"
                          "\n\n"
                          "\n\n");
    // Once for each drive type.
    EXPECT_EQ(empty->refreshes, 2);
}

TEST_F(SsdInfoTest, SummaryTotalsEveryControllerAndStartsAfreshEachTime)
{
    // The closing total counts NVMe drives as the per-controller blocks do.
    const std::string both = "   Total Solid State Drives with Wearout Status: 1\n"
                             "   Total Orrin Array Solid State Drives: 3\n"
                             "   Total Non Orrin Array Solid State Drives: 2\n"
                             "   Total Solid State NVMe Drives: 1\n"
                             "   Total Solid State SATA Drives: 2\n"
                             "   Total Solid State SAS Drives: 2\n"
                             "   Total Solid State Drives: 5\n"
                             "\n";
    EXPECT_EQ(Summary({array_, hba_}), both);
    // The same numbers again show that printing a summary clears the totals. Otherwise the second
    // call would report two worn-out drives and ten SSDs.
    EXPECT_EQ(Summary({array_, hba_}), both);
    // With the host bus adapter left out, the lines for other drives and NVMe vanish instead of
    // showing zero.
    EXPECT_EQ(Summary({array_}), "   Total Solid State Drives with Wearout Status: 1\n"
                                 "   Total Orrin Array Solid State Drives: 3\n"
                                 "   Total Solid State SATA Drives: 1\n"
                                 "   Total Solid State SAS Drives: 2\n"
                                 "   Total Solid State Drives: 3\n"
                                 "\n");
}

} // namespace
