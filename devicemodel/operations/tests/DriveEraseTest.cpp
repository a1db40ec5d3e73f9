// Erasing and sanitizing drives and volumes on simulated controllers, the
// return of an erased drive to use, and the filters that guard them.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"
#include "devicemodel/operations/settings/WriteEraseDrive.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

// The tests use three controllers of this machine under two names each: slot 1 is the adapter
// "sanitizing", slot 2 is "direct" and slot 3 is "small". SimDrive and SimLogicalDrive count
// adapters from 0, so index 0 there is slot 1.
constexpr const char* kEraseMachine = "data/erase_machine.json";
constexpr const char* kPattern = "ATTR_NAME_ERASE_PATTERN";
// The simulated clock advances in milliseconds, while the tests speak of seconds.
constexpr std::uint64_t kMillisecondsPerSecond = 1000;

class DriveErase : public ConfigurationMachine {
protected:
    // The base fixture is set up first, and Reopen then loads the machine, so each test starts
    // with a tree and an empty command log.
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Reopen();
    }

    // A new process on the same state: progress goes on from what was saved.
    void Reopen()
    {
        OpenMachine(kEraseMachine, state_);
        // Opening the machine can itself send commands, and these must not count among those a
        // test checks.
        sim_->machine().Log().Clear();
    }

    // Searches the present tree under the controller. After BuildTree or Reopen the drive has to
    // be fetched again to see its new attributes.
    Core::DevicePtr Drive(const std::string& slot, int number)
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                    std::to_string(number));
    }

    // Reads the simulator's own state and not the device tree, so a change shows without
    // BuildTree. The result is a copy, which outlives the snapshot it came from. The adapter and
    // the drive must exist, as the found drive is dereferenced unchecked.
    Sim::PhysicalDrive SimDrive(std::size_t adapter, std::uint16_t index)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        return *state.adapters.at(adapter).controller->FindDrive(index);
    }

    // The commands sent, the erase-state sense once: its first send learns
    // the structure's length and may be repeated.
    Commands_ Sent(const std::string& adapter)
    {
        // Neighbouring e5 entries alone are merged: e5, e5, e4w becomes e5, e4w. Other repeats
        // stay, so a command sent twice by mistake still fails the comparison.
        Commands_ sent = Commands(adapter);
        sent.erase(std::unique(sent.begin(), sent.end(),
                               [](const std::string& a, const std::string& b) { return a == "e5" && b == "e5"; }),
                   sent.end());
        return sent;
    }

    // Moves the simulated clock on and reads the tree again.
    void After(std::uint64_t seconds)
    {
        // Moving the clock changes nothing in devices already read, so the tree is built again to
        // pick up the new progress. Tests that check commands after this clear the log first.
        sim_->clock().Advance(seconds * kMillisecondsPerSecond);
        BuildTree();
    }

    // Made once for each test object, before SetUp runs. Reopen uses the same directory again,
    // which lets an erase survive it, while separate tests share nothing.
    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(DriveErase, PatternFourErasesAnUnassignedDriveOverTime)
{
    ASSERT_TRUE(Run<WriteEraseDrive>(Drive("1", 5), {{kPattern, "ATTR_VALUE_ERASE_PATTERN_4"}}).IsSuccess());
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"e5", "e4w"}));
    // 0x0061: pattern 4, erase this drive; the controller queues it.
    ASSERT_TRUE(SimDrive(0, 5).details.erase);
    // The stored pattern is the request word without its low three bits: 0x61 is 97, and 97 >> 3
    // is 12.
    EXPECT_EQ(SimDrive(0, 5).details.erase->pattern, 0x61 >> 3);
    EXPECT_EQ(SimDrive(0, 5).details.erase->state, 1);

    // 2 GiB at 100000 blocks a second: 5 seconds are 23 %.
    After(5);
    Reopen();
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_ERASE_STATUS"), "ATTR_VALUE_ERASE_STATUS_ERASING");
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_ERASE_PERCENT_COMPLETE"), "23");
    // The same filter is asked twice in this test: it refuses while the erase runs and agrees once
    // the drive reports completion.
    WriteEnableErasedDriveFilter enable;
    EXPECT_EQ(enable.Apply(Drive("1", 5)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED");

    // The new process counts from its first command on.
    After(1);
    After(30);
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_ERASE_STATUS"), "ATTR_VALUE_ERASE_STATUS_COMPLETED");
    ASSERT_TRUE(enable.Apply(Drive("1", 5)).IsAvailable());
    // The calls to After have rebuilt the tree, so the log is emptied to leave just the commands
    // of the enable operation.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Run<WriteEnableErasedDrive>(Drive("1", 5)).IsSuccess());
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"e5", "e4w"}));
    EXPECT_FALSE(SimDrive(0, 5).details.erase);
    // The controller has already dropped its erase entry; the tree shows that only after being
    // read again. The status attribute must then be gone, not merely changed.
    BuildTree();
    EXPECT_EQ(Drive("1", 5)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_FALSE(Drive("1", 5)->HasAttribute("ATTR_NAME_ERASE_STATUS"));
}

