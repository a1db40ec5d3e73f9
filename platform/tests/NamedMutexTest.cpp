// Named mutexes over lock files: what exists, who owns it, and which names
// and lock directories are refused.
#include "platform/DeviceIo.h"
#include "platform/NamedMutex.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace win;

// Runs the named mutex calls against lock files in a fresh temporary directory for each test.
// SetUp points VW_LOCK_DIR at a "locks" subdirectory that it does not create, so a test can let
// the first mutex make it or prepare one with the wrong permissions. TearDown expects no open
// mutex handle before it removes the tree, so a test has to close what it opens.
class NamedMutexes : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/vw-mutex-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ::setenv("VW_LOCK_DIR", (directory_ + "/locks").c_str(), 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(OpenMutexHandleCount(), 0u);
        ::unsetenv("VW_LOCK_DIR");
        std::filesystem::remove_all(directory_);
    }
    std::string directory_;
};

TEST_F(NamedMutexes, ExistsWhileAHandleHoldsItAndOnlyTheCreatorOwnsIt)
{
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\m"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE created = CreateMutexA(nullptr, TRUE, "Global\\m");
    ASSERT_NE(created, nullptr);
    // Success sets the last error too: this value against ERROR_ALREADY_EXISTS below is how a
    // caller tells a new mutex from an existing one.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The lock directory is made private to this user.
    struct stat info {};
    ASSERT_EQ(::stat((directory_ + "/locks").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    HANDLE again = CreateMutexA(nullptr, TRUE, "Global\\m");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The second create asked for ownership with TRUE, but the mutex already existed, so this
    // handle owns nothing to release.
    EXPECT_EQ(ReleaseMutex(again), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_EQ(CloseHandle(again), TRUE);

    HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\m");
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(CloseHandle(opened), TRUE);
    // The namespaces are apart.
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Local\\m"), nullptr);

    EXPECT_EQ(ReleaseMutex(created), TRUE);
    EXPECT_EQ(ReleaseMutex(created), FALSE);
    EXPECT_EQ(CloseHandle(created), TRUE);
    EXPECT_EQ(CloseHandle(created), FALSE);
    // With the last handle closed the name is gone again.
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\m"), nullptr);
}

TEST_F(NamedMutexes, NamesThatCannotBeLockFilesAreRefused)
{
    for (const char* name : {"Global\\", "Global\\a\\b", "x\\y", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateMutexA(nullptr, TRUE, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    }
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, std::string(300, 'n').c_str()), nullptr);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, nullptr), nullptr);
    // A slash is part of the name, not a path.
    HANDLE slashed = CreateMutexA(nullptr, TRUE, "Global\\a/../b");
    ASSERT_NE(slashed, nullptr);
    // The namespace's backslash becomes a dot and each slash becomes %2F, so the ".." stays inside
    // a single file name.
    EXPECT_EQ(NamedMutexFilePath("Global\\a/../b"), directory_ + "/locks/Global.a%2F..%2Fb");
    EXPECT_EQ(CloseHandle(slashed), TRUE);
}

TEST_F(NamedMutexes, LockDirectoryOthersCanChangeOrALinkIsRefused)
{
    const std::string locks = directory_ + "/locks";
    ASSERT_EQ(::mkdir(locks.c_str(), 0700), 0);
    // The umask can strip bits from mkdir's mode, so chmod sets the group write bit for certain.
    ASSERT_EQ(::chmod(locks.c_str(), 0770), 0);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "Global\\m"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\m"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // With the mode private again, only the link can cause the refusal below.
    ASSERT_EQ(::chmod(locks.c_str(), 0700), 0);
    ASSERT_EQ(::symlink((directory_ + "/elsewhere").c_str(), (locks + "/Global.m").c_str()), 0);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "Global\\m"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists(directory_ + "/elsewhere"));
}

} // namespace
