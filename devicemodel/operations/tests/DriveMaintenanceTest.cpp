// Clearing reserved information and a controller's configuration, failing a
// drive, rescanning a controller's drives and refreshing the volumes of an
// array whose failed drive is back, and re-enabling a disabled volume, on
// simulated controllers.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/maintenance/WriteFailPhysicalDrive.h"
#include "devicemodel/operations/maintenance/WriteReenableLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteRefreshLogicalDrives.h"
#include "devicemodel/operations/settings/WriteClearRIS.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

constexpr const char* kMaintenanceMachine = "data/erase_machine.json";

class DriveMaintenance : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Reopen();
    }

    // A new process on the same state.
    void Reopen()
    {
        OpenMachine(kMaintenanceMachine, state_);
        sim_->machine().Log().Clear();
    }

    Core::DevicePtr Drive(const std::string& slot, int number)
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                    std::to_string(number));
    }

    Sim::ArrayController SimController(std::size_t adapter)
    {
        return *sim_->machine().Snapshot().adapters.at(adapter).controller;
    }

    // The data of each request with that controller opcode, as far as the
    // command log keeps it.
    std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode, std::size_t bytes)
    {
        std::vector<std::vector<std::uint8_t>> sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Bmic(opcode))
            sent.emplace_back(r.dataHead.begin(), r.dataHead.begin() + std::min(bytes, r.dataHead.size()));
        return sent;
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

using DataBytes_ = std::vector<std::vector<std::uint8_t>>;

TEST_F(DriveMaintenance, ClearingRisReachesOnlyTheMaskedDrive)
{
    WriteClearRISFilter filter;
    EXPECT_TRUE(filter.Apply(Drive("1", 8)).IsAvailable());
    EXPECT_EQ(filter.Apply(Drive("1", 5)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS");
    // Run anyway on a drive without one: the filter's answer, nothing sent.
    EXPECT_FALSE(Run<WriteClearRIS>(Drive("1", 5)).IsSuccess());
    EXPECT_TRUE(Commands("sanitizing").empty());

    // The controller sends one request, for drive 8 (kind 2); the simulator
    // takes no other drive number or kind.
    ASSERT_TRUE(Run<WriteClearRIS>(Controller("1")).IsSuccess());
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"6ew"}));
    EXPECT_EQ(Sent(0x6E, 8), (DataBytes_{{0x02, 0, 0, 0, 0x08, 0, 0, 0}}));
    EXPECT_FALSE(SimController(0).FindDrive(8)->details.maskedFromHba);
    Reopen();
    EXPECT_EQ(filter.Apply(Controller("1")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS");
}

TEST_F(DriveMaintenance, TheWholeConfigurationIsClearedWhereTheControllerCan)
{
    WriteClearControllerConfigBMICFilter filter;
    const Core::FilterReturn refused = filter.Apply(Controller("2"));
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "The controller reports it does not support clearing the config - "
              "pIDControllerBuffer->dwExtraControllerFlags & BIT3)");
    EXPECT_FALSE(Run<WriteClearControllerConfigBMIC>(Controller("2")).IsSuccess());
    EXPECT_TRUE(Commands("direct").empty());

    ASSERT_TRUE(Run<WriteClearControllerConfigBMIC>(Controller("1")).IsSuccess());
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"6ew"}));
    EXPECT_EQ(Sent(0x6E, 4), (DataBytes_{{0x01, 0, 0, 0}}));
    EXPECT_TRUE(SimController(0).logicalDrives.empty()) << "kind 1: everything";
}

TEST_F(DriveMaintenance, AFailedDriveStaysFailed)
{
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 5)).IsSuccess());
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"f1w"}));
    EXPECT_EQ(Sent(0xF1, 2), (DataBytes_{{0x05, 0x00}}));
    Reopen();
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILED");

    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xF1), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn refused = Run<WriteFailPhysicalDrive>(Drive("1", 9));
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(SimController(0).FindDrive(9)->failed);
}

