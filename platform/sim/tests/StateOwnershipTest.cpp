// Who may change a saved machine state, and what a change that cannot be
// saved comes to: the controller refuses it, and the machine stays what is
// saved. A second process is another copy of this test binary.
#include "CissRequest.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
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

// Every write of a state file fails as on a full disk while it lives.
class FailingStateWrites {
public:
    FailingStateWrites()
    {
        Sim::SetStateWriterForTests([](const std::string&, const std::string&, std::string& error) {
            error = "No space left on device";
            return false;
        });
    }
    ~FailingStateWrites() { Sim::SetStateWriterForTests(nullptr); }
};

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
        EXPECT_NE(said.find("the simulated controller refused a change: its state cannot be saved: "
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

// Runs the copy; true when its change was taken. `said` receives what it
// wrote on standard error.
bool ChangeInAnotherProcess(const std::string& state, std::uint16_t volume, std::string& said)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // The copy runs its one test whatever share of the tests this entry runs.
        if (text.rfind("GTEST_SHARD_INDEX=", 0) != 0 && text.rfind("GTEST_TOTAL_SHARDS=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back(std::string(kStateVariable) + "=" + state);
    environment.push_back(std::string(kVolumeVariable) + "=" + std::to_string(volume));
    std::vector<char*> pointers;
    for (std::string& variable : environment)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    const std::string errors = state + "/other-process.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char program[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=StateOwnershipOtherProcess.DISABLED_DeleteAVolume";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* arguments[] = {program, filter, disabled, nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, arguments, pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return false;
    std::ifstream file(errors);
    std::ostringstream text;
    text << file.rdbuf();
    said = text.str();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    EXPECT_NE(said.find("process " + std::to_string(::getpid()) + " is changing its state in "), std::string::npos)
        << said;
    EXPECT_NE(AssignedDrives(scope->Path("slot1"), 3), 0u);

    scope.reset();
    EXPECT_TRUE(ChangeInAnotherProcess(state, 3, said)) << said;
    scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    EXPECT_EQ(AssignedDrives(scope->Path("slot1"), 3), 0u);
    EXPECT_EQ(AssignedDrives(scope->Path("slot1"), 4), 0u) << "the second process undid the first one's change";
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
