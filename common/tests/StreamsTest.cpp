/*
 * Exercises the output streams to a buffer, a file and the console, and the input stream from a
 * file, by comparing the bytes that come out with the bytes that went in. Tests that touch the
 * disk use the TempDir fixture, which makes a folder before each test and removes it afterwards.
 * Files are mostly planted and inspected with standard streams, so a class is not checked only
 * against itself. Much of the data holds zero bytes, because a length, not a terminator, marks
 * where it ends.
 */
#include "common/InputStreamFromFile.h"
#include "common/OutputStreamToBuffer.h"
#include "common/OutputStreamToConsole.h"
#include "common/OutputStreamToFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Since 31 is odd, any 256 successive bytes all differ, so a lost or shifted byte shows in a
// comparison. The seed sets the first byte and keeps joined pieces distinct.
std::string Pattern(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return s;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep runs side by side, and the tests of one run, out
        // of each other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("vw_streams_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string PathOf(const char* name) const { return (dir_ / name).string(); }
    std::string Contents(const char* name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // The empty braces are the end iterator. A file that cannot be opened gives an empty
        // string, not a failure.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const char* name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes can be read as
        // soon as Put returns.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
};

TEST(OutputStreamToBuffer, ChunkBoundaries)
{
    Common::OutputStreamToBuffer buffer;
    buffer.Write("", 0);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetText(), "");

    // Exactly one chunk: a full one and a fresh empty one.
    std::string first = Pattern(8192, 1);
    buffer.Write(first.data(), first.size());
    EXPECT_EQ(buffer.GetLength(), 8192u);
    EXPECT_EQ(buffer.GetText(), first);
    // Asked twice on purpose: collecting the text must not consume it.
    EXPECT_EQ(buffer.GetText(), first);

    // Writes spanning several chunks, appended after collected text.
    std::string second = Pattern(8191, 2), third = Pattern(20000, 3), fourth = Pattern(1, 4);
    buffer.Write(second.data(), second.size());
    buffer.Write(third.data(), third.size());
    buffer.Write(fourth.data(), fourth.size());
    std::string all = first + second + third + fourth;
    // 8192 + 8191 + 20000 + 1 = 36384 bytes in all.
    EXPECT_EQ(buffer.GetLength(), all.size());
    EXPECT_EQ(std::string(buffer.GetData(), buffer.GetLength()), all);
    EXPECT_EQ(buffer.GetText(), all);

    buffer.ClearChunks();
    EXPECT_EQ(buffer.GetLength(), 0u);
    Common::OutputStream& stream = buffer;
    stream << std::string("a\0b", 3) << "cd" << -12 << 18446744073709551615ull;
    // 3 + 2 + 3 + 20 = 28 characters; the explicit length keeps the zero byte in the expected
    // text.
    EXPECT_EQ(buffer.GetText(), std::string("a\0bcd-1218446744073709551615", 28));
}

// A log may name devices and what was done to them: a new file is the
// user's alone, and a link planted at its path leads nowhere.
TEST_F(TempDir, AFileStreamCreatesAPrivateFileAndFollowsNoLink)
{
    {
        Common::OutputStreamToFile out(PathOf("log.txt"), true);
        ASSERT_TRUE(out.IsOpen());
    }
    EXPECT_EQ(std::filesystem::status(PathOf("log.txt")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::ofstream(PathOf("target.txt")) << "kept";
    std::filesystem::create_symlink(PathOf("target.txt"), PathOf("link.txt"));
    // Both modes must refuse the link: without append, merely opening it would already empty the
    // target.
    for (bool append : {false, true}) {
        Common::OutputStreamToFile out(PathOf("link.txt"), append);
        EXPECT_FALSE(out.IsOpen());
        out.Write("x", 1);
    }
    EXPECT_EQ(Contents("target.txt"), "kept");
}

TEST_F(TempDir, FileStreamWritesTruncatesAndAppends)
{
    {
        Common::OutputStreamToFile out(PathOf("f.bin"), false);
        ASSERT_TRUE(out.IsOpen());
        out.Write("old data", 8);
    }
    {
        Common::OutputStreamToFile out(PathOf("f.bin"), false);
        // Shorter than the 8 bytes before it, so any remainder of "old data" would show.
        out.Write("a\0b", 3);
        // Flushed at once: readable while the stream is still open.
        EXPECT_EQ(Contents("f.bin"), std::string("a\0b", 3));
    }
    {
        Common::OutputStreamToFile out(PathOf("f.bin"), true);
        out.Write("cd", 2);
        out.Close();
        EXPECT_FALSE(out.IsOpen());
        // A write after Close is dropped without an error, which the final length of 5 confirms.
        out.Write("ignored", 7);
    }
    EXPECT_EQ(Contents("f.bin"), std::string("a\0bcd", 5));

    Common::OutputStreamToFile missing(PathOf("no/such/folder/f.bin"), false);
    EXPECT_FALSE(missing.IsOpen());
    missing.Write("x", 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("no")));
}

TEST_F(TempDir, InputStreamReadsLinesAndAll)
{
    Put("lines.txt", "a\r\nb");
    Common::InputStreamFromFile in(PathOf("lines.txt"));
    ASSERT_TRUE(in.IsOpen());
    std::string line = "unchanged";
    in.ReadLine(line);
    EXPECT_EQ(line, "a");
    in.ReadLine(line);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(in.AtEnd());
    // At the end of the file a read leaves the caller's string as it was, so a loop must test
    // AtEnd rather than look for an empty line.
    in.ReadLine(line);
    EXPECT_EQ(line, "b");
    in.CallReadAll(line);
    EXPECT_EQ(line, "b");

    std::string binary = std::string("x\0y\nz\0", 6) + Pattern(10000, 5);
    Put("binary.bin", binary);
    Common::InputStreamFromFile all(PathOf("binary.bin"));
    std::string first;
    // Moves the read position by one byte, so ReadAll then returns the other 10005 of 10006.
    all.ReadChar(first);
    EXPECT_EQ(first, "x");
    std::string rest;
    all.CallReadAll(rest);
    EXPECT_EQ(rest, binary.substr(1));

    Common::InputStreamFromFile none(PathOf("missing.txt"));
    EXPECT_FALSE(none.IsOpen());
    // A stream that never opened counts as at its end, so a loop on AtEnd stops at once.
    EXPECT_TRUE(none.AtEnd());
    std::string text = "kept";
    none.ReadAll(text);
    none.ReadLine(text);
    EXPECT_EQ(text, "kept");
}

TEST(OutputStreamToConsole, WritesExactlyTheGivenBytes)
{
    Common::OutputStreamToConsole console;
    ::testing::internal::CaptureStdout();
    console.Write("abcdef", 3);              // no terminator needed
    console.Write(std::string("x\0y", 3).data(), 3); // zero bytes pass through
    std::string captured = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(captured, std::string("abcx\0y", 6));
}

} // namespace
