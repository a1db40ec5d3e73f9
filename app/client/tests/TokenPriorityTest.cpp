// Requests without the token wait while one with it is handled, and only
// then.
#include "app/client/TokenPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

using VWDCLIENT_PRIVATE::TokenPriority;

TEST(TokenPriority, ARequestWithoutTheTokenWaitsForEveryTurnToEnd)
{
    TokenPriority priority;
    // Nobody holds a turn: no wait.
    priority.WaitForTokenRequests();

    std::optional<TokenPriority::Turn> first(std::in_place, priority);
    std::optional<TokenPriority::Turn> second(std::in_place, priority);
    std::atomic<int> turnsLeft{2};
    std::atomic<int> seenOnReturn{-1};
    std::thread tokenless([&] {
        priority.WaitForTokenRequests();
        seenOnReturn = turnsLeft.load();
    });
    turnsLeft = 1;
    first.reset();
    turnsLeft = 0;
    second.reset();
    tokenless.join();
    // Whenever it ran, it got through only once both turns had ended.
    EXPECT_EQ(seenOnReturn, 0);
}

} // namespace
