// File mappings and named pipes: when they exist, whose they may be, and how
// messages cross.
#include "platform/DeviceIo.h"
#include "platform/FileMapping.h"
#include "platform/NamedPipe.h"
#include "platform/StorageIoctl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace win;

// Exercises named file mappings and named pipes, both of which appear as files in the directory
// that VW_LOCK_DIR names. The fixture gives each test a fresh one, and TearDown demands that the
// handle and view counts are back at zero, so a test has to unmap and close whatever it opened.
// Both ends of a pipe sit in this process, mostly in one thread, which works because a message
// waits in the pipe until it is read. Outcomes are told apart by GetLastError, which has to be
// read right after the call it belongs to.
constexpr const char* kMapping = "Global\\VwTestTable";
constexpr const char* kPipe = "\\\\.\\pipe\\VwTestPipe";

class SharedObjects : public testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to the literal, because mkdtemp writes the real name into it.
        char pattern[] = "/tmp/vw-shared-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ::setenv("VW_LOCK_DIR", (directory_ + "/locks").c_str(), 1);
    }
    void TearDown() override
    {
        // The counts cover the whole process, so a handle left open here would also fail the tests
        // that follow.
        EXPECT_EQ(OpenFileMappingHandleCount(), 0u);
        EXPECT_EQ(MappedViewCount(), 0u);
        EXPECT_EQ(OpenPipeHandleCount(), 0u);
        ::unsetenv("VW_LOCK_DIR");
        std::filesystem::remove_all(directory_);
    }

    // INVALID_HANDLE_VALUE asks for a mapping with no file of the caller's behind it. Null means
    // failure; on success GetLastError tells a new mapping (ERROR_SUCCESS) from one that was found
    // (ERROR_ALREADY_EXISTS).
    static HANDLE Create(std::uint32_t size = 64)
    {
        return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, kMapping);
    }

    // A file of that name that no handle holds.
    static void MakeLeftover(mode_t mode, std::size_t size)
    {
        // The lock directory may not exist yet, and open makes the file but not its directories.
        std::filesystem::create_directories(std::filesystem::path(FileMappingObjectName(kMapping)).parent_path());
        const int fd = ::open(FileMappingObjectName(kMapping).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // The umask cuts the mode given to open: with 022, 0622 would end as 0600 and the case
        // would be lost. fchmod sets it exactly.
        ASSERT_EQ(::fchmod(fd, mode), 0);
        // Callers pass a size other than the one Create asks for, and the byte written next is not
        // zero, so a leftover taken over as it is would show.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::pwrite(fd, "x", 1, 0);
        ::close(fd);
    }

    std::string directory_;
};

TEST_F(SharedObjects, MappingsAreFilesOfTheLockDirectory)
{
    const std::string object = FileMappingObjectName(kMapping);
    EXPECT_EQ(object, directory_ + "/locks/mapping.VwTestTable");
    // Both prefixes lead to the same file, so Global and Local are not separate name spaces here.
    EXPECT_EQ(FileMappingObjectName("Local\\VwTestTable"), object);
    // A name needs a prefix, something after it, and no slash or backslash in that rest. The empty
    // string marks a refusal.
    for (const char* refused : {"VwTestTable", "Global\\", "Global\\a/b", "Global\\a\\b"})
        EXPECT_EQ(FileMappingObjectName(refused), "") << refused;
}

TEST_F(SharedObjects, AMappingExistsWhileAHandleHoldsIt)
{
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMapping), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE created = Create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* view = static_cast<unsigned char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 64));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0);
    // The mark by which a later view is known to share these bytes.
    view[0] = 7;
    struct stat info {};
    ASSERT_EQ(::stat(FileMappingObjectName(kMapping).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second create finds the held one and keeps its bytes.
    HANDLE again = Create();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMapping);
    ASSERT_NE(opened, nullptr);
    // A view through another handle, which sees the 7 written through the first one.
    auto* seen = static_cast<unsigned char*>(MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, 64));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen[0], 7);
    // A view longer than the mapping is refused.
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, 65), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_TRUE(UnmapViewOfFile(seen));
    // The first call ended this view, so the same address is now refused.
    EXPECT_FALSE(UnmapViewOfFile(seen));
    EXPECT_TRUE(UnmapViewOfFile(view));
    // All three handles stand for one object, which stays until the last of them is closed.
    for (HANDLE handle : {created, again, opened})
        EXPECT_TRUE(CloseHandle(handle));
    // The last handle took it away.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMapping), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedObjects, LeftoversAndStrangersObjects)
{
    struct Case {
        const char* what;
        // Zero marks the symlink case, for which MakeLeftover is not called.
        mode_t mode;
        // An unheld file with the right mode counts as no mapping at all; the other two are
        // refused as not ours.
        DWORD openError; // OpenFileMappingA
    };
    // Whatever lies under the name and is no mapping of ours is replaced by
    // a create (so nothing left there can stop the table's owner) and
    // refused by an open.
    const std::string victim = directory_ + "/victim";
    // The temporary stream closes at the end of the statement, so "keep" is on disk before a link
    // points at it.
    std::ofstream(victim) << "keep";
    const Case cases[] = {
        {"an unheld leftover", 0600, ERROR_FILE_NOT_FOUND},
        {"one that others may write", 0622, ERROR_ACCESS_DENIED},
        {"a symlink", 0, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 0) {
            std::filesystem::create_directories(directory_ + "/locks");
            std::filesystem::create_symlink(victim, FileMappingObjectName(kMapping));
        } else {
            MakeLeftover(c.mode, 16);
        }
        // The open has to come before the create, which replaces the very thing the open is to
        // judge.
        EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMapping), nullptr);
        EXPECT_EQ(GetLastError(), c.openError);
        HANDLE created = Create(64);
        ASSERT_NE(created, nullptr);
        // Not ERROR_ALREADY_EXISTS: the name was taken, but by nothing that counts as a held
        // mapping.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        // Made afresh: the new size, zeroed.
        auto* view = static_cast<unsigned char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 64));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view[0], 0);
        UnmapViewOfFile(view);
        CloseHandle(created);
        ::unlink(FileMappingObjectName(kMapping).c_str());
    }
    std::ifstream kept(victim);
    std::string text;
    kept >> text;
    // A create that followed the link would have resized or cleared the victim. Its text shows
    // that the link itself was replaced.
    EXPECT_EQ(text, "keep");
}

