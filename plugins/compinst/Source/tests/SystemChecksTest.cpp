// The system checks and program runs that derived components use: the
// terminal-services check, the health driver's device, a program run with a
// time limit and the console.
#include "plugins/compinst/Source/DeviceHandle.h"
#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/Machine.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A machine of a given system version whose only device is one path; the
// device echoes its input and counts the calls.
class HealthMachine : public win::EmptyMachine {
public:
    HealthMachine(win::DWORD major, win::WORD suites, std::string devicePath)
        : devicePath_(std::move(devicePath))
    {
        version_.major = major;
        version_.suiteMask = suites;
    }
    win::OsVersion GetOsVersion() override { return version_; }
    win::DWORD OpenDevice(const std::string& path, win::DWORD, std::shared_ptr<win::Device>& device) override
    {
        if (path != devicePath_)
            return win::ERROR_FILE_NOT_FOUND;
        device = std::make_shared<Echo>();
        return win::ERROR_SUCCESS;
    }

private:
    struct Echo : win::Device {
        win::DWORD IoControl(win::DWORD, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                             win::DWORD& bytesReturned) override
        {
            const std::size_t bytes = std::min(input.size(), output.size());
            std::copy_n(input.begin(), bytes, output.begin());
            bytesReturned = static_cast<win::DWORD>(bytes);
            return win::ERROR_SUCCESS;
        }
    };
    win::OsVersion version_;
    std::string devicePath_;
};

TEST(SystemChecksTest, HealthDriverDeviceFollowsTheTerminalServicesSuite)
{
    struct Case {
        win::DWORD major;
        win::WORD suites;
        const char* device;
        int verified;
        int present;
    };
    const Case cases[] = {
        {10, 0x0110, "\\\\.\\Global\\Brdhlth", 1, 1},
        {10, 0x0110, "\\\\.\\Brdhlth", 1, 0},
        // Without the suite the device has no global name.
        {10, 0x0100, "\\\\.\\Brdhlth", 0, 1},
        {4, 0x0010, "\\\\.\\Brdhlth", 0, 1},
        {10, 0x0110, "\\\\.\\Other", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device + std::to_string(c.major) + "/" + std::to_string(c.suites));
        HealthMachine machine(c.major, c.suites, c.device);
        win::ScopedMachine scope(machine);
        EXPECT_EQ(VerifyOsVersion(), c.verified);
        EXPECT_EQ(IsHealthDriverPresent(), c.present);
    }
}

TEST(SystemChecksTest, DeviceHandleCallsWithBothBuffers)
{
    HealthMachine machine(10, 0x0110, "\\\\.\\Brdhlth");
    win::ScopedMachine scope(machine);
    DeviceHandle device("\\\\.\\Brdhlth");
    ASSERT_TRUE(device.IsValid());
    char input[4] = {'a', 'b', 'c', 'd'};
    char output[8] = {};
    win::DWORD returned = 0;
    EXPECT_TRUE(device.IoControl(0x222004, input, sizeof input, output, sizeof output, returned));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(std::string(output), "abcd");
    device.Close();
    EXPECT_FALSE(device.IsValid());
    EXPECT_FALSE(device.IoControl(0x222004, input, sizeof input, output, sizeof output, returned));
}

TEST(SystemChecksTest, ProgramRunsInItsFolderWithinTheTimeLimit)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vw-run-and-wait";
    std::filesystem::create_directories(folder);
    int code = 99;
    // The folder is the program's working folder; a quoted word keeps its blank.
    EXPECT_EQ(RunProcessAndWait(u"/bin/sh -c \"test -d . && exit 3\"", folder.u16string().c_str(), &code, 20000), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(RunProcessAndWait(u"/bin/sh -c \"pwd > where.txt\"", folder.u16string().c_str(), &code, 20000), 1);
    std::ifstream where(folder / "where.txt");
    std::string line;
    std::getline(where, line);
    EXPECT_EQ(std::filesystem::path(line), std::filesystem::canonical(folder));
    // Over the limit, or without one: -1, and the program runs on.
    EXPECT_EQ(RunProcessAndWait(u"/bin/sh -c \"sleep 0.3\"", u"", &code, 10), 1);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(RunProcessAndWait(u"/bin/true", u"", &code, 0), 1);
    EXPECT_EQ(code, -1);
    // What cannot start, and missing arguments.
    EXPECT_EQ(RunProcessAndWait(u"/nonexistent/program", u"", &code, 1000), 0);
    EXPECT_EQ(RunProcessAndWait(nullptr, u"", &code, 1000), 0);
    EXPECT_EQ(RunProcessAndWait(u"/bin/true", u"", nullptr, 1000), 0);
    std::filesystem::remove_all(folder);
}

TEST(SystemChecksTest, TheConsoleIsTheProcesssTerminal)
{
    // A child with a terminal of its own and its output on a pipe: after
    // the console opens, what it prints reaches the terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int slave = ::open(terminal.c_str(), O_RDWR);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(output[1], STDOUT_FILENO);
        OpenConsoleWindow();
        std::fputs("on the console", stdout);
        ::_exit(0);
    }
    ::close(output[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    char seen[64] = {};
    ASSERT_GT(::read(master, seen, sizeof seen - 1), 0);
    EXPECT_NE(std::string(seen).find("on the console"), std::string::npos) << seen;
    char piped[64] = {};
    EXPECT_EQ(::read(output[0], piped, sizeof piped), 0);
    ::close(output[0]);
    ::close(master);
}

} // namespace
