// The show command through the executor: which form runs, over which
// devices in which order, with which options, and the messages around them.
// The recorder sees every device handed to the show and status objects, so
// these tests hold whatever the printers themselves print.
#include "app/cli/engine/CTarget.h"
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CliTest {
namespace {

using VWDCML_PRIVATE::ShowRunRecord;

class ShowThroughExecutor : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        VWDCML_PRIVATE::SetShowRunRecorderForTests([this](const ShowRunRecord& run) { runs_.push_back(run); });
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::SetShowRunRecorderForTests({});
        ExecutorFixture::TearDown();
    }

    Turn Run(const std::string& line)
    {
        runs_.clear();
        return Begin(line);
    }
    // The devices handed over, blank-separated, drives by address alone.
    std::string Devices() const
    {
        std::string names;
        for (const ShowRunRecord& run : runs_) {
            std::string name = run.device;
            if (name.rfind("physicaldrive ", 0) == 0)
                name = name.substr(14);
            names += (names.empty() ? "" : " ") + name;
        }
        return names;
    }

    std::vector<ShowRunRecord> runs_;
};

class ShowOnCliMachine : public ShowThroughExecutor {
protected:
    void SetUp() override
    {
        ShowThroughExecutor::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/cli_machine.json"));
    }
};

TEST_F(ShowOnCliMachine, ANamedDeviceShowsInDetailAWildcardAsAList)
{
    const struct {
        const char* line;
        bool detail;
    } cases[] = {
        {"ctrl slot=0 pd 1I:1:1 show", true},     {"ctrl slot=0 pd all show", false},
        {"ctrl slot=0 pd all show detail", true}, {"ctrl slot=0 pd allunassigned show", false},
        {"ctrl slot=0 ld 1 show", true},
    };
    for (const auto& c : cases) {
        Run(c.line);
        ASSERT_FALSE(runs_.empty()) << c.line;
        for (const ShowRunRecord& run : runs_) {
            EXPECT_EQ(run.detail, c.detail) << c.line;
            EXPECT_FALSE(run.config || run.ssdInfo || run.ssdSummary || run.configNotes || run.status) << c.line;
        }
    }
}

TEST_F(ShowOnCliMachine, APlainShowFramesItsDevicesAndRefreshesEachControllerOnce)
{
    const Turn one = Run("ctrl slot=5 show");
    EXPECT_EQ(Devices(), "Orrin Array C110-8i in Slot 5");
    EXPECT_EQ(one.output.substr(0, 1), "\n");
    EXPECT_EQ(one.output.substr(one.output.size() - 2), "\n\n");

    // Every command reads each controller target again, once.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t slot0 = Identifies("slot0");
        const std::size_t slot5 = Identifies("slot5");
        Run("ctrl all show");
        EXPECT_EQ(Identifies("slot0") - slot0, 1u);
        EXPECT_EQ(Identifies("slot5") - slot5, 1u);
    }
    // Drives are shown from the model: only the admission of "slot=0" reads.
    std::size_t before = Identifies("slot0");
    Run("ctrl slot=0 pd all show");
    const std::size_t admission = Identifies("slot0") - before;
    EXPECT_GT(admission, 0u);
    // A controller named by its slot was read by its admission, which is
    // the show's refresh: it is not read a second time.
    before = Identifies("slot0");
    Run("ctrl slot=0 show");
    EXPECT_EQ(Identifies("slot0") - before, admission);
    before = Identifies("slot0");
    Run("ctrl slot=0 show config");
    EXPECT_EQ(Identifies("slot0") - before, admission);
}

TEST_F(ShowOnCliMachine, StatusRunsTheStatusObjectOverEveryTarget)
{
    // Whatever an earlier command left, each status run starts afresh.
    VWDCML_PRIVATE::PrintedSpareDriveIds().PushBack("left over");
    const Turn turn = Run("ctrl slot=0 ld all show status");
    EXPECT_TRUE(VWDCML_PRIVATE::PrintedSpareDriveIds().IsEmpty());
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(Devices(), "logicaldrive 1 logicaldrive 2 logicaldrive 3");
    for (const ShowRunRecord& run : runs_)
        EXPECT_TRUE(run.status);
    EXPECT_EQ(turn.output, "\nlogicaldrive 1\nlogicaldrive 2\nlogicaldrive 3\n\n");

    // A drive type narrows the drives first.
    Run("ctrl slot=0 pd all show status drivetype=ss_sata");
    EXPECT_EQ(Devices(), "1I:1:8");
}

