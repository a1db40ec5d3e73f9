#pragma once
// Lets the requests that carry the token go before those without it: while
// one with the token is being handled, a request without it waits before it
// competes for the server lock, so that however many clients without the
// token keep the server busy, the call with it waits for none of their
// requests that had not yet begun.
#include <condition_variable>
#include <mutex>

namespace VWDCLIENT_PRIVATE {

class TokenPriority {
public:
    // Held while a request with the token is handled.
    class Turn {
    public:
        explicit Turn(TokenPriority& priority);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        TokenPriority& priority_;
    };

    // Returns once no request with the token is being handled.
    void WaitForTokenRequests();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int handling_ = 0;
};

} // namespace VWDCLIENT_PRIVATE
