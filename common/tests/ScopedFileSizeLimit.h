#pragma once
// A file-size limit (RLIMIT_FSIZE) on this process while the object lives,
// as a full disk would set one: a write past it fails with EFBIG, and
// SIGXFSZ, which would end the process, is ignored. A process started
// meanwhile keeps both for its whole life.
#include <csignal>
#include <sys/resource.h>

namespace CommonTest {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &own_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, own_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &own_);
        std::signal(SIGXFSZ, signal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool IsSet() const { return set_; }

private:
    rlimit own_{};
    void (*signal_)(int) = SIG_DFL;
    bool set_ = false;
};

} // namespace CommonTest