// A failed member degrades its volumes at once; where the array has a spare
// it takes the member's place and rebuilds at the controller's rate (100,000
// blocks a second here); a volume that loses more than its level can bear
// fails.
TEST_F(DriveMaintenance, AFailedMemberDegradesItsVolumesAndTheSpareRebuildsOnTheClock)
{
    const auto status = [this](int number) {
        const Core::DevicePtr volume = LogicalDrive("1", number);
        return volume ? volume->GetValueFor("ATTR_NAME_STATUS") : "no logical drive " + std::to_string(number);
    };
    // Volume 1 is described failed; the others start healthy.
    EXPECT_EQ(status(1), "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(status(4), "ATTR_VALUE_STATUS_OK");
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 0)).IsSuccess());
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 2)).IsSuccess());
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 12)).IsSuccess());
    Reopen();
    // Volume 0 (drives 0 and 1, spare 4): drive 4 stands in for drive 0.
    EXPECT_EQ(status(0), "ATTR_VALUE_STATUS_RECOVERING");
    const Sim::LogicalDrive rebuilding = *SimController(0).FindLogicalDrive(0);
    EXPECT_EQ(rebuilding.activeSpares, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{4, 0}}));
    // Volumes 2 (drives 2 and 3) and 4 (drives 12 and 13) have no spare: a
    // mirror that lost one half runs on the other, and no rebuild starts.
    EXPECT_EQ(status(2), "ATTR_VALUE_STATUS_INTERIM_RECOVERY");
    EXPECT_EQ(status(4), "ATTR_VALUE_STATUS_INTERIM_RECOVERY");
    EXPECT_TRUE(SimController(0).FindLogicalDrive(2)->activeSpares.empty());
    EXPECT_TRUE(SimController(0).FindLogicalDrive(4)->activeSpares.empty());
    EXPECT_EQ(status(1), "ATTR_VALUE_STATUS_FAILED");

    // 256 MiB of each member at 100,000 blocks a second: not done in 2
    // seconds, done in 6.
    sim_->clock().Advance(2 * 1000);
    BuildTree();
    EXPECT_EQ(status(0), "ATTR_VALUE_STATUS_RECOVERING");
    sim_->clock().Advance(4 * 1000);
    BuildTree();
    EXPECT_EQ(status(0), "ATTR_VALUE_STATUS_OK");
    Reopen();
    EXPECT_EQ(status(0), "ATTR_VALUE_STATUS_OK");

    // The other half of a mirror goes too: its volumes are lost.
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 3)).IsSuccess());
    ASSERT_TRUE(Run<WriteFailPhysicalDrive>(Drive("1", 13)).IsSuccess());
    Reopen();
    EXPECT_EQ(status(1), "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(status(2), "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(status(4), "ATTR_VALUE_STATUS_FAILED");
}

TEST_F(DriveMaintenance, ARescanAlwaysResumes)
{
    ASSERT_FALSE(Drive("1", 14)) << "inserted, not found yet";
    ASSERT_TRUE(Run<WriteRescanPhysicalDrives>(Controller("1")).IsSuccess());
    const auto sent = sim_->machine().Log().Find([](const Sim::CommandRecord& r) {
        return r.adapter == "sanitizing" && (r.opcode == 0x98 || r.opcode == 0x99);
    });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].opcode, 0x98);
    EXPECT_EQ(sent[0].target32, 1u) << "pause";
    EXPECT_EQ(sent[1].opcode, 0x99);
    EXPECT_EQ(sent[1].target32, 0u) << "resume";
    BuildTree();
    EXPECT_TRUE(Drive("1", 14)) << "found by the rescan";

    // A refused pause is reported, and the controller is not left paused.
    sim_->machine().Log().Clear();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x98), Sim::Fault::CommandStatus(4));
    EXPECT_FALSE(Run<WriteRescanPhysicalDrives>(Controller("1")).IsSuccess());
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"98w", "99w"}));
    EXPECT_FALSE(SimController(0).firmware.backgroundPaused);
}

