// Stopping an erase the controller runs, and returning the drive or volume
// to use; which erases may be stopped.
#include "devicemodel/operations/maintenance/ReenumerationOperations.h"
#include "devicemodel/operations/maintenance/WriteStopDriveErase.h"
#include "devicemodel/operations/settings/WriteEraseDrive.h"
#include "devicemodel/operations/tests/MaintenanceMachine.h"
#include "platform/sim/DriveErase.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

// Fixture for stopping erases: a test runs an operation on a device of the simulated machine, then
// compares the commands the "maintenance" machine was sent, the simulated drive or volume
// afterwards and the number of bus rescans. The two helpers set the rescan type and give the sent
// commands in a comparable form.
class StopDriveErase : public MaintenanceMachine {
protected:
    // Runs on the root device, since the setting belongs to no single controller. The type is
    // passed on unchecked, so a test can hand in an unknown value and look at the returned status.
    Core::OperationReturn SetBusRescan(const char* type)
    {
        return Run<WriteBusRescanType>(root_, {{"ATTR_NAME_BUS_RESCAN_TYPE", type}});
    }

    // The erase-state sense once: its first send may learn the length.
    Commands_ Sent()
    {
        Commands_ sent = Commands("maintenance");
        // std::unique folds neighbours only, and the predicate accepts only a pair of e5. So e5,
        // e5, e4w becomes e5, e4w, while a second e4w, or an e5 after the e4w, would stay and fail
        // the comparison.
        sent.erase(std::unique(sent.begin(), sent.end(),
                               [](const std::string& a, const std::string& b) { return a == "e5" && b == "e5"; }),
                   sent.end());
        return sent;
    }
};

