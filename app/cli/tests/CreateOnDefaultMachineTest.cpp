// The create and delete operations on the default machine: a new array and
// logical drive that the controller receives and a new process sees, a clear
// that mounted volumes refuse, and the devices that refuse their deletion.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/schema/StorageVolume.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using CliTest::Turn;
using VWDCML_PRIVATE::CreateParameterTexts;

class OnDefaultMachine : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }

    // A mirror with caching and a label, created on a nearly full state
    // folder: the creation (0x51, logged once it is answered) is saved, and
    // so are `roomAfter` saves after it; every later one fails.
    Turn CreateWithRoomForSaves(int roomAfter)
    {
        Sim::SimulatedMachine& machine = sim_->machine();
        int saves = 0;
        Sim::SetStateWriterForTests([&](const std::string& path, const std::string&,
                                        std::string& error) -> std::optional<bool> {
            if (path.find(".state.json") == std::string::npos || machine.Log().Bmic(0x51).empty() ||
                saves++ < roomAfter)
                return std::nullopt;
            error = "No space left on device";
            return false;
        });
        testing::internal::CaptureStderr();
        const Turn turn = Begin("ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=10240 caching=disable "
                                "logicaldrivelabel=Backup forced");
        testing::internal::GetCapturedStderr();
        Sim::SetStateWriterForTests(nullptr);
        return turn;
    }
};

TEST_F(OnDefaultMachine, AForcedRaid5OnThreeDrivesBuildsTheArrayAndTheLogicalDrive)
{
    CreateParameterTexts texts;
    texts.raidLevel = "5";
    texts.drives = "1I:1:1,1I:1:2,1I:1:3";
    texts.stripSize = "64";
    texts.logicalDriveLabel = "Fresh";
    sim_->machine().Log().Clear();
    const Turn turn = Create("ctrl slot=2", texts, true);
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 1u);

    const Core::DeviceList arrays = Below("2", "ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(arrays.Size(), 1u);
    EXPECT_EQ(VWDCML_PRIVATE::CMFacade::CountArrayDataDrives(*arrays.begin()), 3);
    const Core::DeviceList drives = Below("2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_EQ(drives.Size(), 1u);
    const Core::DevicePtr drive = *drives.begin();
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"), "128");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME"), "Fresh");

    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_ARRAY>"), 1);
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Fresh\""), 1);
}

// The controller cannot store its configuration (a full or read-only state
// folder): the creation fails, and neither this process nor a new one shows
// the volume.
TEST_F(OnDefaultMachine, ACreationTheControllerCannotStoreFailsAndShowsNoVolume)
{
    Sim::SetStateWriterForTests([](const std::string&, const std::string&, std::string& error) {
        error = "Read-only file system";
        return false;
    });
    testing::internal::CaptureStderr();
    const Turn turn = Begin("ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=10240");
    const std::string said = testing::internal::GetCapturedStderr();
    Sim::SetStateWriterForTests(nullptr);

    EXPECT_NE(turn.result, 0);
    EXPECT_NE(turn.output.find("Error: "), std::string::npos) << turn.output;
    // The controller's reason, not only the general error.
    EXPECT_NE(turn.output.find("\nReason: The machine's state cannot be saved: Read-only file system.\n"),
              std::string::npos)
        << turn.output;
    EXPECT_NE(said.find("the machine's state cannot be saved: Read-only file system"), std::string::npos) << said;
    EXPECT_EQ(Below("2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), 0u);
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);

    // With the folder writable again the same command works.
    EXPECT_EQ(Begin("ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=10240").result, 0);
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 1);
}

// Room for the creation's save but not for the next (a nearly full state
// folder): the volume the controller took stays, and the command says so,
// naming the drive it made and every setting that could not follow it.
TEST_F(OnDefaultMachine, ACreationWhoseSettingsCannotFollowIsKeptAndWarns)
{
    const Turn turn = CreateWithRoomForSaves(0);

    // The command's later steps are changes of their own, refused with
    // their reason; the creation is not one of them. The command failed in
    // part.
    EXPECT_EQ(turn.output, "Warning: The logical drive was created, but not all of its settings could be\n"
                           "         stored (caching, label, the controller's settings): the machine's\n"
                           "         state cannot be saved: No space left on device.\n\n"
                           "Error: This command did not complete properly. Please check your configuration \n"
                           "       for possible hardware or configuration problems. Use the \"show\" command \n"
                           "       on devices to show additional details about the configuration.\n\n"
                           "Reason: The machine's state cannot be saved: No space left on device.\n\n"
                           "Error: logicaldrive 1 was created, but these settings were not stored:\n"
                           "       logicaldrivelabel=Backup, caching=disable.\n\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 1);
}

// Room for the creation and the cache setting that follows it, but not for
// the label: the list names what the logical drive lacks, not every step
// whose save failed.
TEST_F(OnDefaultMachine, ASettingTheDriveHoldsIsNotListedAsNotStored)
{
    const Turn turn = CreateWithRoomForSaves(1);
    EXPECT_EQ(turn.output, "Warning: The logical drive was created, but not all of its settings could be\n"
                           "         stored (label, the controller's settings): the machine's state cannot \n"
                           "         be saved: No space left on device.\n\n"
                           "Error: logicaldrive 1 was created, but these settings were not stored:\n"
                           "       logicaldrivelabel=Backup.\n\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(CountInDump("2", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"), 1);
    EXPECT_EQ(CountInDump("2", "Backup"), 0);
}