TEST_F(DriveMaintenance, RefreshingTakesUpTheVolumesOfAnArrayAgain)
{
    const Core::DevicePtr stale = LogicalDrive("1", 1)->GetParent();
    const Core::DevicePtr healthy = LogicalDrive("1", 0)->GetParent();
    WriteRefreshLogicalDrivesFilter filter;
    ASSERT_EQ(stale->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE");
    ASSERT_TRUE(filter.Apply(stale).IsAvailable());
    EXPECT_EQ(filter.Apply(healthy).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK");

    // The failed volume is written anew, the other changed in place.
    ASSERT_TRUE(Run<WriteRefreshLogicalDrives>(stale).IsSuccess());
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"50:1", "12", "51w:1", "50:2", "12", "54w", "52w"}));
    Reopen();
    EXPECT_EQ(LogicalDrive("1", 1)->GetParent()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(DriveMaintenance, RefreshNeedsTransformationMemoryAndNoFailedDrive)
{
    WriteRefreshLogicalDrivesFilter filter;
    const Core::DevicePtr stale = LogicalDrive("1", 1)->GetParent();
    // "00" is still a size; only "0" is none.
    Controller("1")->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "00"));
    EXPECT_TRUE(filter.Apply(stale).IsAvailable());
    Controller("1")->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"));
    const Core::FilterReturn noMemory = filter.Apply(stale);
    EXPECT_EQ(noMemory.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO");
    EXPECT_EQ(noMemory.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Repair or add a cache board");

    // The drive links of discovery are not built here: link the array's drive.
    ASSERT_FALSE(stale->GetAssociation("ASSOCIATION_DATA_DRIVE"));
    Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    data->AddDevice(Drive("1", 3));
    stale->AddAssociation(data);
    EXPECT_EQ(filter.Apply(stale).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO");
    Drive("1", 3)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    EXPECT_EQ(filter.Apply(stale).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE");
}

TEST_F(DriveMaintenance, AFailedChangeStillClearsTheBypassAndEndsTheRefresh)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x54), Sim::Fault::CommandStatus(4));
    // Both volumes as not failed: each is changed in place.
    Core::DevicePtr stale = LogicalDrive("1", 2)->GetParent();
    EXPECT_FALSE(Run<WriteRefreshLogicalDrives>(stale).IsSuccess());
    const Commands_ sent = Commands("sanitizing");
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.back(), "52w") << "the bypass follows the failed change";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "54w"), 1) << "no later volume";
}

TEST_F(DriveMaintenance, ReenablingSendsTheCommandOfTheDisabledState)
{
    const struct {
        int volume;
        Commands_ sent;
    } cases[] = {
        // An expand failure takes the bypass even with exchanged media waiting.
        {3, {"52w"}},
        {4, {"e0w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_TRUE(WriteReenableLogicalDriveFilter().Apply(LogicalDrive("1", c.volume)).IsAvailable());
        sim_->machine().Log().Clear();
        ASSERT_TRUE(Run<WriteReenableLogicalDrive>(LogicalDrive("1", c.volume)).IsSuccess());
        EXPECT_EQ(Commands("sanitizing"), c.sent);
    }
    Reopen();
    EXPECT_FALSE(LogicalDrive("1", 3)->HasAttribute("ATTR_NAME_EXPAND_FAILURE"));
    EXPECT_TRUE(LogicalDrive("1", 3)->HasAttribute("ATTR_NAME_MEDIA_EXCHANGE_READY")) << "only the bypass went out";
    EXPECT_FALSE(LogicalDrive("1", 4)->HasAttribute("ATTR_NAME_MEDIA_EXCHANGE_READY"));
    EXPECT_EQ(WriteReenableLogicalDriveFilter().Apply(LogicalDrive("1", 4)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_DISABLED");
}

TEST_F(DriveMaintenance, ReenablingNeedsAUsableArray)
{
    const Core::DevicePtr volume = LogicalDrive("1", 4);
    const Core::DevicePtr array = volume->GetParent();
    const struct {
        const char* status; // nullptr: no status at all
        const char* reason; // nullptr: available
    } cases[] = {
        {"ATTR_VALUE_STATUS_OK", nullptr},
        {"ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", nullptr},
        {"ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {"ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
        {nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "no status");
        if (c.status)
            array->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", c.status));
        else
            array->RemoveAttribute("ATTR_NAME_STATUS");
        const Core::FilterReturn answer = WriteReenableLogicalDriveFilter().Apply(volume);
        EXPECT_EQ(answer.IsAvailable(), c.reason == nullptr);
        if (c.reason) {
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
        }
    }
}

TEST_F(DriveMaintenance, AKeyWaitingVolumeNeedsALiveEncryptionLogin)
{
    const Core::DevicePtr volume = LogicalDrive("1", 4);
    volume->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"));
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"));
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"));
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"));
    EXPECT_EQ(WriteReenableLogicalDriveFilter().Apply(volume).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"));
    EXPECT_EQ(WriteReenableLogicalDriveFilter().Apply(volume).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE");

    // Nobody logged in: the exchange is accepted, then the time-out reported.
    const Core::OperationReturn result = Run<WriteReenableLogicalDrive>(volume);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    EXPECT_EQ(Commands("sanitizing"), (Commands_{"e0w"}));
}

} // namespace
} // namespace Operations::Test