TEST_F(ShowOnCliMachine, ParameterErrorsShowNothing)
{
    const struct {
        const char* line;
        const char* output;
        int result;
    } cases[] = {
        {"ctrl slot=0 show status=x", "\nError: Invalid parameters. status \n\n", 3},
        {"ctrl slot=0 pd all show status=x drivetype=sas", "\nError: Invalid parameters. status \n\n", 3},
        {"ctrl slot=0 show drivetype=?", "\nAvailable options are:\n   sas\n   ss_sas\n   ss_sata\n\n", 0},
        {"ctrl slot=0 show drivetype=scsi", "Invalid drive type specified.\n", 3},
        {"ctrl slot=0 show drivetype=sas", "\nError: The specified target must be a physical drive.\n\n", 3},
        {"ctrl slot=0 show erasepattern=?",
         "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero\n",
         0},
        {"ctrl slot=0 show erasepattern=foo",
         "Error:  Invalid parameters. erasepattern \nAvailable options are:\n   overwrite\n   block\n   crypto\n"
         "   random_random_zero\n   random_zero\n   zero\n",
         3},
        {"ctrl slot=0 pd all show erasepattern=zero",
         "\nError: The specified device does not have any supported physical drives.\n\n", 3},
        {"ctrl slot=0 show ssdinfo detail summary", "\nError: Invalid parameters.\n\n", 3},
        {"ctrl slot=0 pd all show ssdinfo", "\nError: The specified target must be a controller.\n\n", 3},
        {"ctrl slot=0 pd all show pdctrlinfo", "\nError: The specified target must be a controller.\n\n", 3},
        {"ctrl slot=0 pd all show config",
         "\nError: The target must be a controller when using the \"config\" parameter.\n\n", 3},
        // The filter runs, then the parameter the plain show does not take
        // is named.
        {"ctrl slot=0 pd all show drivetype=sata status",
         "\nCommand Line Entered: \n   controller slot=0 physicaldrive all show drivetype=sata status\n\nError: "
         "\"status\"  See help "
         "for usage.\n\n",
         3},
    };
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
        EXPECT_TRUE(runs_.empty()) << c.line;
    }
}

class ShowOnShowMachine : public ShowThroughExecutor {
protected:
    void SetUp() override
    {
        ShowThroughExecutor::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/show_machine.json"));
    }

    // Drive 1I:1:1 of slot 0 (the resolution reads the controller again).
    Core::DevicePtr FirstDrive()
    {
        VWDCML_PRIVATE::CTarget target{VWDCML_PRIVATE::CLIPrinter()};
        VWDCML_PRIVATE::TargetDeviceList devices;
        target.ParseCommandLine("controller slot=0 physicaldrive 1I:1:1 show", VWDCML_PRIVATE::TargetDeviceList(),
                                false, false, "show");
        target.AppendDevices(devices);
        return devices.Size() == 1 ? devices[0].first : Core::DevicePtr();
    }
};

// The slot 0 controller's configuration in the logical order: ports and
// enclosures under their own names, array A with its logical drives by data
// offset (the later drive 2 lies first), its data drives and the spare it
// shares with B, array B likewise, then the unassigned drives.
const char kSlot0[] = "Orrin Array C110-8i in Slot 0 (Embedded)";
const char kSlot1[] = "Orrin Array C110-8i in Slot 1";
const char kSlot0Tree[] = "AC:3823018560,Port:0\n"
                          "AC:3823018560,Port:1\n"
                          "Internal Drive Cage at Port 1I, Box 1\n"
                          "Internal Drive Cage at Port 2I, Box 2\n"
                          "array A\n"
                          "logicaldrive 2\n"
                          "logicaldrive 1\n"
                          "physicaldrive 1I:1:1\n"
                          "physicaldrive 1I:1:2\n"
                          "physicaldrive 1I:1:5\n"
                          "array B\n"
                          "logicaldrive 3\n"
                          "physicaldrive 1I:1:3\n"
                          "physicaldrive 1I:1:4\n"
                          "physicaldrive 1I:1:5\n"
                          "physicaldrive 2I:2:1\n"
                          "physicaldrive 2I:2:2\n"
                          "physicaldrive 2I:2:3\n";

TEST_F(ShowOnShowMachine, ShowConfigListsEachControllerInBlocksOfTheLogicalOrder)
{
    const Turn turn = Run("ctrl all show config");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(turn.output,
              std::string("\n") + kSlot0 + "\n\n" + kSlot0Tree + "\n" + "\n" + kSlot1 +
                  "\n\nAC:1404077962,Port:0\nInternal Drive Cage at Port 1I, Box 1\narray A\nlogicaldrive 1\n"
                  "physicaldrive 1I:1:1\nphysicaldrive 1I:1:2\nphysicaldrive 1I:1:3\n\n");
    for (const ShowRunRecord& run : runs_) {
        EXPECT_TRUE(run.config && run.configNotes) << run.device;
        EXPECT_FALSE(run.detail || run.physicalView || run.ssdInfo || run.ssdSummary || run.logicalDriveGapPrinted)
            << run.device;
    }

    // "detail" may come first; the physical view changes the option, not
    // the tree's order.
    Run("set view=p");
    const Turn detail = Run("ctrl slot=0 show detail config");
    EXPECT_EQ(detail.output, std::string("\n") + kSlot0 + "\n\n" + kSlot0Tree + "\n");
    for (const ShowRunRecord& run : runs_)
        EXPECT_TRUE(run.detail && run.physicalView) << run.device;
    EXPECT_EQ(Run("ctrl slot=0 show config detail").output, detail.output);
}