TEST_F(StopDriveErase, OnlyAnEraseThatCanBeStoppedIsOffered)
{
    // A drive whose erase finished, and one whose controller sanitizes it
    // without telling the pattern.
    Drive(10)->SetAttribute(Core::NamedAttribute("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"));
    // Both attributes are needed: the erase counts as running, and the sanitize flag alone marks
    // it as one that cannot be stopped. As no pattern is set, the answer carries the "non Lustrel"
    // comment, unlike that of drive 2.
    Drive(11)->SetAttribute(Core::NamedAttribute("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"));
    Drive(11)->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"));
    // One device with the answer the filter must give. An empty reason stands for an available
    // operation and also for a missing reason attribute.
    struct Case {
        Core::DevicePtr device;
        const char* reason; // "" when available
        const char* comment;
    };
    // Running erases come first, then devices without one, then a finished erase, then the two
    // sanitizing drives. A finished erase must give a reason of its own and not pass for one that
    // never ran.
    const Case cases[] = {
        {Drive(5), "", ""},
        {LogicalDrive("1", 1), "", ""},
        {Drive(9), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING", ""},
        {LogicalDrive("1", 0), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING", ""},
        {Drive(10), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED", ""},
        {Drive(2), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED",
         "Sanitize erase is running on a Lustrel controller."},
        {Drive(11), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED",
         "Sanitize erase is running on a non Lustrel controller."},
    };
    WriteStopDriveEraseFilter filter;
    // The lambda returns void, so a failing ASSERT_TRUE leaves only this call: a missing device
    // fails its own case before it is dereferenced, and the remaining cases still run.
    const auto check = [&filter](const Case& c) {
        ASSERT_TRUE(c.device);
        const Core::FilterReturn answer = filter.Apply(c.device);
        const std::string label = c.device->GetValueFor("ATTR_NAME_UNIQUE_ID");
        EXPECT_EQ(answer.IsAvailable(), *c.reason == '\0') << label;
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason) << label;
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment) << label;
    };
    for (const Case& c : cases)
        check(c);
    // The finished erase that refuses the stop is what returning a drive to use asks for, so the
    // same drive 10 is accepted here.
    EXPECT_TRUE(WriteEnableErasedDriveFilter().Apply(Drive(10)).IsAvailable());

    // A controller that takes no erase commands cannot take the stop either;
    // a drive it has nothing to stop on keeps its own reason.
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE"));
    constexpr const char* kNoEraseCommands = "The controller takes no erase requests - ATTR_NAME_DRIVE_ERASE_SUPPORTED = FALSE";
    // Drive 9 shows the order of the checks: having no running erase wins over the controller's
    // missing support. Were support checked first, all three cases would give the same reason.
    const Case withoutEraseCommands[] = {
        {Drive(5), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED", kNoEraseCommands},
        {LogicalDrive("1", 1), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED", kNoEraseCommands},
        {Drive(9), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING", ""},
    };
    for (const Case& c : withoutEraseCommands)
        check(c);
    // Returning an erased drive to use is such a request too.
    const Core::FilterReturn enable = WriteEnableErasedDriveFilter().Apply(Drive(10));
    EXPECT_EQ(enable.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED");
    // Support is put back before the visit below, so that its refusal can come only from the
    // drive.
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE"));

    // The visit asks the filter too: a drive without an erase is sent nothing.
    const Core::OperationReturn refused = Run<WriteStopDriveErase>(Drive(9));
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING");
    // Not even the e5 sense goes out: the refusal comes before the first command.
    EXPECT_TRUE(Commands("maintenance").empty());
}

TEST_F(StopDriveErase, ADriveIsSentItsWordAloneAndStaysInUse)
{
    ASSERT_TRUE(Run<WriteStopDriveErase>(Drive(5)).IsSuccess());
    // The controller refuses a request that echoes another drive's state, so
    // the other erasing drive's and volumes' words went as 0.
    EXPECT_EQ(Sent(), (Commands_{"e5", "e4w"}));
    // Only drive 5 changes. Drive 2 still sanitizes and volume 1 still erases, which shows that
    // words sent as 0 leave their erases running.
    EXPECT_FALSE(SimDrive(5).details.erase);
    EXPECT_TRUE(SimDrive(2).details.sanitizingPercent);
    EXPECT_EQ(SimLogicalDrive(0, 1).unitStatus, Sim::kStatusEraseInProgress);
    // Stopping a drive writes no volume configuration, and no rescan follows, unlike the stop of a
    // volume in the next test.
    EXPECT_EQ(Rescans("maintenance"), 0u);

    // The dump comes from a new process on the same state, so it shows what the controller kept
    // and not what this process's tree remembers.
    const std::string dump = TreeDumpOf(kDriveMaintenanceMachine, state_);
    const std::string drive = "ATTR_NAME_DEVICE_NUMBER=\"5\"";
    // DumpedDeviceAttribute also gives "" for a drive it cannot find. Without this check the empty
    // erase status expected below would pass for a missing drive.
    ASSERT_NE(dump.find(drive), std::string::npos);
    EXPECT_EQ(DumpedDeviceAttribute(ControllerInDump(dump, "1"), drive, "ATTR_NAME_ERASE_STATUS"), "");
    EXPECT_EQ(DumpedDeviceAttribute(ControllerInDump(dump, "1"), drive, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(StopDriveErase, AVolumeIsReenabledAndLosesTheSparesItShares)
{
    ASSERT_TRUE(Run<WriteStopDriveErase>(LogicalDrive("1", 1)).IsSuccess());
    // After the sense and the stop come two commands for the volume's configuration. The number
    // behind the colon is the volume: 1 here, 2 in the second half.
    EXPECT_EQ(Sent(), (Commands_{"e5", "e4w", "50:1", "51w:1"}));
    const Sim::LogicalDrive volume = SimLogicalDrive(0, 1);
    EXPECT_EQ(volume.unitStatus, 0);
    EXPECT_FALSE(volume.hidden) << "bit 1 of bBIOSDisableFlag cleared";
    EXPECT_TRUE(volume.spares.empty()) << "it shares its array with another volume";
    EXPECT_EQ(Rescans("maintenance"), 1u);

    // Alone in its array it keeps its spare; with every rescan off none
    // follows the write.
    ASSERT_TRUE(SetBusRescan("ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED").IsSuccess());
    // Drops the first run's commands and its rescan; otherwise Sent() would list both runs and the
    // count below could not be 0.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Run<WriteStopDriveErase>(LogicalDrive("1", 2)).IsSuccess());
    EXPECT_EQ(Sent(), (Commands_{"e5", "e4w", "50:2", "51w:2"}));
    EXPECT_EQ(SimLogicalDrive(0, 2).spares, (std::vector<std::uint16_t>{11}));
    EXPECT_EQ(Rescans("maintenance"), 0u);
}

TEST_F(StopDriveErase, AVolumeThatCannotBeReenabledIsReported)
{
    // The fault hits only the configuration write 0x51, the last command of the sequence, so the
    // stop itself has already gone through when the operation fails.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result = Run<WriteStopDriveErase>(LogicalDrive("1", 1));
    // A stop that worked does not make the whole a success: the failed second half decides the
    // status, and the controller's command status is passed on with it.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS"));
    // The erase stays stopped; the volume is still hidden from the host.
    EXPECT_EQ(SimLogicalDrive(0, 1).unitStatus, 0);
    EXPECT_TRUE(SimLogicalDrive(0, 1).hidden);
    EXPECT_EQ(Rescans("maintenance"), 0u);

    // The same routine returns an erased volume to use.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));
    // Rebuilding makes the tree take in what the failed run left behind, a volume that no longer
    // erases but is still hidden, before the second operation runs on it.
    BuildTree();
    const Core::OperationReturn enable = Run<WriteEnableErasedDrive>(LogicalDrive("1", 1));
    EXPECT_EQ(enable.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
}

TEST_F(StopDriveErase, AFailedEraseStateSenseSendsNoRequest)
{
    // With -1 the fault outlasts one command, so a repeated sense fails as well. Sent() folds such
    // repeats into the single e5 expected below.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xE5), Sim::Fault::CommandStatus(4, -1));
    EXPECT_FALSE(Run<WriteStopDriveErase>(Drive(5)).IsSuccess());
    EXPECT_EQ(Sent(), (Commands_{"e5"}));
    // Without the sensed state no e4w is built, so the drive goes on erasing.
    EXPECT_TRUE(SimDrive(5).details.erase);
}

TEST_F(StopDriveErase, DiscoveryRescansCanBeTurnedOffAlone)
{
    ASSERT_TRUE(SetBusRescan("ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED").IsSuccess());
    // ChoiceMarks appends "default" or "current" to a choice. The default stays ALL_ENABLED while
    // the type just set becomes the current one.
    EXPECT_EQ(ChoiceMarks(WriteBusRescanType().GetCapability(root_), "ATTR_NAME_BUS_RESCAN_TYPE"),
              (std::vector<std::string>{"ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED",
                                        "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED default",
                                        "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED current"}));
    BuildTree();
    EXPECT_EQ(Rescans("maintenance"), 0u) << "discovery asks for none";
    ASSERT_TRUE(Run<WriteStopDriveErase>(LogicalDrive("1", 1)).IsSuccess());
    // The count goes from 0 to 1 without clearing the log, so the one rescan belongs to the
    // volume's stop.
    EXPECT_EQ(Rescans("maintenance"), 1u) << "a configuration change still does";

    // An unknown setting changes nothing.
    const Core::OperationReturn invalid = SetBusRescan("ATTR_VALUE_BUS_RESCAN_TYPE_SOMETIMES");
    EXPECT_EQ(invalid.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(invalid.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BUS_RESCAN_TYPE");
    // Rescans on in general but off for discovery is the DISCOVERY_DISABLED set at the start, so
    // the refused value has replaced nothing.
    EXPECT_TRUE(Schema::IsBusRescanEnabled());
    EXPECT_FALSE(Schema::IsDiscoveryBusRescanEnabled());
    // Leaving the argument out gives a status other than the one for an unknown value.
    const Core::OperationReturn missing = Run<WriteBusRescanType>(root_);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
}

} // namespace
} // namespace Operations::Test
