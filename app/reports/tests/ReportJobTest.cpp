// The report job on the default machine: its states, a run held at a
// drive's command and watched, cancelled and refused company meanwhile, a
// cancel right after the start, the library's shutdown, and what leaves
// the library as files never holding a secret.
#include "app/reports/ReportJob.h"
#include "app/reports/tests/ReportRunFixture.h"
#include "app/reports/tests/ZipMembers.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionMode.h"
#include "devicemodel/sysmod/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ReportRunTest {
namespace {

using namespace std::chrono_literals;

class ReportJob : public ReportRun {
protected:
    // Holds the first drive error-log read on the first controller: the
    // section of its first drive, well inside the walk.
    std::shared_ptr<Sim::CommandHold> HoldFirstDriveSection()
    {
        auto hold = std::make_shared<Sim::CommandHold>();
        sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
        return hold;
    }

    // A diagnostic report of every top-level device on the default machine,
    // started on the report thread and now held at its first drive.
    void StartHeldReport(std::promise<int>& ended, std::shared_ptr<Sim::CommandHold>& hold)
    {
        StartDefaultMachine();
        ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
        hold = HoldFirstDriveSection();
        ASSERT_TRUE(VWDRPL::BeginKDXReport(false, Notify(ended)));
        ASSERT_TRUE(hold->WaitUntilReached(60s));
    }

    // A notification that fulfils `ended` with the state the job shows then.
    VWDRPL::CompletionNotification Notify(std::promise<int>& ended)
    {
        return [&ended] { ended.set_value(VWDRPL::GetReportStatus().state); };
    }

    static std::size_t Sections() { return Named(Root(), "Device").size(); }
};

TEST_F(ReportJob, StatesBeforeAndAroundASynchronousRun)
{
    StartDefaultMachine();
    VWDRPL::ReportStatus status = VWDRPL::GetReportStatus();
    EXPECT_EQ(status.state, VWDRPL::kReportDone);
    EXPECT_EQ(status.currentDevice, "");

    // A cancel with no job shows until the next start.
    VWDRPL::CancelReport();
    EXPECT_EQ(VWDRPL::GetReportStatus().state, VWDRPL::kReportCancelled);
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(true, nullptr));
    EXPECT_EQ(VWDRPL::GetReportStatus().state, VWDRPL::kReportDone);
    EXPECT_EQ(ChildIds(Root(), "Device"), (std::vector<std::string>{"AC:1129520553", "AC:580453719"}));
}

TEST_F(ReportJob, AHeldRunIsWatchedCancelledAndKeepsOthersOut)
{
    std::promise<int> ended;
    std::shared_ptr<Sim::CommandHold> hold;
    ASSERT_NO_FATAL_FAILURE(StartHeldReport(ended, hold));

    const VWDRPL::ReportStatus status = VWDRPL::GetReportStatus();
    EXPECT_EQ(status.state, VWDRPL::kReportProcessing);
    EXPECT_EQ(status.currentDevice, "Physical Drive (1.2 TB SAS HDD) 1I:1:1");
    EXPECT_EQ(status.currentTopLevelDevice, "Orrin Array C110-8i in slot 1");
    EXPECT_GT(status.devicesProcessed, 0u);
    EXPECT_EQ(status.devicesTotal, 55u);
    EXPECT_LT(status.controllersProcessed, status.controllersTotal);

    // Neither kind of start joins the running job, and nothing that reads
    // the tree or the report runs beside it.
    EXPECT_FALSE(VWDRPL::BeginKDXReport(false, nullptr));
    EXPECT_FALSE(VWDRPL::BeginSSDReport(true, [] { ADD_FAILURE() << "a refused job notified"; }));
    EXPECT_FALSE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    EXPECT_EQ(VWDRPL_PRIVATE::ReportGlobals().selection.Size(), 5u);
    EXPECT_TRUE(VWDRPL::ListDevicesOfClass(VWDRPL::kClassAllDevices).IsEmpty());
    EXPECT_FALSE(VWDRPL::SelectDevice("AC:1129520553"));
    EXPECT_TRUE(VWDRPL::GetErrorReport().IsEmpty());
    EXPECT_EQ(VWDRPL::GetReportText(3), "");

    VWDRPL::CancelReport();
    EXPECT_EQ(VWDRPL::GetReportStatus().state, VWDRPL::kReportCancelled);
    hold->Release();
    EXPECT_EQ(ended.get_future().get(), VWDRPL::kReportCancelled);

    // The tree ends where the cancel was noticed: the held drive's section
    // was under way and is kept, everything after it is left out.
    EXPECT_EQ(ChildIds(Root(), "Device"), std::vector<std::string>{"AC:1129520553"});
    EXPECT_TRUE(Section("AC:1129520553,PD:0"));
    EXPECT_FALSE(Section("AC:1129520553,PD:1"));
    EXPECT_NE(VWDRPL::GetReportText(3), "");

    // The next start runs again.
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, nullptr));
    EXPECT_EQ(VWDRPL::GetReportStatus().state, VWDRPL::kReportDone);
    EXPECT_TRUE(Section("AC:1129520553,PD:1"));
}

TEST_F(ReportJob, ACancelRightAfterTheStartStopsThatJob)
{
    StartDefaultMachine();
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    std::promise<int> ended;
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, Notify(ended)));
    VWDRPL::CancelReport();
    EXPECT_EQ(ended.get_future().get(), VWDRPL::kReportCancelled);
    EXPECT_EQ(Sections(), 0u);
}

TEST_F(ReportJob, ANotificationSeesTheJobEnded)
{
    StartDefaultMachine();
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
    std::promise<int> ended;
    ASSERT_TRUE(VWDRPL::BeginSSDReport(false, Notify(ended)));
    EXPECT_EQ(ended.get_future().get(), VWDRPL::kReportDone);
    EXPECT_NE(VWDRPL::GetReportText(1), "");
}