TEST_F(DriveErase, ASecondEraseSendsOnlyItsOwnWord)
{
    // The controller reports the first drive's state in the second sense; a
    // request that echoed it would be refused.
    ASSERT_TRUE(Run<WriteEraseDrive>(Drive("1", 5), {{kPattern, "ATTR_VALUE_ERASE_PATTERN_2"}}).IsSuccess());
    ASSERT_TRUE(Run<WriteEraseDrive>(Drive("1", 9), {{kPattern, "ATTR_VALUE_ERASE_PATTERN_1"}}).IsSuccess());
    // Pattern 1 is stored as 0, pattern 2 as 0x21 >> 3 = 4 and, in the test above, pattern 4 as
    // 12. Drive 5 must keep its 4, which shows that the second request left the first erase alone.
    EXPECT_EQ(SimDrive(0, 9).details.erase->pattern, 0);
    EXPECT_EQ(SimDrive(0, 5).details.erase->pattern, 0x21 >> 3);
}

TEST_F(DriveErase, ASanitizeGoesToTheControllerOrToTheDrive)
{
    const std::vector<std::pair<std::string, std::string>> blockUnrestricted = {
        {kPattern, "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
        {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"}};
    // A controller that runs sanitizes gets 0x00A9 for the drive.
    ASSERT_TRUE(Run<WriteEraseDrive>(Drive("1", 6), blockUnrestricted).IsSuccess());
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"e5", "e4w"}));
    // 0xA9 is 169, and 169 >> 3 is 21, the value the simulator keeps for an unrestricted block
    // erase.
    EXPECT_EQ(SimDrive(0, 6).details.erase->pattern, 0xA9 >> 3);

    // Elsewhere the drive sanitizes itself and reports its progress.
    ASSERT_TRUE(Run<WriteEraseDrive>(Drive("2", 0), blockUnrestricted).IsSuccess());
    // The list of controller commands stays empty on this adapter, so the request has to be looked
    // for among the records that carry a CDB. The test for an empty CDB comes before its first
    // byte is read.
    EXPECT_TRUE(Commands("direct").empty());
    const auto sanitize = sim_->machine().Log().Find(
        [](const Sim::CommandRecord& r) { return r.adapter == "direct" && !r.cdb.empty() && r.cdb[0] == 0x48; });
    ASSERT_EQ(sanitize.size(), 1u);
    // In the SCSI SANITIZE command the low five bits of byte 1 select the method, and 0x20 is a
    // separate flag, so the two are masked apart.
    EXPECT_EQ(sanitize[0].cdb[1] & 0x1F, 0x02) << "block erase";
    EXPECT_EQ(sanitize[0].cdb[1] & 0x20, 0x20) << "unrestricted completion";
    After(5);
    EXPECT_EQ(Drive("2", 0)->GetValueFor("ATTR_NAME_SANITIZE_ERASE_RUNNING"), "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE");
    EXPECT_EQ(Drive("2", 0)->GetValueFor("ATTR_NAME_ERASE_PERCENT_COMPLETE"), "23");
    After(30);
    // When the sanitize ends the attribute is absent; it does not turn to a false value.
    EXPECT_FALSE(Drive("2", 0)->HasAttribute("ATTR_NAME_SANITIZE_ERASE_RUNNING"));

    // With the drive's own sanitize switched off nothing can be sent: no
    // success without an erase.
    Schema::SetSanitizeSupportEnabled(false);
    const Core::OperationReturn off = Run<WriteEraseDrive>(Drive("2", 0), blockUnrestricted);
    Schema::SetSanitizeSupportEnabled(true);
    EXPECT_EQ(off.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED");
}

TEST_F(DriveErase, AVolumeIsHandedToItsEraseAndGetsItBackOnFailure)
{
    const std::vector<std::pair<std::string, std::string>> overwrite = {
        {kPattern, "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"}};
    // Makes the erase command itself fail while the configuration commands still work. The fault
    // stays armed until Clear, so it must be lifted before the second attempt.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xE4), Sim::Fault::CommandStatus(4));
    EXPECT_FALSE(Run<WriteEraseDrive>(LogicalDrive("1", 0), overwrite).IsSuccess());
    // The configuration of volume 0 is read, then written to hide the volume, the erase state is
    // sensed and the erase fails. The last 51w:0 writes the first configuration back, and without
    // it the volume would stay hidden and lose its spare, drive 4.
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"50:0", "51w:0", "e5", "e4w", "51w:0"}));
    EXPECT_FALSE(SimLogicalDrive(0, 0).hidden) << "the original configuration is back";
    EXPECT_EQ(SimLogicalDrive(0, 0).spares, (std::vector<std::uint16_t>{4}));

    sim_->machine().Faults().Clear();
    // The second attempt starts from a tree read after the rollback. The log is cleared after
    // that, so the list below holds the second run alone.
    BuildTree();
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Run<WriteEraseDrive>(LogicalDrive("1", 0), overwrite).IsSuccess());
    // The same sequence without the closing write: once the erase is accepted the volume stays
    // hidden and without spares.
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"50:0", "51w:0", "e5", "e4w"}));
    const Sim::LogicalDrive volume = SimLogicalDrive(0, 0);
    EXPECT_TRUE(volume.hidden) << "bit 1 of bBIOSDisableFlag";
    EXPECT_TRUE(volume.spares.empty());
    EXPECT_EQ(volume.detail.eraseWord, 0x8091) << "restricted overwrite of a logical drive, queued";

    After(5);
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    After(60);
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_ERASE_STATUS"), "ATTR_VALUE_ERASE_STATUS_COMPLETED");
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Run<WriteEnableErasedDrive>(LogicalDrive("1", 0)).IsSuccess());
    // Enabling goes in the opposite order: the erase state is dealt with first, and then the
    // configuration is read and written to bring the volume back into view.
    EXPECT_EQ(Sent("sanitizing"), (Commands_{"e5", "e4w", "50:0", "51w:0"}));
    EXPECT_FALSE(SimLogicalDrive(0, 0).hidden);
    EXPECT_EQ(SimLogicalDrive(0, 0).unitStatus, 0);
}

