// Opening files that must be regular ones: what each kind of path gives,
// and that a refusal neither waits nor writes anywhere.
#include "common/RegularFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RegularFile : public testing::Test {
protected:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/vw-regular-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // mkdtemp replaces the X characters inside pattern itself, so the folder's name is known
        // only after the call.
        folder_ = pattern;
        std::ofstream(folder_ + "/outside.txt") << "kept";
        std::ofstream(folder_ + "/file.txt") << "old";
        // Nothing has the other end of this pipe open, so an ordinary blocking open would hang the
        // test.
        ASSERT_EQ(::mkfifo((folder_ + "/fifo").c_str(), 0600), 0);
        // Points at a real file, so a write that wrongly followed the link would show up as
        // changed text in outside.txt.
        std::filesystem::create_symlink(folder_ + "/outside.txt", folder_ + "/link");
        std::filesystem::create_directory(folder_ + "/folder");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The marker text makes a failed read differ from an empty file in the comparisons.
    static std::string Read(const std::string& path)
    {
        std::string text;
        return Common::ReadRegularFile(path, text) ? text : "(unread)";
    }

    std::string folder_;
};

TEST_F(RegularFile, OnlyARegularFileItselfIsOpenedReadOrWritten)
{
    const struct {
        const char* name;
        int error; // 0: opened
        const char* problem;
    } cases[] = {
        {"missing", ENOENT, nullptr},
        {"file.txt", 0, nullptr},
        {"fifo", ENXIO, "is not a regular file"},
        {"link", ELOOP, "is a symbolic link"},
        {"folder", ENXIO, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + "/" + c.name;
        const int fd = Common::OpenRegularFile(path, O_RDONLY);
        // errno is read straight after the open, before close or another call can change it.
        EXPECT_EQ(fd < 0 ? errno : 0, c.error);
        if (fd >= 0)
            ::close(fd);
        if (c.problem != nullptr)
            EXPECT_EQ(Common::RegularFileProblem(c.error), c.problem);
        // A refused read must leave the caller's text as it was, which the starting value reveals.
        // The reads come before the write below, because that write turns "old" into "new".
        std::string content = "untouched";
        EXPECT_EQ(Common::ReadRegularFile(path, content, false), c.error == 0);
        EXPECT_EQ(content, c.error == 0 ? "old" : "untouched");
        // Written only where it could be read, or where nothing was.
        const bool writable = c.error == 0 || c.error == ENOENT;
        // A missing file is created here, so ENOENT counts as writable although reading it fails.
        EXPECT_EQ(Common::WriteRegularFile(path, "new", O_TRUNC), writable);
        if (writable)
            EXPECT_EQ(Read(path), "new");
    }
    EXPECT_EQ(Read(folder_ + "/outside.txt"), "kept");
    // Reads may follow a link to a regular file.
    std::string content;
    // Without the third argument links are followed; the loop above passes false to refuse them.
    EXPECT_TRUE(Common::ReadRegularFile(folder_ + "/link", content));
    EXPECT_EQ(content, "kept");
    EXPECT_EQ(Common::RegularFileProblem(EACCES), "cannot be opened (Permission denied)");
}

TEST_F(RegularFile, ACreatedFileHasTheModeAskedForAndAppendsAddToIt)
{
    const std::string path = folder_ + "/new.txt";
    // With the mask cleared, the 0600 found below can only come from the requested mode. The old
    // mask is put back because it applies to the whole process.
    const mode_t previous = ::umask(0);
    EXPECT_TRUE(Common::WriteRegularFile(path, "a\n", O_APPEND, 0600));
    ::umask(previous);
    // No mode is given this time, and the existing file must keep its 0600.
    EXPECT_TRUE(Common::WriteRegularFile(path, "b\n", O_APPEND));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(path), "a\nb\n");
}

} // namespace
