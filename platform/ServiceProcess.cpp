#include "platform/ServiceProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

constexpr const char* kExecPidVariable = "SYSTEMD_EXEC_PID";

// Only async-signal-safe calls from here on: the caller may have threads.
[[noreturn]] void ReportAndExit(int fd, int error)
{
    ssize_t ignored = ::write(fd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

void CloseDescriptorsAbove(int keep)
{
    const int limit = static_cast<int>(::sysconf(_SC_OPEN_MAX));
    for (int fd = 3; fd < limit && fd < 65536; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

} // namespace

int LaunchServiceProcess(const std::vector<std::string>& command, pid_t& processId)
{
    if (command.empty() || command[0].empty() || command[0][0] != '/')
        return ENOENT;
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The environment is built before the fork; only the process id is
    // filled in by the child itself.
    std::vector<char*> envp;
    const std::size_t prefixLength = std::strlen(kExecPidVariable);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, kExecPidVariable, prefixLength) != 0 || (*entry)[prefixLength] != '=')
            envp.push_back(*entry);
    }
    char execPid[64] = {};
    envp.push_back(execPid);
    envp.push_back(nullptr);

    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0)
        return errno;
    // The intermediate child starts the service and ends at once; the caller
    // reaps it, and the service, orphaned, belongs to init.
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        const int error = errno;
        ::close(reportPipe[0]);
        ::close(reportPipe[1]);
        return error;
    }
    if (intermediate == 0) {
        ::close(reportPipe[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0)
            ReportAndExit(reportPipe[1], errno);
        if (child > 0) {
            // The service's id first; an errno follows only when its start failed.
            ssize_t ignored = ::write(reportPipe[1], &child, sizeof child);
            (void)ignored;
            ::_exit(0);
        }
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0)
            ReportAndExit(reportPipe[1], errno);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        CloseDescriptorsAbove(reportPipe[1]);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal = 1; signal < NSIG; ++signal)
            ::signal(signal, SIG_DFL);
        if (::chdir("/") != 0)
            ReportAndExit(reportPipe[1], errno);
        std::snprintf(execPid, sizeof execPid, "%s=%d", kExecPidVariable, static_cast<int>(::getpid()));
        ::execve(argv[0], argv.data(), envp.data());
        ReportAndExit(reportPipe[1], errno);
    }
    ::close(reportPipe[1]);
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t child = 0;
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(reportPipe[0], &child, sizeof child);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof child)) {
        error = ECHILD;
    } else {
        int reported = 0;
        do {
            got = ::read(reportPipe[0], &reported, sizeof reported);
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(sizeof reported))
            error = reported;
    }
    ::close(reportPipe[0]);
    if (error != 0)
        return error;
    processId = child;
    return 0;
}

bool ProcessAlive(pid_t processId)
{
    if (processId <= 0 || (::kill(processId, 0) != 0 && errno == ESRCH))
        return false;
    // A zombie still answers the test above; its state says it has ended.
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

int ServiceControlSignal()
{
    return SIGRTMIN + 4;
}

bool StartedByServiceManager()
{
    const char* value = std::getenv(kExecPidVariable);
    if (value == nullptr || *value == '\0')
        return false;
    char* end = nullptr;
    const long id = std::strtol(value, &end, 10);
    return *end == '\0' && id == static_cast<long>(::getpid());
}

} // namespace Platform
