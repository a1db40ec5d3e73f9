// The installer's files changed together or not at all: a step that fails
// before or during the renames leaves every file and folder as it was.
#include "platform/sim/FileChangeSet.h"

#include "common/tests/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
