// Who may change a saved machine state, and what a change that cannot be
// saved comes to: the controller refuses it, and the machine stays what is
// saved. A second process is another copy of this test binary.
#include "CissRequest.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <utility>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace SimTest;

constexpr const char* kStateVariable = "VW_TEST_STATE_OWNER_DIR";
constexpr const char* kVolumeVariable = "VW_TEST_STATE_OWNER_VOLUME";
constexpr std::uint8_t kHardwareError = 0x04;

// Deletes a logical drive of slot 1 as the host does: its configuration
// written back with no drives assigned.
CissAnswer DeleteVolume(const std::string& path, std::uint16_t number)
{
    std::vector<std::uint8_t> config = ReadBmic(path, 0x50, 1024, 0, number).data;
    PutLittle(config, 10, 2, 0);
    return SendBmic(path, 0x51, kOut, 0, number, config);
}

std::uint64_t AssignedDrives(const std::string& path, std::uint16_t number)
{
    return Little(ReadBmic(path, 0x50, 1024, 0, number).data, 10, 2);
}

bool Refused(const CissAnswer& answer)
{
    return answer.sent && answer.scsiStatus == 2 && answer.sense.size() > 2 && (answer.sense[2] & 0x0F) == kHardwareError;
}

// Every write of a file whose name ends so fails as on a full disk while
// it lives (the state's and the disks' by default).
class FailingStateWrites {
public:
    explicit FailingStateWrites(std::string ending = "")
    {
        Sim::SetStateWriterForTests(
            [ending](const std::string& path, const std::string&, std::string& error) -> std::optional<bool> {
                if (path.size() < ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0)
                    return std::optional<bool>();
                error = "No space left on device";
                return false;
            });
    }
    ~FailingStateWrites() { Sim::SetStateWriterForTests(nullptr); }
};

// Block 0 of slot 1's first logical drive, as the host writes and reads it
// through the controller (READ and WRITE (16)).
const std::uint8_t kFirstVolume[8] = {0, 0, 0, 0x40, 0, 0, 0, 0};

std::vector<std::uint8_t> Marker(const std::string& text)
{
    std::vector<std::uint8_t> block(512, 0);
    std::copy(text.begin(), text.end(), block.begin());
    return block;
}

