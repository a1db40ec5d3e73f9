// Whose a file replaced whole is: the writer's, whoever left a file at its
// name, unless the caller names the owner to keep.
#include "common/FileReplacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileReplacementTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // "<owner>:<group> <mode in octal>"
    static std::string Owner(const std::string& path)
    {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return "missing";
        std::ostringstream text;
        text << status.st_uid << ':' << status.st_gid << ' ' << std::oct << (status.st_mode & 07777);
        return text.str();
    }

    const std::string folder_ =
        (std::filesystem::temp_directory_path() / ("vw-replacement-" + std::to_string(::getpid()))).string();
};

// A settings or state file that root saves again, where another user left
// a file readable by all at its name, becomes root's with the mode asked
// for; only an owner named by the caller (a package file's) is kept, with
// its set-id bits.
TEST_F(FileReplacementTest, AReplacedFileIsTheWritersUnlessItsOwnerIsNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner";
    const std::string planted = folder_ + "/settings.json";
    std::ofstream(planted) << "old";
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0644), 0);
    ASSERT_TRUE(Common::ReplaceFile(planted, "new", 0600, true));
    EXPECT_EQ(Owner(planted), "0:0 600");

    const std::string made = folder_ + "/new.json";
    ASSERT_TRUE(Common::ReplaceFile(made, "new", 0644, false));
    EXPECT_EQ(Owner(made), "0:0 644");

    const std::string package = folder_ + "/b.dll";
    std::ofstream(package) << "old";
    ASSERT_TRUE(Common::ReplaceFile(package, "new", 04750, false, Common::FileOwner{65534, 65534}));
    EXPECT_EQ(Owner(package), "65534:65534 4750");
}

// A mode taken over from the file replaced: all of it from the writer's own
// file, and from another user's neither write bits for group and others
// nor set-id bits.
TEST(FileReplacementModeTest, AModeIsKeptWholeOnlyFromTheWritersOwnFile)
{
    struct stat own {};
    own.st_uid = ::geteuid();
    own.st_mode = S_IFREG | 04770;
    EXPECT_EQ(Common::ModeToKeep(own), 04770u);
    struct stat other = own;
    other.st_uid = ::geteuid() + 1;
    other.st_mode = S_IFREG | 06777;
    EXPECT_EQ(Common::ModeToKeep(other), 0755u);
    other.st_mode = S_IFREG | 0600;
    EXPECT_EQ(Common::ModeToKeep(other), 0600u);
}

} // namespace