TEST_F(ShowOnShowMachine, AnErrorWhileAControllerIsShownStopsTheTree)
{
    // The first controller's printer fails: its devices are still listed,
    // the second controller is not.
    VWDCML_PRIVATE::SetShowRunRecorderForTests([this](const ShowRunRecord& run) {
        runs_.push_back(run);
        if (run.device == kSlot0)
            VWDCML_PRIVATE::SetCommandErrorFlag();
    });
    const Turn turn = Run("ctrl all show config");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(turn.output, std::string("\n") + kSlot0 + "\n\n" + kSlot0Tree + "\n");
}

TEST_F(ShowOnShowMachine, TheViewOrdersDriveListings)
{
    // Logical: by array, each shared spare under both of its arrays.
    Run("ctrl slot=0 pd all show");
    EXPECT_EQ(Devices(), "1I:1:1 1I:1:2 1I:1:5 1I:1:3 1I:1:4 1I:1:5 2I:2:1 2I:2:2 2I:2:3");
    // The drive printer shows the shared spare under the array named.
    Run("ctrl slot=0 array B pd all show");
    EXPECT_EQ(runs_.size(), 3u);
    for (const ShowRunRecord& run : runs_)
        EXPECT_EQ(run.targetText, "B");

    // Physical: the drives in use first, then by enclosure.
    Run("set view=p");
    Run("ctrl slot=0 pd all show");
    EXPECT_EQ(Devices(), "1I:1:1 1I:1:2 1I:1:3 1I:1:4 1I:1:5 1I:1:5 2I:2:1 2I:2:2 2I:2:3");
    for (const ShowRunRecord& run : runs_)
        EXPECT_TRUE(run.physicalView);
}

TEST_F(ShowOnShowMachine, FiltersNarrowTheDrivesShown)
{
    Run("ctrl slot=0 pd all show drivetype=ss_sas");
    EXPECT_EQ(Devices(), "2I:2:1");

    // The failed unassigned drive offers no erase, the spare is in use.
    const Turn zero = Run("ctrl slot=0 pd all show erasepattern=zero");
    EXPECT_EQ(zero.output, "physicaldrive 2I:2:1\nphysicaldrive 2I:2:2\n");
    EXPECT_FALSE(runs_[0].detail);
    Run("ctrl slot=0 pd all show detail erasepattern=random_zero");
    EXPECT_EQ(Devices(), "2I:2:1 2I:2:2");
    EXPECT_TRUE(runs_[0].detail);
    const Turn none = Run("ctrl slot=0 pd 2I:2:3 show erasepattern=zero");
    EXPECT_EQ(none.output, "\nError: The specified device does not have any supported physical drives.\n\n");
}

TEST_F(ShowOnShowMachine, SsdInfoShowsEveryControllerThenTheTotalsOnce)
{
    const Turn summary = Run("ctrl all show ssdinfo summary");
    EXPECT_EQ(summary.output, std::string("\n") + kSlot0 + "\n" + kSlot1 + "\n\n");
    ASSERT_EQ(runs_.size(), 3u);
    EXPECT_EQ(runs_[2].device, "");
    for (const ShowRunRecord& run : runs_)
        EXPECT_TRUE(run.ssdInfo && run.ssdSummary && !run.detail);

    Run("ctrl slot=0 show ssdinfo detail");
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_TRUE(runs_[0].ssdInfo && runs_[0].detail && !runs_[0].ssdSummary);

    // A host bus adapter has an SSD report but no creating-controller record.
    Run("ctrl nonoa show ssdinfo");
    EXPECT_EQ(Devices(), "HBA:48_0_0");
    const Turn refused = Run("ctrl nonoa show pdctrlinfo");
    EXPECT_EQ(refused.output, "\nError: The specified target must be a controller.\n\n");
}

TEST_F(ShowOnShowMachine, PdCtrlInfoReadsEachControllerUnderTheMaskAndSwitchesItOff)
{
    // Without the mask a drive does not tell its creating controller.
    const char kCreatingSerial[] = "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER";
    Run("ctrl slot=0 show");
    EXPECT_FALSE(FirstDrive()->HasAttribute(kCreatingSerial));

    const std::size_t slot0 = Identifies("ctl0");
    const std::size_t slot1 = Identifies("ctl1");
    const Turn turn = Run("ctrl all show pdctrlinfo");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(turn.output, std::string(kSlot0) +
                               " Controller Serial Number: OAC0SHOW0001\n"
                               "   physicaldrive 1I:1:1 Creating Controller Serial Number: OAC0SHOW0001\n"
                               "   physicaldrive 1I:1:2 Creating Controller Serial Number: OAC0SHOW0001\n"
                               "\n" +
                               kSlot1 + " Controller Serial Number: OAC1SHOW0002\n\n");
    EXPECT_FALSE(Schema::IsControllerInfoReadEnabled());
    // Read again although the admission of "all" did not.
    EXPECT_EQ(Identifies("ctl0") - slot0, 1u);
    EXPECT_EQ(Identifies("ctl1") - slot1, 1u);
}

TEST_F(ShowOnCliMachine, ShowConfigListsTheEnclosureProcessors)
{
    Run("ctrl slot=0 show config");
    EXPECT_NE(Devices().find("Enclosure SEP"), std::string::npos);
}

} // namespace
} // namespace CliTest