TEST_F(SharedObjects, ALockDirectoryOthersMayChangeHoldsNoMapping)
{
    std::filesystem::create_directories(directory_ + "/locks");
    // Set by chmod because the umask takes write bits off a new directory: 0777 with 022 gives
    // 0755, which others cannot change.
    ASSERT_EQ(::chmod((directory_ + "/locks").c_str(), 0777), 0);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMapping), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists(FileMappingObjectName(kMapping)));
}

TEST_F(SharedObjects, PipeMessagesKeepTheirBoundaries)
{
    HANDLE server =
        CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct stat info {};
    ASSERT_EQ(::stat(NamedPipeSocketPath(kPipe).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No client has connected, so the 10 ms run out, and the error says that the pipe is still
    // listening.
    EXPECT_FALSE(WaitForPipeClient(server, 10));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);

    // A client opens the pipe like a file. This returns before the server has waited for it, so
    // one thread can play both ends.
    HANDLE client = CreateFileA(kPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WaitForPipeClient(server, 1000));
    DWORD done = 0;
    // Two writes before the first read: a plain byte stream could hand them over together as
    // "abcdef".
    EXPECT_TRUE(WriteFile(client, "abcd", 4, &done, nullptr));
    EXPECT_TRUE(WriteFile(client, "ef", 2, &done, nullptr));
    char buffer[8] = {};
    // A short buffer takes the first bytes; the rest of that message is gone.
    EXPECT_FALSE(ReadFile(server, buffer, 2, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(done, 2u);
    // Two of the four bytes of "abcd" were taken and "cd" was dropped, so this read begins at the
    // next message. On Windows the rest would have stayed for it.
    EXPECT_TRUE(ReadFile(server, buffer, sizeof buffer, &done, nullptr));
    // The length comes from done, since ReadFile adds no NUL.
    EXPECT_EQ(std::string(buffer, done), "ef");
    // Silence ends a read with a time-out.
    EXPECT_TRUE(SetPipeReadTimeout(server, 50));
    // Both messages have been taken by now, so nothing arrives within the 50 ms.
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
    EXPECT_TRUE(WriteFile(server, "ok", 2, &done, nullptr));
    EXPECT_TRUE(ReadFile(client, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "ok");

    EXPECT_TRUE(DisconnectNamedPipe(server));
    // The client's handle stays open after the disconnect and still has to be closed; only its
    // other end has gone.
    EXPECT_FALSE(ReadFile(client, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    CloseHandle(server);
}

TEST_F(SharedObjects, PipeNamesAndDirectories)
{
    auto createServer = [] {
        return CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr);
    };
    auto openClient = [] {
        return CreateFileA(kPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    EXPECT_EQ(openClient(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(WaitNamedPipeA(kPipe, 100));

    HANDLE server = createServer();
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WaitNamedPipeA(kPipe, 100));
    // The pipe allows one instance, so a second server is turned away while the first holds the
    // name.
    EXPECT_EQ(createServer(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
    CloseHandle(server);
    EXPECT_FALSE(std::filesystem::exists(NamedPipeSocketPath(kPipe)));

    // The name appears only once the server listens: a client that finds
    // it, however soon, connects.
    for (int round = 0; round < 100; ++round) {
        std::thread client([&] {
            // The loop below spins without a pause so as to catch the first moment the name
            // exists. The deadline ends it if the server never appears.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!std::filesystem::exists(NamedPipeSocketPath(kPipe)) && std::chrono::steady_clock::now() < deadline) {
            }
            const HANDLE connected = openClient();
            EXPECT_NE(connected, INVALID_HANDLE_VALUE) << "round " << round;
            CloseHandle(connected);
        });
        server = createServer();
        // Joined before the server is closed, so the pipe is still there when the client connects.
        client.join();
        EXPECT_NE(server, INVALID_HANDLE_VALUE);
        CloseHandle(server);
    }
    EXPECT_FALSE(std::filesystem::exists(NamedPipeSocketPath(kPipe) + ".new"));

    // A socket file left behind by a server that died is replaced.
    std::ofstream(NamedPipeSocketPath(kPipe)) << "stale";
    // The stale file is a plain one with nobody listening, so unlike a live server's it does not
    // make the name busy.
    server = createServer();
    EXPECT_NE(server, INVALID_HANDLE_VALUE);
    CloseHandle(server);

    // Only a lock directory that nobody else can change holds pipes.
    ASSERT_EQ(::chmod((directory_ + "/locks").c_str(), 0777), 0);
    // Both ends check the directory: the client, too, is told ERROR_ACCESS_DENIED and not that the
    // pipe is missing.
    EXPECT_EQ(createServer(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(openClient(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    for (const char* refused : {"\\\\.\\pipe\\", "\\\\.\\pipe\\a/b", "\\\\.\\pipe\\a\\b", "pipe"})
        EXPECT_EQ(NamedPipeSocketPath(refused), "") << refused;
    // The directory is still 0777 here, so ERROR_NOT_SUPPORTED shows that the overlapped flag is
    // refused before the directory is judged.
    EXPECT_EQ(
        CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

} // namespace