TEST_F(OnDefaultMachine, CreatingLogicalDrivesLeavesTheCacheRatio)
{
    // Each creation writes the cache configuration back as it was read.
    for (const char* caching : {"enable", "disable"}) {
        CreateParameterTexts texts;
        texts.size = "1000";
        texts.arrayAccelerator = caching;
        const Turn turn = Create("ctrl slot=1 array A", texts, true);
        EXPECT_EQ(turn.result, 0) << turn.output;
    }
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_CACHE_RATIO=\"ATTR_VALUE_CACHE_RATIO_10_90\""), 1);
}

// A controller whose cache split is fixed reports no default split: its
// first array, which applies the controller's default settings, leaves the
// split it has (10 % read, 90 % write) rather than sending 0 % read.
class OnLargeMachine : public CliTest::ConfigCommandFixture {};

TEST_F(OnLargeMachine, TheFirstArrayOfAControllerWithAFixedCacheSplitLeavesTheSplit)
{
    StartOn("platform/sim/machines/large.json");
    const auto readPercent = [this] {
        const Sim::MachineDescription machine = sim_->machine().Snapshot();
        for (const Sim::Adapter& adapter : machine.adapters)
            if (adapter.id == "feldspar")
                return static_cast<int>(adapter.controller->cache.readPercent);
        return -1;
    };
    ASSERT_EQ(readPercent(), 10);
    const Turn turn = Begin("ctrl slot=6 create type=ld drives=allunassigned raid=1 forced");
    ASSERT_EQ(turn.result, 0) << turn.output;
    EXPECT_EQ(CountInDump("6", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 1);
    EXPECT_EQ(readPercent(), 10);
}

TEST_F(OnDefaultMachine, AnUnforcedClearLeavesMountedVolumesAndSaysWhy)
{
    // The operating system uses the first logical drive's volume.
    RecordWholeTree();
    const Core::DevicePtr first = *Below("1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "0").begin();
    Core::DevicePtr volume(new Schema::StorageVolume("disk1", "", "VOLUME", "SN1"));
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"));
    Core::DeviceAssociationPtr association(new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
    association->AddDevice(volume);
    first->AddAssociation(association);

    const Core::DevicePtr controller = *Below("1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").begin();
    const Turn refused = DeleteDevice(controller, false);
    EXPECT_EQ(refused.output, "\nError: This command did not complete properly. Please check your configuration \n"
                              "       for possible hardware or configuration problems. Use the \"show\" command \n"
                              "       on devices to show additional details about the configuration.\n\n"
                              "Reason: Has mounted volumes\n");
    EXPECT_EQ(refused.result, 3);
    EXPECT_EQ(Below("1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), 6u);

    const Turn cleared = DeleteDevice(controller, true);
    EXPECT_EQ(cleared.output, "");
    EXPECT_EQ(cleared.result, 0);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);
}

TEST_F(OnDefaultMachine, ALogicalDriveThatCannotGoSaysWhyAndGivesTheReason)
{
    const struct {
        const char* target;
        const char* output;
    } cases[] = {
        {"ctrl slot=1 ld 1", "\nError: Unable to delete logicaldrive 1. Please verify that the logical drive is\n"
                             "       the last logical drive on the array and no other operations are being\n"
                             "       performed on it.\n\nReason: Array is transforming\n"},
        {"ctrl slot=1 ld 2",
         "\nError: Unable to delete logicaldrive 2. Its associated OrrinCache is not the\n"
         "       last one created in the OrrinCache Array.\n\nReason: Not last primary logical drive in array\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Delete(c.target);
        EXPECT_EQ(turn.output, c.output) << c.target;
        EXPECT_EQ(turn.result, 3) << c.target;
    }
}

TEST_F(OnDefaultMachine, ADeletedLogicalDriveStaysDeletedInANewProcess)
{
    ASSERT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Staging\""), 1);
    const Turn turn = Delete("ctrl slot=1 ld 5");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Staging\""), 0);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 5);
}

TEST_F(OnDefaultMachine, APlainTextVolumeNeedsNothingWhileEncryptionIsOff)
{
    // Slot 2 can encrypt but does not: every volume is plain text already.
    CreateParameterTexts texts;
    texts.raidLevel = "1";
    texts.drives = "1I:1:1,1I:1:2";
    texts.plainTextVolume = "no";
    EXPECT_EQ(Create("ctrl slot=2", texts).output, "\nError: Encryption not enabled.\n\n");
    EXPECT_EQ(Below("2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), 0u);
    texts.plainTextVolume = "yes";
    const Turn accepted = Create("ctrl slot=2", texts);
    EXPECT_EQ(accepted.output, "");
    EXPECT_EQ(accepted.result, 0);
    EXPECT_EQ(Below("2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), 1u);
}

} // namespace
