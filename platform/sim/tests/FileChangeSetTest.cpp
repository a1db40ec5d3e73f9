// The installer's files changed together or not at all: a step that fails
// before or during the renames leaves every file and folder as it was.
#include "platform/sim/FileChangeSet.h"

#include "common/tests/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs `work` on a thread of its own without the right to give a file to
// another owner or group, as an installer that is not root runs:
// capabilities belong to a thread, so the rest of the process keeps it.
void WithoutTheRightToChown(const std::function<void()>& work)
{
    std::thread([&work] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        data[CAP_TO_INDEX(CAP_CHOWN)].effective &= ~CAP_TO_MASK(CAP_CHOWN);
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        work();
    }).join();
}

class FileChangeSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("vw-changes-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "kept");
        std::ofstream(Path("kept/old.txt")) << "old";
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    fs::perms Permissions(const std::string& name) const { return fs::status(Path(name)).permissions(); }
    // "<owner>:<group> <mode in octal> <number of names>"
    std::string Inode(const std::string& name) const
    {
        struct stat status {};
        if (::lstat(Path(name).c_str(), &status) != 0)
            return "missing";
        std::ostringstream text;
        text << status.st_uid << ':' << status.st_gid << ' ' << std::oct << (status.st_mode & 07777) << std::dec << ' '
             << status.st_nlink;
        return text.str();
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(Path(name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Every file and folder under the root, folders marked.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            names.push_back(fs::relative(entry.path(), root_).string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(FileChangeSetTest, StagedFilesAreWrittenOnlyWhenApplied)
{
    // A replaced file keeps its own permissions.
    fs::permissions(Path("kept/old.txt"), fs::perms(0750));
    {
        Sim::FileChangeSet changes;
        ASSERT_TRUE(changes.Stage(Path("made/deeper/new.txt"), "new"));
        ASSERT_TRUE(changes.Stage(Path("kept/old.txt"), "replaced"));
        // Nothing is visible under the files' names yet.
        EXPECT_EQ(Read("kept/old.txt"), "old");
        EXPECT_FALSE(fs::exists(Path("made/deeper/new.txt")));
        ASSERT_TRUE(changes.Apply());
    }
    EXPECT_EQ(Read("made/deeper/new.txt"), "new");
    EXPECT_EQ(Read("kept/old.txt"), "replaced");
    EXPECT_EQ(Permissions("kept/old.txt"), fs::perms(0750));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kept/", "kept/old.txt", "made/", "made/deeper/",
                                                   "made/deeper/new.txt"}));
}

TEST_F(FileChangeSetTest, ASetNeverAppliedLeavesNoFileNorFolder)
{
    const std::vector<std::string> before = Listing();
    {
        Sim::FileChangeSet changes;
        ASSERT_TRUE(changes.Stage(Path("made/deeper/new.txt"), "new"));
        ASSERT_TRUE(changes.Stage(Path("kept/old.txt"), "replaced"));
        // A FIFO is refused without waiting for a writer.
        ASSERT_EQ(::mkfifo(Path("kept/fifo").c_str(), 0600), 0);
        EXPECT_FALSE(changes.Stage(Path("kept/fifo"), "more"));
        EXPECT_EQ(changes.Problem(), Path("kept/fifo") + " is not a regular file");
        fs::remove(Path("kept/fifo"));
    }
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Read("kept/old.txt"), "old");
}

// A rename that fails after others were made puts those back: the replaced
// file holds its old bytes again, the new one and its folder are gone.
TEST_F(FileChangeSetTest, ARenameThatFailsPutsBackTheFilesBeforeIt)
{
    fs::permissions(Path("kept/old.txt"), fs::perms(0750));
    {
        Sim::FileChangeSet changes;
        ASSERT_TRUE(changes.Stage(Path("made/new.txt"), "new"));
        ASSERT_TRUE(changes.Stage(Path("kept/old.txt"), "replaced"));
        ASSERT_TRUE(changes.Stage(Path("kept/last.txt"), "last"));
        // A folder that is not empty takes the last file's name meanwhile.
        fs::create_directories(Path("kept/last.txt/inside"));
        EXPECT_FALSE(changes.Apply());
        EXPECT_EQ(changes.Problem(), Path("kept/last.txt") + " cannot be written (Is a directory)");
        EXPECT_TRUE(changes.Unrestored().empty());
    }
    EXPECT_EQ(Read("kept/old.txt"), "old");
    EXPECT_EQ(Permissions("kept/old.txt"), fs::perms(0750));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kept/", "kept/last.txt/", "kept/last.txt/inside/", "kept/old.txt"}));
}

// An upgrade finds a package file of a service account, set-uid to it,
// readable only by it and its group, and maybe known by a second name
// elsewhere. Whether the set is applied or put back, the file stays the
// account's with its set-uid bit; an installer that may not give files away
// keeps a file it renames but never leaves it set-id. Only the name is
// replaced: a second name keeps the old bytes and its own owner and mode.
TEST_F(FileChangeSetTest, AReplacedFileKeepsItsOwnerGroupSetIdBitsAndNames)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner";
    const struct {
        const char* what;
        bool linked;
        bool mayChown;
        bool failing; // a later rename fails, so the file is put back
        const char* inode;
        const char* content;
    } cases[] = {
        {"applied", false, true, false, "65534:65534 4640 1", "new"},
        {"put back", false, true, true, "65534:65534 4640 1", "old"},
        {"applied without chown", false, false, false, "0:0 640 1", "new"},
        {"put back without chown", false, false, true, "0:0 640 1", "old"},
        {"linked, applied", true, true, false, "65534:65534 4640 1", "new"},
        {"linked, put back", true, true, true, "65534:65534 4640 1", "old"},
        {"linked, applied without chown", true, false, false, "0:0 640 1", "new"},
        {"linked, put back without chown", true, false, true, "0:0 640 1", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        fs::create_directories(root_ / "kept");
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(Path("kept/b.dll")) << "old";
        ASSERT_EQ(::chown(Path("kept/b.dll").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(Path("kept/b.dll").c_str(), 04640), 0);
        if (c.linked)
            fs::create_hard_link(Path("kept/b.dll"), Path("elsewhere/b.dll"));

        const auto upgrade = [&] {
            Sim::FileChangeSet changes;
            ASSERT_TRUE(changes.Stage(Path("kept/b.dll"), "new", Sim::FileChangeSet::Owner::Kept));
            ASSERT_TRUE(changes.Stage(Path("kept/last.txt"), "last"));
            if (c.failing)
                fs::create_directories(Path("kept/last.txt/inside"));
            EXPECT_EQ(changes.Apply(), !c.failing);
            EXPECT_TRUE(changes.Unrestored().empty());
        };
        if (c.mayChown)
            upgrade();
        else
            WithoutTheRightToChown(upgrade);

        EXPECT_EQ(Inode("kept/b.dll"), c.inode);
        EXPECT_EQ(Read("kept/b.dll"), c.content);
        if (c.linked) {
            EXPECT_EQ(Inode("elsewhere/b.dll"), "65534:65534 4640 1");
            EXPECT_EQ(Read("elsewhere/b.dll"), "old");
        }
        for (const std::string& name : Listing())
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
    }
}

// A file that is not the package's (the installer's report), where another
// user left one at its name with bits for everyone, becomes the writer's,
// applied or put back, and that user may not change it: neither its owner
// nor its write and set-id bits are handed on, nor written through a
// second name.
TEST_F(FileChangeSetTest, AFileNotOfThePackageIsTheWritersWhoeverLeftOneAtItsName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner";
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "put back" : "applied");
        fs::remove_all(root_);
        fs::create_directories(root_ / "kept");
        std::ofstream(Path("kept/report.file")) << "planted";
        ASSERT_EQ(::chown(Path("kept/report.file").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(Path("kept/report.file").c_str(), 04666), 0);
        fs::create_hard_link(Path("kept/report.file"), Path("kept/planted.txt"));
        {
            Sim::FileChangeSet changes;
            ASSERT_TRUE(changes.Stage(Path("kept/report.file"), "verdict"));
            ASSERT_TRUE(changes.Stage(Path("kept/last.txt"), "last"));
            if (failing)
                fs::create_directories(Path("kept/last.txt/inside"));
            EXPECT_EQ(changes.Apply(), !failing);
        }
        EXPECT_EQ(Inode("kept/report.file"), "0:0 644 1");
        EXPECT_EQ(Read("kept/report.file"), failing ? "planted" : "verdict");
        EXPECT_EQ(Read("kept/planted.txt"), "planted");
    }
}

// How a child process running `work` ended: its exit code, or minus the
// signal that ended it.
int InChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1000;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// What a child's set came to, as its exit code.
enum SetEnd { kApplied = 0, kPutBack = 1, kNotAllPutBack = 2, kNotStaged = 3 };

SetEnd ApplyEnd(const Sim::FileChangeSet& changes, bool applied)
{
    return applied ? kApplied : changes.Unrestored().empty() ? kPutBack : kNotAllPutBack;
}

// A package file with a second name, staged with a later file that fails
// when asked to, in a child process that fails or is killed on the way.
class LinkedFileTest : public FileChangeSetTest {
protected:
    void SetUp() override
    {
        FileChangeSetTest::SetUp();
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(Path("kept/b.dll")) << old_;
        fs::create_hard_link(Path("kept/b.dll"), Path("elsewhere/b.dll"));
    }
    bool Stage(Sim::FileChangeSet& changes, bool laterFails) const
    {
        if (!changes.Stage(Path("kept/b.dll"), new_, Sim::FileChangeSet::Owner::Kept) ||
            !changes.Stage(Path("kept/last.txt"), "last"))
            return false;
        std::error_code error;
        return !laterFails || fs::create_directories(Path("kept/last.txt/inside"), error);
    }
    // The package's name holds the old or the new bytes, whole, as the set
    // ended; its second name the old ones.
    void ExpectWhole(int ended) const
    {
        const std::string now = Read("kept/b.dll");
        const std::string read = Described(now);
        EXPECT_TRUE(now == old_ || now == new_) << read;
        if (ended == kApplied || ended == kNotAllPutBack)
            EXPECT_EQ(read, Described(new_));
        if (ended == kPutBack || ended == kNotStaged)
            EXPECT_EQ(read, Described(old_));
        EXPECT_EQ(Described(Read("elsewhere/b.dll")), Described(old_));
    }

    // "<size> bytes, <count> new": the contents are too long to show.
    static std::string Described(const std::string& bytes)
    {
        return std::to_string(bytes.size()) + " bytes, " + std::to_string(std::count(bytes.begin(), bytes.end(), 'n')) +
               " new";
    }

    const std::string old_ = std::string(4096, 'o');
    const std::string new_ = std::string(3000, 'n');
};

// A write cut short by a file-size limit, as a full disk cuts it, either
// fails or ends the process (SIGXFSZ), during the renames or the restore
// of the old bytes after a later file fails.
TEST_F(LinkedFileTest, AWriteCutShortOrKilledPartwayLeavesTheNameOldOrNewWhole)
{
    for (const bool laterFails : {false, true}) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(laterFails ? "put back" : "applied") + (killed ? ", killed" : ", failed"));
            SetUp();
            const int ended = InChild([&] {
                Sim::FileChangeSet changes;
                if (!Stage(changes, laterFails))
                    return kNotStaged;
                std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 2048;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                const bool applied = changes.Apply();
                return ApplyEnd(changes, applied);
            });
            EXPECT_NE(ended, -1000);
            ExpectWhole(ended);
        }
    }
}

