// The page's report requests for volumes the console changed after the
// report library had met them: deleted, moved with their array, and gone
// with a whole array. A volume that is gone is refused, and nothing is
// reported on in its name; one that moved is reported on as it is now.
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/reports/ReportJob.h"

#include <chrono>
#include <thread>

namespace CliTest {
namespace {

constexpr std::uint64_t kHour = 3600ull * 1000;

class ReportsAfterConsoleChanges : public PageAndConsole {
protected:
    // Until the report job the page started has ended, as the page polls.
    void AwaitReportEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Rpc("CheckDiagReportGeneratorBusy", {}).second["isGeneratorBusy"] == true &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(VWDRPL_PRIVATE::ReportJobBusy());
    }

    static std::vector<std::string> ReportSelection()
    {
        std::vector<std::string> ids;
        for (const auto& entry : VWDRPL_PRIVATE::ReportGlobals().selection)
            ids.push_back(entry.second);
        return ids;
    }
};

struct Change {
    const char* name;
    const char* line;
    std::vector<int> gone;  // slot 1's volumes, as the console counts
    std::vector<int> moved; // still there, below an array rebuilt
};

TEST_F(ReportsAfterConsoleChanges, AGoneVolumeIsRefusedAndAMovedOneReportedOn)
{
    // One after the other on the same machine.
    const Change changes[] = {
        {"an array moved", "ctrl slot=1 array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced", {}, {4, 5}},
        {"a volume deleted", "ctrl slot=1 ld 5 delete forced", {5}, {}},
        {"an array deleted", "ctrl slot=1 array B delete forced", {4}, {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The report library meets every device of slot 1; the report's
        // selection is then logical drive 1.
        ASSERT_TRUE(Rpc("GetErrorReport", {controller_}).first) << error_;
        ASSERT_TRUE(Rpc("GetErrorReport", {Volume(1)}).first) << error_;
        ASSERT_EQ(Rpc("BeginCLICommand", {change.line}).second["Result"], 0) << change.line;
        // A move ends with the machine's clock; the console reads the end.
        sim_->clock().Advance(kHour);
        const std::string listed = Console("ctrl slot=1 ld all show");

        for (int number : change.gone) {
            SCOPED_TRACE(number);
            EXPECT_EQ(listed.find("logicaldrive " + std::to_string(number) + " "), std::string::npos) << listed;
            for (const char* method : {"GetErrorReport", "BeginSSDReport", "BeginKDXReport"}) {
                SCOPED_TRACE(method);
                const auto [succeeded, answer] = Rpc(method, {Volume(number)});
                EXPECT_FALSE(succeeded);
                EXPECT_EQ(error_, "STR_ERROR_DEVICE_NO_LONGER_VALID");
                // Nothing started, and logical drive 1 is still the one
                // selected.
                EXPECT_FALSE(VWDRPL_PRIVATE::ReportJobBusy());
                EXPECT_EQ(Rpc("CheckDiagReportGeneratorBusy", {}).second["isGeneratorBusy"], false);
                EXPECT_EQ(ReportSelection(), std::vector<std::string>{Volume(1)});
            }
        }
        for (int number : change.moved) {
            SCOPED_TRACE(number);
            EXPECT_NE(listed.find("logicaldrive " + std::to_string(number) + " "), std::string::npos) << listed;
            ASSERT_TRUE(Rpc("GetErrorReport", {Volume(number)}).first) << error_;
            EXPECT_EQ(ReportSelection(), std::vector<std::string>{Volume(number)});
            ASSERT_TRUE(Rpc("BeginSSDReport", {Volume(number)}).first) << error_;
            AwaitReportEnd();
        }
        // The console still answers, with the volumes the change left.
        EXPECT_NE(Console("ctrl slot=1 ld 1 show").find("Logical Drive: 1"), std::string::npos);
    }

    // A never-seen id is refused alike; the report classes still select.
    EXPECT_FALSE(Rpc("GetErrorReport", {controller_ + ",LD:99"}).first);
    EXPECT_EQ(error_, "STR_ERROR_DEVICE_NO_LONGER_VALID");
    EXPECT_TRUE(Rpc("GetErrorReport", {"RPLClassAllDevices"}).first) << error_;
    EXPECT_TRUE(Rpc("BeginSSDReport", {"RPLClassSSDReport"}).first) << error_;
    AwaitReportEnd();
}

} // namespace
} // namespace CliTest
