// What a launched program sees, and what a failed start answers.
#include "programs/arvo/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder with its own copy of the probe. The environment variable tells
// the probe where to write, and Seen waits for that file.
class Launcher : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("arvo-launch-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "work dir");
        fs::copy_file(VW_LAUNCH_PROBE, folder_ / "probe");
        // The start needs the execute permission, whatever mode the copy received.
        fs::permissions(folder_ / "probe", fs::perms::owner_all);
        out_ = folder_ / "seen.txt";
        ::setenv("LAUNCH_PROBE_OUT", out_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("LAUNCH_PROBE_OUT");
        fs::remove_all(folder_);
    }

    // What the probe wrote; empty when it did not within five seconds.
    std::string Seen()
    {
        // 500 rounds of 10 ms make the five seconds. Existence is enough to wait for, because the
        // probe renames a finished file into place.
        for (int i = 0; i < 500 && !fs::exists(out_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream file(out_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder_;
    fs::path out_;
};

TEST_F(Launcher, ProgramSeesExactlyItsArgumentsFolderAndStandardDescriptors)
{
    // A descriptor of ours without close-on-exec must still not reach it.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // A number from 0 to 2 would count as a standard descriptor and prove nothing about leaks.
    ASSERT_GE(leaked, 3);
    fs::copy_file(folder_ / "probe", folder_ / "work dir" / "probe");
    // A shell would split, expand or drop several of these; each must arrive byte for byte, the
    // empty one included.
    const std::vector<std::string> arguments = {"-lang", "a b", "\"quoted\"", "back\\slash", "", "$(id)", "*"};
    EXPECT_EQ(ArvoHost::LaunchProcess("probe", (folder_ / "work dir").string(), arguments), ArvoHost::kLaunched);
    ::close(leaked);
    std::string standard;
    // Expects just those standard descriptors that the test itself has open, normally " 0 1 2".
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            standard += " " + std::to_string(fd);
    }
    EXPECT_EQ(Seen(), "cwd " + (folder_ / "work dir").string() + "\nfds" + standard +
                          "\n5:-lang\n3:a b\n8:\"quoted\"\n10:back\\slash\n0:\n5:$(id)\n1:*\n");
}

TEST_F(Launcher, RefusedAndFailedStartsGiveTheirError)
{
    EXPECT_EQ(ArvoHost::LaunchProcess("probe", "", {}), static_cast<unsigned>(EINVAL));
    EXPECT_EQ(ArvoHost::LaunchProcess("probe", "relative/dir", {}), static_cast<unsigned>(EINVAL));
    EXPECT_EQ(ArvoHost::LaunchProcess("probe", (folder_ / "missing").string(), {}), static_cast<unsigned>(ENOENT));
    EXPECT_EQ(ArvoHost::LaunchProcess("nothing", folder_.string(), {}), static_cast<unsigned>(ENOENT));
    // A file created this way has no execute permission, hence EACCES instead of ENOENT.
    std::ofstream(folder_ / "plain") << "not a program";
    EXPECT_EQ(ArvoHost::LaunchProcess("plain", folder_.string(), {}), static_cast<unsigned>(EACCES));
    // The probe was present all along, so a missing output file shows that no refused call started
    // it.
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(Launcher, LeavesNoChildToReap)
{
    ASSERT_EQ(ArvoHost::LaunchProcess("probe", folder_.string(), {}), ArvoHost::kLaunched);
    ASSERT_EQ(ArvoHost::LaunchProcess("nothing", folder_.string(), {}), static_cast<unsigned>(ENOENT));
    // Waits until the launched probe has really run before children are looked for.
    EXPECT_FALSE(Seen().empty());
    // Every process started went to init: this process has no child left.
    errno = 0;
    // With WNOHANG a running child would give 0 and a finished one its process id; only a process
    // without children gets -1 with ECHILD.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