// A failure at each step of the set in turn, or the process killed there.
TEST_F(LinkedFileTest, AFailureOrAKillAtAnyStepLeavesTheNameOldOrNewWhole)
{
    for (const bool laterFails : {false, true}) {
        for (const bool killed : {false, true}) {
            // Until the step counted is one the set does not reach.
            for (int at = 0;; ++at) {
                SCOPED_TRACE(std::string(laterFails ? "put back" : "applied") + (killed ? ", killed" : ", failed") +
                             " at step " + std::to_string(at));
                ASSERT_LT(at, 10);
                SetUp();
                const int ended = InChild([&] {
                    int steps = 0;
                    Sim::FileChangeSet::SetStepHookForTests([&](const std::string&, const std::string&) {
                        if (steps++ != at)
                            return true;
                        if (killed)
                            ::raise(SIGKILL);
                        return false;
                    });
                    Sim::FileChangeSet changes;
                    const bool staged = Stage(changes, laterFails);
                    const SetEnd end = staged ? ApplyEnd(changes, changes.Apply()) : kNotStaged;
                    return steps > at ? static_cast<int>(end) : 10 + end;
                });
                EXPECT_NE(ended, -1000);
                ExpectWhole(ended % 10);
                if (!killed) {
                    for (const std::string& name : Listing())
                        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
                }
                if (ended >= 10)
                    break;
            }
        }
    }
}

// A file that cannot be put back, here for want of room, is named, and
// keeps what the set wrote.
TEST_F(FileChangeSetTest, AFileThatCannotBePutBackIsNamed)
{
    const std::string old(100, 'o');
    std::ofstream(Path("kept/old.txt"), std::ios::trunc) << old;
    Sim::FileChangeSet changes;
    ASSERT_TRUE(changes.Stage(Path("kept/old.txt"), "new"));
    ASSERT_TRUE(changes.Stage(Path("kept/last.txt"), "last"));
    fs::create_directories(Path("kept/last.txt/inside"));
    // Only the renames and the restore run under the limit, which the old
    // bytes exceed.
    bool applied = true;
    {
        const CommonTest::ScopedFileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        applied = changes.Apply();
    }
    EXPECT_FALSE(applied);
    EXPECT_EQ(changes.Problem(), Path("kept/last.txt") + " cannot be written (Is a directory)");
    EXPECT_EQ(changes.Unrestored(), std::vector<std::string>{Path("kept/old.txt") + " (File too large)"});
    EXPECT_EQ(Read("kept/old.txt"), "new");
}

} // namespace