TEST_F(DriveErase, AControllerWithoutEraseWordsIsNotAsked)
{
    // The drive and the volume go through the same checks: running the erase, asking the filter
    // and listing the choices. The operation must refuse by itself, since nothing obliges a caller
    // to ask the filter first.
    for (const Core::DevicePtr& device : {Drive("3", 0), LogicalDrive("3", 0)}) {
        const Core::OperationReturn result = Run<WriteEraseDrive>(device, {{kPattern, "ATTR_VALUE_ERASE_PATTERN_4"}});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
        // Refused as the filter refuses it, with the reason a user can act on.
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                  "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED");
        EXPECT_EQ(WriteEraseDriveFilter().Apply(device).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                  "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED");
        // No pattern is offered at all, not even a default.
        EXPECT_EQ(ChoiceMarks(WriteEraseDrive().GetCapability(device), kPattern), std::vector<std::string>{});
    }
    // Counts the whole loop, so the filter and the capability query must be silent too, not just
    // the refused erase.
    EXPECT_TRUE(Commands("small").empty());
}

TEST_F(DriveErase, ArgumentsAndRefusalsSendNothing)
{
    // A missing argument and a wrong one have different statuses, but both name the argument
    // concerned.
    const Core::OperationReturn missing = Run<WriteEraseDrive>(Drive("1", 5));
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), kPattern);
    // A mistyped pattern names no erase: nothing starts.
    for (const char* typo : {"ATTR_VALUE_ERASE_PATTERN_5", "", "ATTR_VALUE_ERASE_PATTERN_4 "}) {
        const Core::OperationReturn unknown = Run<WriteEraseDrive>(Drive("1", 5), {{kPattern, typo}});
        EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << typo;
        EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), kPattern);
    }
    EXPECT_FALSE(SimDrive(0, 5).details.erase);
    // A data drive: the filter's answer, even when the caller skipped it.
    const Core::OperationReturn configured =
        Run<WriteEraseDrive>(Drive("1", 0), {{kPattern, "ATTR_VALUE_ERASE_PATTERN_4"}});
    EXPECT_EQ(configured.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(configured.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED");
    // The log has been collecting since SetUp and is not cleared here, so it speaks for all the
    // refusals in this test.
    EXPECT_TRUE(Commands("sanitizing").empty());
}

// Each row changes one fact of an erasable device and names the test that
// then refuses it.
TEST_F(DriveErase, TheEraseFilterRefusesInItsOrder)
{
    // A null reason means that the filter must accept the device, and a null comment means that
    // the comment is not compared. A name starting with "controller:" or "array:" puts the change
    // on that device instead of the one being tested.
    const struct Case {
        const char* what;
        bool volume;
        std::vector<std::pair<const char*, const char*>> changes;  // empty value: removed
        const char* reason;
        const char* comment;
    } cases[] = {
        {"drive", false, {}, nullptr, nullptr},
        {"volume", true, {}, nullptr, nullptr},
        {"volume on a controller without volume erase", true,
         {{"controller:ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED", ""}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED", nullptr},
        {"configured drive", false, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED", "The physical drive is configured"},
        {"controller without drive erase", false, {{"controller:ATTR_NAME_DRIVE_ERASE_SUPPORTED", ""}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
         "The controller does not support this feature - (pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)"},
        {"volume erasing", true, {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS", nullptr},
        {"volume after a stopped erase", true, {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ABORTED"}},
         nullptr, nullptr},
        {"volume not OK", true, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
         "The array status is not OK - ATTR_NAME_STATUS != OK"},
        {"array with a failed drive", true, {{"array:ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", nullptr},
        {"backup volume", true,
         {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
         "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"},
        {"cache volume", true, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
         "Erase is not supported on cache drives - ATTR_NAME_LOGICAL_DRIVE_TYPE = CACHE"},
        {"not the last volume", true, {{"array:ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", "7"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY", ""},
        {"encrypted volume", true, {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", nullptr},
        {"drive erasing", false, {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS", nullptr},
        {"failed drive", false, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS",
         "The physical drive status is bad - ATTR_NAME_STATUS != OK or PREDICTIVE_FAILURE or REBUILDING"},
        {"drive predicting failure", false, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}}, nullptr,
         nullptr},
        {"encrypted drive", false,
         {{"ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", nullptr},
    };
    WriteEraseDriveFilter filter;
    for (const Case& c : cases) {
        // Reading the tree again undoes the changes of the row before, so a row's answer depends
        // on its own changes alone. The device must be fetched after this, as the old one still
        // carries them.
        BuildTree();
        const Core::DevicePtr device = c.volume ? LogicalDrive("1", 0) : Drive("1", 5);
        for (const auto& [name, value] : c.changes) {
            std::string attribute = name;
            Core::DevicePtr target = device;
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test. The 11 and the 6 cut off "controller:" and "array:", and must change
            // together with those words.
            if (attribute.rfind("controller:", 0) == 0) {
                target = Controller("1");
                attribute = attribute.substr(11);
            } else if (attribute.rfind("array:", 0) == 0) {
                // The parent of a volume is its array. The rows that use this prefix are volume
                // rows; for a drive the parent need not be an array.
                target = device->GetParent();
                attribute = attribute.substr(6);
            }
            if (*value == '\0')
                target->RemoveAttribute(attribute);
            else
                target->SetAttribute(Core::NamedAttribute(attribute, value));
        }
        const Core::FilterReturn answer = filter.Apply(device);
        // Checked in both directions, so a row fails when the filter refuses without cause as well
        // as when it accepts what it should refuse.
        EXPECT_EQ(answer.IsAvailable(), c.reason == nullptr) << c.what;
        if (c.reason != nullptr) {
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason) << c.what;
        }
        if (c.comment != nullptr) {
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment) << c.what;
        }
    }
}

TEST_F(DriveErase, ADriveOfACacheArrayThatIsASpareIsRefusedAsASpare)
{
    // Drive 4 spares array A; give it a data association with a cache array.
    const Core::DevicePtr spare = Drive("1", 4);
    // Without this the drive could be refused for its type, as the "configured drive" row above
    // is, and the test for spares would not be what answered.
    spare->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    const Core::DevicePtr array = LogicalDrive("1", 0)->GetParent();
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    // Both associations lead to the same cache array, so the drive looks like one of its data
    // drives and like its spare at once. The expected comment settles which wins: the spare.
    Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    data->AddDevice(array);
    spare->AddAssociation(data);
    Core::DeviceAssociationPtr active(new Core::DeviceAssociation("ASSOCIATION_ACTIVE_SPARE"));
    active->AddDevice(array);
    spare->AddAssociation(active);
    WriteEraseDriveFilter filter;
    EXPECT_EQ(filter.Apply(spare).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "The physical drive is not erasable because it's a spare - ASSOCIATION_ACTIVE_SPARE");
}

TEST_F(DriveErase, OnlyTheSanitizeMethodsOfTheDriveAreOffered)
{
    WriteEraseDrive erase;
    // ChoiceMarks appends "default" to the preselected choice, here pattern 4. The comparison is
    // exact, so an added choice or a new order fails. The list is what a user is offered and not
    // the limit of what runs: an earlier test starts an overwrite on this same volume.
    EXPECT_EQ(ChoiceMarks(erase.GetCapability(LogicalDrive("1", 0)), kPattern),
              (std::vector<std::string>{"ATTR_VALUE_ERASE_PATTERN_4 default", "ATTR_VALUE_ERASE_PATTERN_3",
                                        "ATTR_VALUE_ERASE_PATTERN_2"}));
    // The solid-state drive of the direct controller reports its own methods.
    const std::vector<std::string> ssd = ChoiceMarks(erase.GetCapability(Drive("2", 0)), kPattern);
    // The size is asserted before the entries are indexed. The first two are the sanitize methods,
    // and neither carries the default mark.
    ASSERT_EQ(ssd.size(), 5u);
    EXPECT_EQ(ssd[0], "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE");
    EXPECT_EQ(ssd[1], "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE");
}

TEST_F(DriveErase, BackupHalvesOfASplitMirrorAreRefused)
{
    FilterIsNotBackupLogicalDevice filter;
    const Core::DevicePtr volume = LogicalDrive("1", 0);
    const Core::DevicePtr array = volume->GetParent();
    // Establishes that the volume passes before anything changes, so the later refusals come from
    // the changed array type.
    EXPECT_TRUE(filter.Apply(volume).IsAvailable());
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"));
    EXPECT_EQ(filter.Apply(array).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
    EXPECT_TRUE(filter.Apply(volume).IsAvailable()) << "the volume is judged by its own type";
    // The enable filter refuses drives of such an array outright.
    Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    // Ties an otherwise unassigned drive to the backup array, which is how the filter can reach
    // the array's type from the drive.
    data->AddDevice(array);
    const Core::DevicePtr drive = Drive("1", 5);
    drive->AddAssociation(data);
    // A completed erase would normally let the drive be enabled, as the first test shows, so the
    // array's type is left as the reason for the refusal.
    drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"));
    WriteEnableErasedDriveFilter enable;
    EXPECT_EQ(enable.Apply(drive).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
    // Drive 9 has had no erase in this test. The filter has its own reason for that, distinct from
    // the one it gives while an erase is still running.
    EXPECT_EQ(enable.Apply(Drive("1", 9)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING");
}

} // namespace
} // namespace Operations::Test
