#include "programs/arvoresponder/TestMode.h"

#include "app/client/ConsoleStdio.h"
#include "app/client/LibLog.h"
#include "common/OutputStreamToConsole.h"
#include "common/SharedPtr.h"
#include "programs/arvoresponder/ConfigurationMonitor.h"
#include "programs/arvoresponder/ServerLauncher.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/ThreadList.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/select.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

namespace ARVORESPONDER {

namespace {

constexpr char kEscape = 27;

// Keys arrive one at a time and unechoed while this lives.
class RawKeys {
public:
    RawKeys()
    {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawKeys()
    {
        if (changed_)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;

private:
    termios saved_{};
    bool changed_ = false;
};

} // namespace

void WaitForEscape(int signalDescriptor)
{
    RawKeys keys;
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(STDIN_FILENO, &ready);
        if (signalDescriptor >= 0)
            FD_SET(signalDescriptor, &ready);
        const int highest = signalDescriptor > STDIN_FILENO ? signalDescriptor : STDIN_FILENO;
        if (::select(highest + 1, &ready, nullptr, nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (signalDescriptor >= 0 && FD_ISSET(signalDescriptor, &ready)) {
            // Taken here, so that it is no longer pending once unblocked.
            signalfd_siginfo taken{};
            ssize_t ignored = ::read(signalDescriptor, &taken, sizeof taken);
            (void)ignored;
            return;
        }
        char keysRead[64];
        const ssize_t got = ::read(STDIN_FILENO, keysRead, sizeof keysRead);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i) {
            if (keysRead[i] == kEscape)
                return;
        }
    }
}

void RunTestMode()
{
    SetServerTestMode(true);
    AttachConsoleStdio();
    Common::shared_ptr<Common::OutputStream> console(new Common::OutputStreamToConsole);
    VWDCLIENT_PRIVATE::AddLibLogSink(console);
    VWDCLIENT_PRIVATE::LibLog("Press: Esc to exit.");
    // Blocked before the threads start, so that only the key wait takes
    // these signals; the threads then end as after Esc.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &endSignals, &previous);
    const int signalDescriptor = ::signalfd(-1, &endSignals, SFD_CLOEXEC);
    {
        ThreadList threads;
        StartMonitorThreads(threads);
        WaitForEscape(signalDescriptor);
        ResponderStopEvent().Set();
        threads.JoinAll();
    }
    if (signalDescriptor >= 0)
        ::close(signalDescriptor);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    VWDCLIENT_PRIVATE::ClearLibLogSinks();
}

} // namespace ARVORESPONDER
