#include "programs/arvo/ProcessLauncher.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ArvoHost {

namespace {

// Marks every descriptor above 2 close-on-exec, so the program gets only the
// standard three while the error pipe still works up to the exec. Runs
// between fork and exec: async-signal-safe calls only.
void CloseOnExecAboveStandard()
{
#if defined(SYS_close_range)
    constexpr unsigned kCloseRangeCloexec = 1u << 2;
    if (::syscall(SYS_close_range, 3u, UINT_MAX, kCloseRangeCloexec) == 0)
        return;
#endif
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void ReportAndExit(int pipeFd, int error)
{
    [[maybe_unused]] const ssize_t written = ::write(pipeFd, &error, sizeof error);
    ::_exit(127);
}

// Reads one int from the pipe until it is whole or the pipe is closed.
bool ReadWhole(int fd, int& value)
{
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t count = ::read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    return got == sizeof value;
}

} // namespace

std::string AppendPathSeparator(const std::string& text)
{
    return text + "/";
}

unsigned LaunchProcess(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& arguments, int* processId)
{
    if (processId != nullptr)
        *processId = 0;
    // A relative directory would depend on where the caller happens to be.
    if (directory.empty() || directory[0] != '/' || program.empty())
        return EINVAL;
    const std::string path = AppendPathSeparator(directory) + program;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The program's id and a failed start's errno travel on pipes of their
    // own: the intermediate child writes the id, the program the errno, and
    // on one pipe their order would be a race.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return static_cast<unsigned>(errno);
    int idPipe[2];
    if (::pipe2(idPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return static_cast<unsigned>(error);
    }
    // The intermediate child starts the program and ends at once; the caller
    // reaps it, and the program, orphaned, is reaped by init.
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        const int error = errno;
        for (const int fd : {errorPipe[0], errorPipe[1], idPipe[0], idPipe[1]})
            ::close(fd);
        return static_cast<unsigned>(error);
    }
    if (intermediate == 0) {
        ::close(errorPipe[0]);
        ::close(idPipe[0]);
        const pid_t child = ::fork();
        if (child < 0)
            ReportAndExit(errorPipe[1], errno);
        if (child > 0) {
            const int reportedId = child;
            [[maybe_unused]] const ssize_t sent = ::write(idPipe[1], &reportedId, sizeof reportedId);
            ::_exit(0);
        }
        CloseOnExecAboveStandard();
        // Blocked signals would stay blocked across the exec.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(directory.c_str()) != 0)
            ReportAndExit(errorPipe[1], errno);
        ::execv(path.c_str(), argv.data());
        ReportAndExit(errorPipe[1], errno);
    }
    ::close(errorPipe[1]);
    ::close(idPipe[1]);
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    int startedId = 0;
    const bool forked = ReadWhole(idPipe[0], startedId);
    ::close(idPipe[0]);
    // The error pipe closes at the exec; an errno arrives only when the
    // start failed.
    int error = 0;
    const bool failed = ReadWhole(errorPipe[0], error);
    ::close(errorPipe[0]);
    if (failed)
        return static_cast<unsigned>(error);
    if (!forked)
        return EIO; // the intermediate child ended before it could report
    if (processId != nullptr)
        *processId = startedId;
    return kLaunched;
}

} // namespace ArvoHost
