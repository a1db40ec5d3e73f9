/*
 * Tests the log from its calling functions to the text that arrives in memory sinks. A message
 * carries a level, and it reaches the sinks whose mask shares a bit with that level, with a time
 * stamp and line end where asked for. Sinks and suspension are global to the process, so the
 * fixture resets logging around each test. Most checks cut off the stamp and compare the rest,
 * while the layout test fixes the time with a fake clock.
 */
#include "common/Clock.h"
#include "common/Log.h"
#include "common/OutputStreamToBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Logging : public ::testing::Test {
protected:
    void SetUp() override { Common::ResetLoggingForTests(); }
    void TearDown() override { Common::ResetLoggingForTests(); }

    // Returns a second owner of the stream that the log also holds, so the text can still be read
    // after the log has dropped its sinks.
    Common::shared_ptr<Common::OutputStreamToBuffer> AddSink(int mask)
    {
        Common::shared_ptr<Common::OutputStreamToBuffer> sink(new Common::OutputStreamToBuffer);
        Common::AddLogSink(mask, Common::static_pointer_cast<Common::OutputStream>(sink));
        return sink;
    }

    static std::vector<std::string> Lines(Common::shared_ptr<Common::OutputStreamToBuffer>& sink)
    {
        std::vector<std::string> lines;
        std::istringstream in(sink->GetText());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The text after "[YYYY-MM-DD HH:MM:SS] ".
    static std::string Body(const std::string& line) { return line.size() > 22 ? line.substr(22) : line; }
};

TEST_F(Logging, NothingIsActiveWithoutSinksOrWhileSuspended)
{
    EXPECT_FALSE(Common::IsLoggingActive());
    Common::Log("%s", "dropped");
    auto sink = AddSink(1);
    EXPECT_TRUE(Common::IsLoggingActive());

    // The three ways of writing below must all be silent while suspended. Their messages are
    // dropped, not queued: after resuming, the sink holds one line.
    Common::SuspendLogging();
    EXPECT_FALSE(Common::IsLoggingActive());
    Common::Log("suspended %d", 1);
    Common::WriteLogLine(1, "suspended", false, true);
    Common::LogHexDump(1, "abc", 3);
    Common::ResumeLogging();
    Common::Log("resumed");
    EXPECT_EQ(Lines(sink).size(), 1u);
    EXPECT_EQ(Body(Lines(sink)[0]), "resumed");
}

TEST_F(Logging, LevelsReachSinksWhoseMaskSharesABit)
{
    auto flash = AddSink(2);
    auto verbose = AddSink(Common::LogLevel::VerboseFileMask);
    auto payload = AddSink(Common::LogLevel::Payload);
    Common::LogWithLevel(1, "general");
    Common::LogWithLevel(2, "flash");
    // 4100 is 4096 + 4, so it shares no bit with the flash sink's mask 2 and is missing there, but
    // the verbose mask lets it through.
    Common::LogWithLevel(4100, "filter");
    Common::LogWithLevel(8192, "payload");
    std::vector<std::string> flashLines, verboseLines;
    for (auto& l : Lines(flash))
        flashLines.push_back(Body(l));
    for (auto& l : Lines(verbose))
        verboseLines.push_back(Body(l));
    EXPECT_EQ(flashLines, (std::vector<std::string>{"flash"}));
    EXPECT_EQ(verboseLines, (std::vector<std::string>{"general", "flash", "filter"}));
    ASSERT_EQ(Lines(payload).size(), 1u);
    EXPECT_EQ(Body(Lines(payload)[0]), "payload");

    // Cleared sinks no longer receive, and the stream is released by the log.
    Common::ClearLogSinks();
    // The count of 1 shows that the log gave up its share, leaving the test as the sole owner.
    EXPECT_EQ(flash.UseCount(), 1);
    Common::Log("after clear");
    EXPECT_EQ(Lines(flash).size(), 1u);
}

TEST_F(Logging, LineLayoutAndOneTimeStampForAllSinks)
{
    // 2024-01-01 00:00:00 UTC from the fake clock, shown in local time.
    Common::FakeClock clock;
    Common::ScopedClock scoped(clock);
    std::time_t t = 1704067200;
    std::tm local{};
    // The expected stamp goes through the same local time conversion, so the test passes in
    // whatever time zone it runs.
    localtime_r(&t, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "[%Y-%m-%d %H:%M:%S] ", &local);

    auto a = AddSink(1);
    auto b = AddSink(1);
    Common::WriteLogLine(1, "stamped", true, true);
    // The length 11 passes the zero byte and what follows it, yet the text ends at that byte. With
    // the last flag false no line end is written, so "-tail" continues the same line.
    Common::WriteLogLine(1, std::string("bare\0hidden", 11), false, false);
    Common::WriteLogLine(1, "-tail", false, true);
    EXPECT_EQ(a->GetText(), std::string(expected) + "stamped\nbare-tail\n");
    EXPECT_EQ(b->GetText(), a->GetText());
}

TEST_F(Logging, DeviceTextIsNeverAFormat)
{
    auto sink = AddSink(1);
    // Used as a format, this text would read arguments that were not passed, and %n would write to
    // memory. As an argument it must come out unchanged.
    const char* fromDevice = "50%s%n%d";
    Common::Log("Model: %s", fromDevice);
    EXPECT_EQ(Body(Lines(sink)[0]), "Model: 50%s%n%d");

    // Messages beyond the buffer are cut, never overrun.
    std::string huge(5000, 'x');
    Common::Log("%s", huge.c_str());
    // One place of the buffer goes to the terminating zero.
    EXPECT_EQ(Body(Lines(sink)[1]).size(), Common::LogMessageBufferSize - 1);
}

TEST_F(Logging, HexDumpLayout)
{
    auto sink = AddSink(8192);
    // The first 16 bytes are letters from A on; the last four are 0x10 to 0x13, which do not print
    // and give a short second row.
    unsigned char data[20];
    for (int i = 0; i < 20; ++i)
        data[i] = static_cast<unsigned char>(i < 16 ? 'A' + i : i);
    data[1] = 0x7F; // not printable
    Common::LogHexDump(8192, data, sizeof data);
    std::vector<std::string> lines = Lines(sink);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Body(lines[0]), "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF");
    EXPECT_EQ(Body(lines[1]), "      " + std::string(64, '-'));
    EXPECT_EQ(Body(lines[2]), " 000  41 7F 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 A.CDEFGHIJKLMNOP");
    // The offset takes 6 columns and 16 bytes take 3 each, so the characters start at column 54.
    // The text so far is 17 long and the padding fills the rest.
    EXPECT_EQ(Body(lines[3]), " 010  10 11 12 13" + std::string(54 - 17, ' ') + "....");
    // The character column lines up with the header's.
    EXPECT_EQ(Body(lines[3]).find("...."), Body(lines[0]).find("0123"));

    // Offsets of four hex digits keep every byte.
    std::vector<unsigned char> big(0x1010, 'z');
    sink->ClearChunks();
    Common::LogHexDump(8192, big.data(), big.size());
    lines = Lines(sink);
    // Two header lines, then 0x1010 / 16 = 0x101 rows, the last at offset 0x1000.
    ASSERT_EQ(lines.size(), 2u + 0x101u);
    EXPECT_THAT(Body(lines.back()), ::testing::StartsWith(" 1000  7A 7A"));
    EXPECT_THAT(Body(lines.back()), ::testing::EndsWith("zzzzzzzzzzzzzzzz"));
}

} // namespace