TEST_F(ReportJob, ShutdownCancelsAndWaitsForTheRunningJob)
{
    std::promise<int> ended;
    std::shared_ptr<Sim::CommandHold> hold;
    ASSERT_NO_FATAL_FAILURE(StartHeldReport(ended, hold));
    std::future<void> released = std::async(std::launch::async, [&hold] {
        std::this_thread::sleep_for(100ms);
        hold->Release();
    });
    VWDRPL::Shutdown();
    // The job has ended by the time the shutdown returns.
    std::future<int> state = ended.get_future();
    ASSERT_EQ(state.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(state.get(), VWDRPL::kReportCancelled);
    released.get();
}

// Runs an encryption operation with its arguments on a device.
template <class Operation>
bool RunOperation(const Core::DevicePtr& device, const std::vector<std::pair<std::string, std::string>>& arguments)
{
    Core::DeviceOperationPtr operation(new Operation);
    for (const auto& [name, value] : arguments)
        operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
    return device->PerformOperation(operation).IsSuccess();
}

// The encryption secrets of a controller set up through the operations, so
// that the library has held every one of them (the crypto officer is logged
// in while the report runs), then every output of the report library and
// the library's log.
TEST_F(ReportJob, SecretsReachNoRenderingArchiveOrLog)
{
    constexpr const char* kOfficer = "Crypto-Officer1!";
    constexpr const char* kUser = "Plain-User-77!";
    constexpr const char* kBoot = "Boot-Secret-2024";
    constexpr const char* kAnswer = "Recovery-Answer-9";
    constexpr const char* kMasterKey = "Master-Key-Local-42";
    struct Sessions {
        Sessions() { Operations::Encryption::ResetSessionsForTests(); }
        ~Sessions() { Operations::Encryption::ResetSessionsForTests(); }
    } sessions;
    const SysModTest::LogCapture log(Common::LogLevel::VerboseFileMask);
    StartReportLibrary(SimTest::DescriptionFile{"data/secrets_machine.json"});
    Core::DeviceFinder finder(root_);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    const Core::DevicePtr controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    ASSERT_TRUE(controller);
    // The crypto officer's password, encryption on and the master key kept
    // by the controller, in one set-up; then the user's password, the boot
    // password and the recovery answer; then a new login.
    ASSERT_TRUE(RunOperation<Operations::WriteSetEncryptionMode>(
        controller,
        {{"ATTR_NAME_NEW_PASSWORD", kOfficer},
         {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
         {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
         {"ATTR_NAME_KEK_NAME", kMasterKey}}));
    Reenumerate();
    ASSERT_TRUE(RunOperation<Operations::WriteSetEncryptionPasswords>(
        controller, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"},
                     {"ATTR_NAME_NEW_PASSWORD", kUser}}));
    ASSERT_TRUE(
        RunOperation<Operations::WriteSetEncryptionBootPassword>(controller, {{"ATTR_NAME_NEW_PASSWORD", kBoot}}));
    ASSERT_TRUE(RunOperation<Operations::WriteSetEncryptionRecoveryParams>(
        controller, {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "Which city was the first data centre in?"},
                     {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", kAnswer}}));
    ASSERT_TRUE(RunOperation<Operations::WriteSetEncryptionLogout>(controller, {}));
    ASSERT_TRUE(RunOperation<Operations::WriteSetEncryptionLogin>(
        controller, {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                     {"ATTR_NAME_CURRENT_PASSWORD", kOfficer}}));
    Reenumerate();
    ASSERT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"),
              "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    ASSERT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE");

    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(true, nullptr));
    std::vector<std::pair<std::string, std::string>> outputs;
    for (int format : {0, 2, 3})
        outputs.emplace_back("rendering " + std::to_string(format), VWDRPL::GetReportText(format));
    Common::OutputStreamToBuffer archive;
    VWDRPL::WriteReportZip(archive);
    const ZipTest::Members members = ZipTest::ReadMembers(archive.GetText());
    EXPECT_EQ(members.size(), 4u);
    outputs.insert(outputs.end(), members.begin(), members.end());
    Common::OutputStreamToBuffer events;
    VWDRPL::WriteRISEventLogs(events);
    outputs.emplace_back("event logs", events.GetText());

    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
    Common::OutputStreamToBuffer logs;
    EXPECT_TRUE(VWDRPL::WriteControllerLogs(logs));
    const ZipTest::Members logMembers = ZipTest::ReadMembers(logs.GetText());
    outputs.insert(outputs.end(), logMembers.begin(), logMembers.end());

    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassSSDReport));
    ASSERT_TRUE(VWDRPL::BeginSSDReport(true, nullptr));
    outputs.emplace_back("SSD script object", VWDRPL::GetReportText(1));
    Common::OutputStreamToBuffer ssd;
    VWDRPL::WriteReportZip(ssd);
    const ZipTest::Members ssdMembers = ZipTest::ReadMembers(ssd.GetText());
    outputs.insert(outputs.end(), ssdMembers.begin(), ssdMembers.end());

    outputs.emplace_back("library log", log.Text());

    for (const auto& [name, text] : outputs) {
        // This machine's controller keeps no console or base-code lines.
        if (!name.ends_with("_slot_1.txt") && !name.ends_with("_slot_1.bin")) {
            EXPECT_FALSE(text.empty()) << name;
        }
        for (const char* secret : {kOfficer, kUser, kBoot, kAnswer, kMasterKey})
            EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds " << secret;
    }
}

} // namespace
} // namespace ReportRunTest