CissAnswer WriteFirstBlock(const std::string& path, const std::vector<std::uint8_t>& block)
{
    const std::uint8_t write[16] = {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    return SendCiss(path, kFirstVolume, write, 16, kOut, block);
}

std::vector<std::uint8_t> ReadFirstBlock(const std::string& path)
{
    const std::uint8_t read[16] = {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    return SendCiss(path, kFirstVolume, read, 16, kIn, Zeros(512)).data;
}

// The answer to a write the disks could not keep: CHECK CONDITION, medium
// error, write error.
bool RefusedAsMediumError(const CissAnswer& answer)
{
    return answer.sent && answer.scsiStatus == 2 && answer.sense.size() > 12 && (answer.sense[2] & 0x0F) == 0x03 &&
           answer.sense[12] == 0x0C;
}

TEST(StateOwnership, AChangeThatCannotBeSavedIsRefusedAndLeavesTheMachineAsSaved)
{
    const std::string state = FreshStateDirectory();
    auto scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    const std::string path = scope->Path("slot1");
    ASSERT_NE(AssignedDrives(path, 4), 0u);
    {
        FailingStateWrites full;
        testing::internal::CaptureStderr();
        const CissAnswer answer = DeleteVolume(path, 4);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Refused(answer)) << int(answer.scsiStatus);
        EXPECT_NE(said.find("the simulated controller refused a change: the machine's state cannot be saved: "
                            "No space left on device"),
                  std::string::npos)
            << said;
        EXPECT_NE(AssignedDrives(path, 4), 0u) << "the controller shows a change it did not keep";
    }
    // Once the state can be written again the same change is taken, for good.
    EXPECT_FALSE(Refused(DeleteVolume(path, 4)));
    scope.reset();
    scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    EXPECT_EQ(AssignedDrives(scope->Path("slot1"), 4), 0u);
}

// The copy of the test binary started by ChangeInAnotherProcess: deletes the
// volume it is given on the state folder it is given, and passes when the
// controller took the change.
TEST(StateOwnershipOtherProcess, DISABLED_DeleteAVolume)
{
    const char* state = std::getenv(kStateVariable);
    const char* volume = std::getenv(kVolumeVariable);
    ASSERT_TRUE(state != nullptr && volume != nullptr);
    MachineScope scope(DefaultDescription(), state);
    const auto number = static_cast<std::uint16_t>(std::atoi(volume));
    const CissAnswer answer = DeleteVolume(scope.Path("slot1"), number);
    EXPECT_TRUE(answer.sent && answer.scsiStatus == 0 && answer.commandStatus == 0);
}

// The copy tells the parent it has reached its step here.
constexpr int kReadyDescriptor = 3;

// A copy of this test binary running one disabled test on a state folder,
// with pipes to its standard input and to kReadyDescriptor for a test that
// steps with the parent.
class OtherProcess {
public:
    OtherProcess(const std::string& state, const std::string& test, const std::string& volume = "0")
        : errors_(state + "/other-process.err")
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            // The copy runs its one test whatever share of the tests this entry runs.
            if (text.rfind("GTEST_SHARD_INDEX=", 0) != 0 && text.rfind("GTEST_TOTAL_SHARDS=", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back(std::string(kStateVariable) + "=" + state);
        environment.push_back(std::string(kVolumeVariable) + "=" + volume);
        std::vector<char*> pointers;
        for (std::string& variable : environment)
            pointers.push_back(variable.data());
        pointers.push_back(nullptr);
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        EXPECT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], kReadyDescriptor);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char program[] = "/proc/self/exe";
        std::string filter = "--gtest_filter=StateOwnershipOtherProcess." + test;
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* arguments[] = {program, filter.data(), disabled, nullptr};
        spawned_ = ::posix_spawn(&child_, program, &actions, nullptr, arguments, pointers.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_TRUE(spawned_);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
    }
    ~OtherProcess()
    {
        std::string ignored;
        Finish(ignored);
    }

    // Waits until the copy writes its one byte (it has reached that step),
    // then lets it go on.
    bool WaitUntilReady()
    {
        char byte = 0;
        return ::read(fromChild_, &byte, 1) == 1;
    }
    void Continue()
    {
        const char byte = 'g';
        EXPECT_EQ(::write(toChild_, &byte, 1), 1);
    }
    // True when the copy's test passed; `said` receives its standard error.
    bool Finish(std::string& said)
    {
        if (toChild_ >= 0)
            ::close(std::exchange(toChild_, -1));
        if (fromChild_ >= 0)
            ::close(std::exchange(fromChild_, -1));
        if (!spawned_)
            return false;
        spawned_ = false;
        int status = 0;
        if (::waitpid(child_, &status, 0) != child_)
            return false;
        std::ifstream file(errors_);
        std::ostringstream text;
        text << file.rdbuf();
        said = text.str();
        passed_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return passed_;
    }

private:
    std::string errors_;
    pid_t child_ = 0;
    bool spawned_ = false;
    bool passed_ = false;
    int toChild_ = -1;
    int fromChild_ = -1;
};

// Runs the copy that deletes a volume; true when its change was taken.
// `said` receives what it wrote on standard error.
bool ChangeInAnotherProcess(const std::string& state, std::uint16_t volume, std::string& said)
{
    OtherProcess other(state, "DISABLED_DeleteAVolume", std::to_string(volume));
    return other.Finish(said);
}

// While one process changes a state, another is refused with the holder
// named, and its refusal changes nothing; once the holder has gone, the
// next process works on the state as the first left it.
TEST(StateOwnership, AnotherProcessChangesTheStateOnlyOnceItsHolderHasGone)
{
    const std::string state = FreshStateDirectory();
    auto scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    ASSERT_FALSE(Refused(DeleteVolume(scope->Path("slot1"), 4)));

    std::string said;
    EXPECT_FALSE(ChangeInAnotherProcess(state, 3, said));
    EXPECT_NE(said.find("another process (id " + std::to_string(::getpid()) + ") is changing this machine"),
              std::string::npos)
        << said;
    EXPECT_NE(AssignedDrives(scope->Path("slot1"), 3), 0u);

    scope.reset();
    EXPECT_TRUE(ChangeInAnotherProcess(state, 3, said)) << said;
    scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    EXPECT_EQ(AssignedDrives(scope->Path("slot1"), 3), 0u);
    EXPECT_EQ(AssignedDrives(scope->Path("slot1"), 4), 0u) << "the second process undid the first one's change";
}

// A host write is answered only once it is saved: one that cannot be
// saved is refused, and the block keeps what it held, now and after a
// restart.
TEST(StateOwnership, AWriteTheDisksCannotKeepIsRefusedAndTheOldDataStays)
{
    const std::string state = FreshStateDirectory();
    auto scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    const std::string path = scope->Path("slot1");
    ASSERT_EQ(WriteFirstBlock(path, Marker("KEPT")).scsiStatus, 0);
    {
        FailingStateWrites full(".blocks");
        testing::internal::CaptureStderr();
        const CissAnswer answer = WriteFirstBlock(path, Marker("LOST"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(RefusedAsMediumError(answer)) << int(answer.scsiStatus);
        EXPECT_NE(said.find("the machine's disks cannot be saved: No space left on device"), std::string::npos)
            << said;
        EXPECT_EQ(ReadFirstBlock(path), Marker("KEPT"));
    }
    scope.reset();
    scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    EXPECT_EQ(ReadFirstBlock(scope->Path("slot1")), Marker("KEPT"));
}

// The copy started by the test below: it reads the machine, waits while
// the parent writes, then lets an erase run on and writes itself.
TEST(StateOwnershipOtherProcess, DISABLED_FollowTheHolder)
{
    const char* state = std::getenv(kStateVariable);
    ASSERT_TRUE(state != nullptr);
    MachineScope scope(DefaultDescription(), state);
    const std::string path = scope.Path("slot1");
    ReadBmic(path, 0x11, 512);  // the erase counts its time from here
    char byte = 'r';
    ASSERT_EQ(::write(kReadyDescriptor, &byte, 1), 1);
    ASSERT_EQ(::read(0, &byte, 1), 1);
    // A command that moves the erase on changes this process's copy of the
    // disks: the holder's disks are not for it to write.
    scope.clock().Advance(1000);
    ReadBmic(path, 0x11, 512);
    EXPECT_TRUE(RefusedAsMediumError(WriteFirstBlock(path, Marker("OTHER"))));
    EXPECT_EQ(ReadFirstBlock(path), Marker("HOST-DATA"));
}

// While an erase runs every command changes the disks; a process that does
// not hold the machine writes none of it, so data the holder wrote after
// that process read the disks stays.
TEST(StateOwnership, AStaleCopyInAnotherProcessNeverOverwritesTheHoldersDisks)
{
    const std::string state = FreshStateDirectory();
    auto scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    scope->machine().Change([](Sim::MachineDescription& machine) {
        for (Sim::Adapter& adapter : machine.adapters) {
            if (adapter.id != "slot1")
                continue;
            adapter.controller->transformation.blocksPerSecond = 1000;
            adapter.controller->drives.back().details.erase = Sim::ControllerErase{};
        }
    });
    const std::string path = scope->Path("slot1");
    OtherProcess other(state, "DISABLED_FollowTheHolder");
    ASSERT_TRUE(other.WaitUntilReady());
    ASSERT_EQ(WriteFirstBlock(path, Marker("HOST-DATA")).scsiStatus, 0);
    other.Continue();
    std::string said;
    EXPECT_TRUE(other.Finish(said)) << said;
    EXPECT_NE(said.find("another process (id " + std::to_string(::getpid()) + ") is changing this machine"),
              std::string::npos)
        << said;

    // What the files hold, read by a machine of its own.
    std::string error;
    const auto saved = Sim::SimulatedMachine::Open(DefaultDescription(), state, error);
    ASSERT_TRUE(saved) << error;
    std::uint32_t disk = 0;
    for (const auto& d : saved->Os().disks) {
        if (d.source.kind == Sim::DiskSource::Kind::LogicalDrive && d.source.number == 0 &&
            saved->Snapshot().adapters.at(d.source.adapter).id == "slot1")
            disk = d.number;
    }
    EXPECT_EQ(saved->ReadDisk(disk, 0, 512), Marker("HOST-DATA"));
}

// A process that only reads follows what the holder saves.
TEST(StateOwnership, AMachineThatHoldsNothingReadsWhatAnotherSaved)
{
    const std::string state = FreshStateDirectory();
    MachineScope reader(DefaultDescription(), state);
    ASSERT_NE(AssignedDrives(reader.Path("slot1"), 4), 0u);
    std::string said;
    ASSERT_TRUE(ChangeInAnotherProcess(state, 4, said)) << said;
    EXPECT_EQ(AssignedDrives(reader.Path("slot1"), 4), 0u);
}

} // namespace
