// Replacing a file whole keeps whom it belongs to: a settings or state file
// that root saves again stays its owner's, while a new file is the writer's.
#include "common/FileReplacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        return std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + " " +
               std::to_string(status.st_mode >> 6 & 7) + std::to_string(status.st_mode >> 3 & 7) +
               std::to_string(status.st_mode & 7);
    }

    const std::string folder_ =
        (std::filesystem::temp_directory_path() / ("vw-replacement-" + std::to_string(::getpid()))).string();
};

TEST_F(FileReplacementTest, AReplacedFileKeepsItsOwnerAndANewOneIsTheWriters)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner";
    const std::string kept = folder_ + "/settings.json";
    std::ofstream(kept) << "old";
    ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(Common::ReplaceFile(kept, "new", 0600, true));
    EXPECT_EQ(Owner(kept), "65534:65534 600");

    const std::string made = folder_ + "/new.json";
    ASSERT_TRUE(Common::ReplaceFile(made, "new", 0644, false));
    EXPECT_EQ(Owner(made), "0:0 644");
}

} // namespace
