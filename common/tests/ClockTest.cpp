/*
 * Checks that a ScopedClock makes its fake the clock that GetClock returns until the scope ends,
 * and that sleeping on the fake moves its time at once.
 */
#include "common/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockSleepAdvancesWithoutWaiting)
{
    Common::FakeClock fake;
    Common::ScopedClock scoped(fake);
    auto before = Common::GetClock().GetSystemTimeAsFileTime();
    Common::GetClock().Sleep(2000);
    // File times count units of 100 ns, 10000 to a millisecond.
    EXPECT_EQ(Common::GetClock().GetSystemTimeAsFileTime() - before, 2000u * 10000u);
    EXPECT_EQ(fake.TotalSleptMilliseconds(), 2000u);
    EXPECT_EQ(fake.SleepCalls(), 1u);
}

TEST(Clock, ScopedClockRestoresThePrevious)
{
    Common::Clock* real = &Common::GetClock();
    {
        Common::FakeClock fake;
        Common::ScopedClock scoped(fake);
        EXPECT_EQ(&Common::GetClock(), &fake);
    }
    EXPECT_EQ(&Common::GetClock(), real);
}
