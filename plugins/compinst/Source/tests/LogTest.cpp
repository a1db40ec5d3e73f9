// The installer log: where each kind of line goes, sessions that append,
// moving the verbose log, and the temporary name of a fresh verbose log.
#include "plugins/compinst/Source/CmpLog.h"

#include "plugins/compinst/Source/tests/WideTestText.h"

#include "common/Clock.h"
#include "platform/Machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using CompInstTest::Golden;
using CompInstTest::Narrow;
using CompInstTest::Wide;

namespace {

// 2024-01-01 13:05:09 UTC.
constexpr std::uint64_t kSessionTime = Common::FakeClock::kDefaultStart + (13 * 3600ull + 5 * 60 + 9) * 10000000ull;

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A temporary "SystemDrive", a fake clock in UTC and an empty machine.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        drive_ = std::filesystem::temp_directory_path() / ("drive-" + std::string(info->name()));
        std::filesystem::remove_all(drive_);
        std::filesystem::create_directories(drive_);
        systemDrive_.Set(drive_.string());
        timeZone_.Set("UTC");
        ::tzset();
    }

    void TearDown() override
    {
        systemDrive_.Restore();
        timeZone_.Restore();
        ::tzset();
        std::filesystem::remove_all(drive_);
    }

    std::filesystem::path LogFolder() const { return drive_ / "brdsystem/log"; }
    std::string MainLog() const { return ReadWhole(LogFolder() / "brdsetup.log"); }

    // Every kind with every severity it is written with in one session.
    static void WriteEveryKind(CCmpLog& log)
    {
        for (int kind = 0; kind <= 4; ++kind) {
            log.Write(kind, CCmpLog::kNone, u"/src/plugins/Component.cpp", 40 + kind, u"kind %d plain\r\n", kind);
            log.Write(kind, CCmpLog::kError, u"/src/plugins/Component.cpp", 50 + kind, u"kind %d %s\r\n", kind,
                      u"error");
        }
        log.Write(3, CCmpLog::kWarning, u"Check.cpp", 7, u"warned\r\n");
        log.Write(4, CCmpLog::kCritical, nullptr, 0, u"critical\r\n");
    }

    std::filesystem::path drive_;
    Common::FakeClock clock_{kSessionTime};
    Common::ScopedClock clockScope_{clock_};
    win::EmptyMachine machine_;
    win::ScopedMachine machineScope_{machine_};
    CompInstTest::ScopedVariable systemDrive_{"SystemDrive"};
    CompInstTest::ScopedVariable timeZone_{"TZ"};
};

TEST_F(LogTest, KindsLandInTheirFiles)
{
    {
        CCmpLog log(u"verbose.log", nullptr);
        log.SetVerbose(1);
        ASSERT_EQ(log.Open(), 0);
        WriteEveryKind(log);
        EXPECT_EQ(log.Close(), 0);
    }
    EXPECT_EQ(MainLog(), Golden("every-kind.main.log"));
    EXPECT_EQ(ReadWhole(LogFolder() / "verbose.log"), Golden("every-kind.verbose.log"));
}

TEST_F(LogTest, WithoutVerboseOnlyTheMainLogIsWritten)
{
    {
        CCmpLog log(u"verbose.log", nullptr);
        ASSERT_EQ(log.Open(), 0);
        WriteEveryKind(log);
        EXPECT_EQ(log.Close(), 0);
    }
    EXPECT_EQ(MainLog(), Golden("every-kind.main.log"));
    EXPECT_FALSE(std::filesystem::exists(LogFolder() / "verbose.log"));
}

TEST_F(LogTest, SessionsAppendWithHeaderAndFooter)
{
    for (int session = 1; session <= 2; ++session) {
        CCmpLog log(u"verbose.log", nullptr);
        ASSERT_EQ(log.Open(), 0);
        log.WriteHeader();
        log.Write(0, CCmpLog::kNone, nullptr, 0, u"session %d\r\n", session);
        log.WriteFooter(session);
        log.Close();
    }
    const std::string text = MainLog();
    EXPECT_EQ(text.find("==========================================================================="), 0u);
    EXPECT_NE(text.find("\r\nLog Date:        1/1/2024 13:05:09\r\n\r\nLog Session Start...\r\n\r\nsession 1\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("session 1\r\n\r\n\r\nLog Session End. [13:05:09]\r\nReturn Code (1)\r\n"), std::string::npos);
    EXPECT_NE(text.find("session 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("Return Code (2)\r\n"), std::string::npos);
}

TEST_F(LogTest, LongMessageIsWrittenWhole)
{
    const std::u16string longText(2000, u'x');
    {
        CCmpLog log(u"verbose.log", nullptr);
        ASSERT_EQ(log.Open(), 0);
        log.Write(0, CCmpLog::kNone, nullptr, 0, u"[%s]\u00e9\r\n", longText.c_str());
    }
    // UTF-8, so that any text survives.
    EXPECT_EQ(MainLog(), "[" + std::string(2000, 'x') + "]\xC3\xA9\r\n");
}

TEST_F(LogTest, MoveVerboseLogRenamesOrAppends)
{
    const std::string folder = LogFolder().string() + "/";
    {
        CCmpLog log(u"component.log", nullptr);
        log.SetVerbose(1);
        ASSERT_EQ(log.Open(), 0);
        log.Write(2, CCmpLog::kNone, nullptr, 0, u"first\r\n");
        log.MoveVerboseLog(u"host.log", Wide(folder).c_str());
        EXPECT_EQ(Narrow(log.GetVerboseFileName()), "host.log");
        EXPECT_FALSE(std::filesystem::exists(LogFolder() / "component.log"));
        log.Write(2, CCmpLog::kNone, nullptr, 0, u"second\r\n");
        log.Close();
    }
    EXPECT_EQ(ReadWhole(LogFolder() / "host.log"), "first\r\nsecond\r\n");
    {
        CCmpLog log(u"component.log", nullptr);
        log.SetVerbose(1);
        ASSERT_EQ(log.Open(), 0);
        log.Write(2, CCmpLog::kNone, nullptr, 0, u"third\r\n");
        log.MoveVerboseLog(u"host.log", Wide(folder).c_str());
        log.Write(2, CCmpLog::kNone, nullptr, 0, u"fourth\r\n");
        log.Close();
    }
    EXPECT_EQ(ReadWhole(LogFolder() / "host.log"), "first\r\nsecond\r\nthird\r\nfourth\r\n");
    EXPECT_FALSE(std::filesystem::exists(LogFolder() / "component.log"));
}

TEST_F(LogTest, FreshVerboseLogGetsATemporaryName)
{
    CCmpLog log;
    EXPECT_TRUE(std::regex_match(Narrow(log.GetVerboseFileName()), std::regex("_CP[0-9A-F]{1,4}\\.\\.TMP")))
        << Narrow(log.GetVerboseFileName());
    EXPECT_EQ(Narrow(log.GetVerboseFolder()), LogFolder().string() + "/");
}

TEST_F(LogTest, FolderTooLongLeavesALogThatOpensNothing)
{
    systemDrive_.Set(std::string(300, 'd'));
    CCmpLog log(u"verbose.log", nullptr);
    EXPECT_EQ(log.status, CCmpLog::kFolderTooLong);
    EXPECT_EQ(log.Open(), CCmpLog::kOpenFailed);
    log.Write(0, CCmpLog::kNone, nullptr, 0, u"lost\r\n"); // nothing to write to, and no fault
    EXPECT_EQ(log.GetVerboseFolder(), nullptr);
}

} // namespace
