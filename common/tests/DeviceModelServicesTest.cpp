/*
 * Tests small process-wide services: options set once, the library version, elapsed time and local
 * time texts. The options and the start time are global state, so their tests reset them before
 * and after use. Time comes from a fake clock, which makes the results exact and the tests quick.
 */
#include "common/Clock.h"
#include "common/DeviceModelOptions.h"
#include "common/LibraryVersion.h"
#include "common/Stopwatch.h"
#include "common/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(DeviceModelOptions, FirstCallWins)
{
    ResetDeviceModelOptionsForTests();
    EXPECT_TRUE(InitializeDeviceModelOptions(true, false));
    EXPECT_FALSE(InitializeDeviceModelOptions(false, true));
    EXPECT_TRUE(IsTreeXmlDumpEnabled());
    EXPECT_FALSE(IsPerformTimeEnabled());
    ResetDeviceModelOptionsForTests();
    EXPECT_FALSE(IsTreeXmlDumpEnabled());
}

TEST(LibraryVersion, IsEightFourThirteen)
{
    EXPECT_EQ(GetLibraryVersionMajor(), 8);
    EXPECT_EQ(GetLibraryVersionMinor(), 4);
    EXPECT_EQ(GetLibraryVersionBuild(), 13);
}

TEST(Stopwatch, CountsMillisecondsAcrossAWrap)
{
    Common::FakeClock clock;
    Common::ScopedClock scoped(clock);
    Common::ResetStartTimeForTests();
    EXPECT_EQ(GetMillisecondsSinceStart(), 0u);

    std::uint32_t tick;
    Common::StopwatchStart(tick);
    Common::Sleep(1500); // the fake clock advances without waiting
    EXPECT_FLOAT_EQ(Common::StopwatchElapsedSeconds(tick), 1.5f);
    EXPECT_EQ(GetMillisecondsSinceStart(), 1500u);

    // The millisecond count wraps after 2^32 ms; differences stay right.
    clock.Advance(4294967296ull - 1500 - 10);
    Common::StopwatchStart(tick);
    // The count is now 10 ms short of the wrap. After 30 ms more it reads 20, and 20 - 4294967286
    // in 32 bits gives the right 30 ms.
    EXPECT_EQ(tick, 4294967286u);
    clock.Advance(30);
    EXPECT_EQ(GetMillisecondsSinceStart(), 20u);
    EXPECT_FLOAT_EQ(Common::StopwatchElapsedSeconds(tick), 0.03f);
    Common::ResetStartTimeForTests();
}

TEST(Time, TextOfTheLocalTime)
{
    const char* old = std::getenv("TZ");
    // setenv may invalidate the text that old points to, so it is copied first; later old only
    // tells whether TZ was set.
    std::string saved = old != nullptr ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    Common::time t(1615107903); // 2021-03-07 09:05:03 UTC
    EXPECT_EQ(t.ToString(), "2021:03:07:09:05:03");
    EXPECT_EQ(t.GetLocalTime().tm_wday, 0);

    Common::FakeClock clock;
    Common::ScopedClock scoped(clock);
    EXPECT_EQ(Common::time().ToString(), "2024:01:01:00:00:00");
    EXPECT_EQ(Common::time().GetCalendarTime(), 1704067200);
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
