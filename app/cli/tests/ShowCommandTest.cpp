// The show command through the executor: which form runs, over which
// devices in which order, with which options, and the messages around them.
// The recorder sees every device handed to the show and status objects, so
// these tests hold whatever the printers themselves print.
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/tests/ExecutorFixture.h"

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
    before = Identifies("slot0");
    Run("ctrl slot=0 show");
    EXPECT_EQ(Identifies("slot0") - before, admission + 1);
}

TEST_F(ShowOnCliMachine, StatusRunsTheStatusObjectOverEveryTarget)
{
    const Turn turn = Run("ctrl slot=0 ld all show status");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(Devices(), "logicaldrive 1 logicaldrive 2 logicaldrive 3");
    for (const ShowRunRecord& run : runs_)
        EXPECT_TRUE(run.status);
    EXPECT_EQ(turn.output, "\n   logicaldrive 1 (100.0 GB, 1): OK\n   logicaldrive 2 (200.0 GB, 1): OK\n"
                           "   logicaldrive 3 (300.0 GB, 1): OK\n\n");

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

} // namespace
} // namespace CliTest
