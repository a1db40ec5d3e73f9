// The controller-log archive on the default machine: console text and
// base-code log of each controller, and the member names that device texts
// make.
#include "app/reports/ControllerLogs.h"
#include "app/reports/ArchiveMemberNames.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/tests/ZipMembers.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/tests/FakeDevices.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace VWDRPL_PRIVATE::ControllerLogsTests {
namespace {

// The simulated debug logs: 14-byte lines naming the log type, NUL-ended.
std::string SimulatedLog(char type, std::size_t size)
{
    std::string line = "LOG t=0 line\n";
    line[6] = type;
    line += '\0';
    std::string log;
    while (log.size() < size)
        log += line;
    return log.substr(0, size);
}

class ControllerLogs : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::SetUp();
        stateDirectory_ = std::filesystem::temp_directory_path() / ("vw-logs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(stateDirectory_);
        std::filesystem::create_directories(stateDirectory_);
    }
    void TearDown() override
    {
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::TearDown();
        std::filesystem::remove_all(stateDirectory_);
    }

    // A fresh library over the default machine with the saved state.
    void StartDefaultMachine()
    {
        ResetReportGlobalsForTests();
        root_ = Core::DevicePtr();
        sim_.reset();
        Reset();
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::ReadFile(Sim::DefaultMachinePath()),
                                                       stateDirectory_.string());
        ASSERT_TRUE(sim_->Opened());
        VWDCOMMON::EnableDiscoveryOperations();
        root_ = Core::DeviceFactory().GetRootDevice();
        Reenumerate();
        ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
    }

    static ZipTest::Members CollectLogs()
    {
        EXPECT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
        Common::OutputStreamToBuffer out;
        EXPECT_TRUE(VWDRPL::WriteControllerLogs(out));
        return ZipTest::ReadMembers(out.GetText());
    }

    std::filesystem::path stateDirectory_;
};

TEST_F(ControllerLogs, ConsoleTextAndBasecodeLogOfEachController)
{
    StartDefaultMachine();
    const ZipTest::Members members = CollectLogs();
    ASSERT_EQ(ZipTest::Names(members), (std::vector<std::string>{"serial_log_slot_1.txt", "basecode_log_slot_1.bin",
                                                                 "serial_log_slot_2.txt", "basecode_log_slot_2.bin"}));
    // The console lines in arrival order, without separators.
    EXPECT_EQ(members[0].second, "Controller started: 14 drives, 6 logical drivesSurface analysis resumed");
    EXPECT_TRUE(members[1].second == SimulatedLog('2', 3000));
    EXPECT_EQ(members[2].second, "");
    EXPECT_EQ(members[3].second, ""); // a log of size 0 still gives its member
    EXPECT_FALSE(IsCaptureSlotTaken());

    // The console text was taken: a machine started again from the saved
    // state has none left, while the base-code log stays.
    StartDefaultMachine();
    const ZipTest::Members again = CollectLogs();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0].second, "");
    EXPECT_TRUE(again[1].second == SimulatedLog('2', 3000));
}

TEST_F(ControllerLogs, NothingWithoutASelection)
{
    StartDefaultMachine();
    EXPECT_FALSE(VWDRPL::DiscoverDevicesOfClass("RPLClassNone"));
    Common::OutputStreamToBuffer out;
    EXPECT_FALSE(VWDRPL::WriteControllerLogs(out));
    EXPECT_EQ(out.GetLength(), 0u);
}

TEST(ArchiveMemberNames, DeviceTextsMakeSafeNameParts)
{
    struct Case {
        const char* slot; // null: no slot attribute
        const char* serial; // null: no serial number
        std::string part;
    } cases[] = {
        {"1", "PXX", "slot_1"},
        {"ATTR_VALUE_SLOT_UNKNOWN", "PX 1/2", "sn_PX_1_2"},
        {"../../etc", nullptr, "slot_______etc"},
        {nullptr, "A-b_9", "sn_A-b_9"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        Core::DevicePtr controller = CoreTest::Make<CoreTest::FakeController>(1);
        if (c.slot != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_SLOT", c.slot));
        if (c.serial != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", c.serial));
        EXPECT_EQ(ControllerMemberPart(*controller), c.part);
    }
}

} // namespace
} // namespace VWDRPL_PRIVATE::ControllerLogsTests
