// Controller locks between processes: names, the process's map, and a second
// process (forked; the child drops its copy of the map and opens the locks
// anew) that sees, is refused and takes over a lock.
#include "app/startup/DeviceLocks.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "platform/DeviceIo.h"
#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace StartupTest {
namespace {

using namespace VWDCOMMON;

Core::DevicePtr DeviceWithId(const std::string& uniqueId)
{
    Core::DevicePtr device(new Schema::LogicalDrive(0, "ld"));
    if (!uniqueId.empty())
        device->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", uniqueId));
    return device;
}

class DeviceLocks : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vw-locks-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ::setenv("VW_LOCK_DIR", (directory_ + "/locks").c_str(), 1);
        ResetDeviceLocksForTests();
    }
    void TearDown() override
    {
        ResetDeviceLocksForTests();
        EXPECT_EQ(win::OpenMutexHandleCount(), 0u);
        ::unsetenv("VW_LOCK_DIR");
        std::filesystem::remove_all(directory_);
    }

    // Runs `body` in a child process with a map of its own and returns its
    // answer, one character per question.
    std::string InChild(const std::function<std::string()>& body)
    {
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            ResetDeviceLocksForTests();
            const std::string answer = body();
            (void)!::write(channel[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        std::string answer;
        char byte;
        while (::read(channel[0], &byte, 1) == 1)
            answer += byte;
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return answer;
    }

    std::string directory_;
    Core::DevicePtr controller_ = DeviceWithId("AC:P 1");
};

char Bit(bool value)
{
    return value ? '1' : '0';
}

TEST(EscapeLockName, ReplacesOnlyTheTableCharacters)
{
    EXPECT_EQ(EscapeLockName("AC:P 1"), "ACH3APH201");
    EXPECT_EQ(EscapeLockName(" \"%*/:;<>?\\|"), "H20H22H25H2AH2FH3AH3BH3CH3EH3FH5CH7C");
    // Not reversible: an H stays as it is; "%" is escaped before the "H25"
    // of another row could be.
    EXPECT_EQ(EscapeLockName("H20 %"), "H20H20H25");
    EXPECT_EQ(EscapeLockName("::"), "H3AH3A");
    EXPECT_EQ(EscapeLockName(""), "");
}

TEST_F(DeviceLocks, NameIsThePrefixAndTheEscapedIdentifier)
{
    ASSERT_TRUE(AcquireDeviceLock(controller_));
    // Another instance probes exactly this name.
    EXPECT_EQ(InChild([] {
                  win::HANDLE probe = win::OpenMutexA(win::SYNCHRONIZE, win::FALSE, "Global\\ARVO.lock.ACH3APH201");
                  const bool found = probe != nullptr;
                  win::CloseHandle(probe);
                  return std::string(1, Bit(found));
              }),
              "1");
    EXPECT_TRUE(std::filesystem::exists(win::NamedMutexFilePath("Global\\ARVO.lock.ACH3APH201")));
}

TEST_F(DeviceLocks, MapRemembersHoldsAndReleases)
{
    EXPECT_FALSE(AcquireDeviceLock(Core::DevicePtr()));
    EXPECT_FALSE(HoldsDeviceLock(Core::DevicePtr()));
    EXPECT_FALSE(IsDeviceLockedElsewhere(Core::DevicePtr()));
    ReleaseDeviceLock(Core::DevicePtr());

    EXPECT_FALSE(HoldsDeviceLock(controller_));
    EXPECT_FALSE(IsDeviceLockedElsewhere(controller_));
    EXPECT_TRUE(AcquireDeviceLock(controller_));
    // The second time the mutex is not touched: one handle stays open.
    EXPECT_TRUE(AcquireDeviceLock(DeviceWithId("AC:P 1")));
    EXPECT_EQ(win::OpenMutexHandleCount(), 1u);
    EXPECT_TRUE(HoldsDeviceLock(controller_));
    EXPECT_FALSE(IsDeviceLockedElsewhere(controller_));

    ReleaseDeviceLock(controller_);
    EXPECT_FALSE(HoldsDeviceLock(controller_));
    EXPECT_EQ(win::OpenMutexHandleCount(), 0u);
    EXPECT_TRUE(AcquireDeviceLock(controller_));
    EXPECT_EQ(win::OpenMutexHandleCount(), 1u);
}

TEST_F(DeviceLocks, DevicesWithoutIdentifierShareTheBarePrefix)
{
    ASSERT_TRUE(AcquireDeviceLock(DeviceWithId("")));
    EXPECT_TRUE(HoldsDeviceLock(DeviceWithId("")));
    EXPECT_FALSE(HoldsDeviceLock(controller_));
    EXPECT_EQ(InChild([] {
                  return std::string(1, Bit(win::OpenMutexA(win::SYNCHRONIZE, win::FALSE, "Global\\ARVO.lock.") != nullptr));
              }),
              "1");
}

TEST_F(DeviceLocks, SecondProcessIsRefusedAndSeesTheLockElsewhere)
{
    ASSERT_TRUE(AcquireDeviceLock(controller_));
    const Core::DevicePtr device = controller_;
    EXPECT_EQ(InChild([device] {
                  return std::string{Bit(AcquireDeviceLock(device)), Bit(HoldsDeviceLock(device)),
                                     Bit(IsDeviceLockedElsewhere(device))};
              }),
              "001");
    // Here the lock is this process's own.
    EXPECT_FALSE(IsDeviceLockedElsewhere(controller_));
    ReleaseDeviceLock(controller_);
    EXPECT_EQ(InChild([device] { return std::string{Bit(IsDeviceLockedElsewhere(device)), Bit(AcquireDeviceLock(device))}; }),
              "01");
}

TEST_F(DeviceLocks, ProbeInProgressBlocksAcquisition)
{
    // A probe holds the file shared while it looks; meanwhile nobody creates.
    ASSERT_TRUE(AcquireDeviceLock(controller_));
    ReleaseDeviceLock(controller_);
    const std::string path = win::NamedMutexFilePath("Global\\ARVO.lock.ACH3APH201");
    const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ASSERT_EQ(::flock(probe, LOCK_SH | LOCK_NB), 0);
    EXPECT_FALSE(AcquireDeviceLock(controller_));
    EXPECT_FALSE(HoldsDeviceLock(controller_));
    ::close(probe);
    EXPECT_TRUE(AcquireDeviceLock(controller_));
}

TEST_F(DeviceLocks, KilledHolderFreesTheLock)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ResetDeviceLocksForTests();
        const char held = Bit(AcquireDeviceLock(controller_));
        (void)!::write(ready[1], &held, 1);
        for (;;)
            ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(held, '1');
    EXPECT_FALSE(AcquireDeviceLock(controller_));
    EXPECT_TRUE(IsDeviceLockedElsewhere(controller_));

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_FALSE(IsDeviceLockedElsewhere(controller_));
    EXPECT_TRUE(AcquireDeviceLock(controller_));
}

// Another user's lock file, or a lock directory others can write, is never
// taken for another instance's lock and never taken over: acquiring fails and
// the lock counts as held elsewhere.
TEST_F(DeviceLocks, ForeignLockFilesAndOpenDirectoriesRefuseTheLock)
{
    ASSERT_TRUE(AcquireDeviceLock(controller_));
    ReleaseDeviceLock(controller_);
    const std::string lockDirectory = directory_ + "/locks";

    ASSERT_EQ(::chmod(lockDirectory.c_str(), 0777), 0);
    EXPECT_FALSE(AcquireDeviceLock(controller_));
    EXPECT_TRUE(IsDeviceLockedElsewhere(controller_));
    ASSERT_EQ(::chmod(lockDirectory.c_str(), 0700), 0);
    EXPECT_TRUE(AcquireDeviceLock(controller_));
    ReleaseDeviceLock(controller_);

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string path = win::NamedMutexFilePath("Global\\ARVO.lock.ACH3APH201");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
    EXPECT_FALSE(AcquireDeviceLock(controller_));
    EXPECT_TRUE(IsDeviceLockedElsewhere(controller_));
    EXPECT_EQ(win::OpenMutexHandleCount(), 0u);
}

} // namespace
} // namespace StartupTest
