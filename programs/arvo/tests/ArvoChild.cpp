/*
 * Runs the desktop program for a test and gives access to its output, exit code and end. Start
 * forks and keeps the process id and the read end of a pipe; FirstLine reads from that pipe, and
 * Exit and Kill reap the process. An id of -1 means that there is nothing left to kill, and an
 * output of -1 that the pipe is closed. ParseStartUrl takes apart the address that the program
 * prints.
 */
#include "programs/arvo/tests/ArvoChild.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ArvoTest {

bool ArvoChild::Start(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::filesystem::path& errors)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    std::vector<std::string> env = {
        "VW_STATE_DIR=" + (folder / "state").string(), "VW_CONFIG_DIR=" + (folder / "config").string(),
        "VW_LOCK_DIR=" + (folder / "locks").string(),  "ARVO_HTML_PATH=" + (folder / "web").string(),
        "LANG=C.UTF-8",                                "PATH=/usr/bin:/bin"};
    for (const std::string& variable : environment) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        // The name is compared with its "=", so that "PATH=" replaces PATH but no longer name that
        // starts alike.
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        env.push_back(variable);
    }
    // The child sees only the variables in this list, so the sanitizer's options have to be handed
    // on.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    std::vector<std::string> argv = {VW_ARVO};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 1);
        const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(errorFd, 2);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end above; with that still open, a read would never
    // report the end of the output.
    output_ = pipeFds[0];
    // True says only that the fork worked: a program that cannot be executed shows up as exit code
    // 127.
    return true;
}

std::string ArvoChild::FirstLine()
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // select, not poll: poll.h's macros would hide the platform layer's
        // constants of the same names from the tests built with this file.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(output_, &readable);
        // Each wait lasts at most 200 ms, so the deadline is looked at again even when the child
        // stays silent. It is set anew each round because select may change it.
        timeval wait{0, 200000};
        if (::select(output_ + 1, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // Without a line end the whole text is returned. Anything read after the line end is dropped,
    // and a later call does not see it.
    return text.substr(0, text.find('\n'));
}

int ArvoChild::Exit(int seconds)
{
    // Twenty looks a second, 50 ms apart: 180 seconds make 3600.
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A death by signal is given as a shell does: SIGKILL, number 9, becomes 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void ArvoChild::Kill()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // A reaped id may be given to another process, so it is forgotten at once and a second
        // Kill does no harm.
        pid_ = -1;
    }
    CloseOutput();
}

void ArvoChild::CloseOutput()
{
    if (output_ >= 0)
        ::close(output_);
    output_ = -1;
}

bool ParseStartUrl(const std::string& url, std::string& port, std::string& token)
{
    static const std::regex shape("http://127\\.0\\.0\\.1:([0-9]+)/arvo\\.htm\\?WLA=1&token=([A-Za-z0-9_-]{32,128})");
    std::smatch match;
    // The whole text must fit, so a URL with "&lang=ja" before the token is refused, and port and
    // token then keep their old values.
    if (!std::regex_match(url, match, shape))
        return false;
    port = match[1];
    token = match[2];
    return true;
}

} // namespace ArvoTest
