/*
 * Runs real programs against a throwaway folder tree and collects what they print. SetUp builds
 * the tree and points the environment at it before anything is started, since a forked child
 * inherits the environment as it is then. ChildProcess gathers output only while WaitForOutput or
 * Wait runs, both of them through ReadSome, so a program's output is read in full only by a Wait
 * that outlasts it. TearDown kills what still runs before it unsets the variables and deletes the
 * tree, as finding those processes depends on both.
 */
#include "programs/arvoresponder/tests/ResponderFixture.h"

#include "platform/Registry.h"
#include "platform/ServiceProcess.h"
#include "platform/ServiceStatusFile.h"
#include "platform/ServiceUnits.h"
#include "platform/tests/RegistryChangeProcess.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ResponderTesting {

namespace fs = std::filesystem;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const fs::path& errorFile)
{
    int in[2];
    int out[2];
    // Close-on-exec keeps the parent's pipe ends out of the program; with a copy of the write end
    // of its own input it would never see the end of input. The dup2 copies on 0, 1 and 2 do not
    // carry the flag. A failure here leaves pid_ at -1, and Wait then returns -1 at once.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    // The pointers lead into the strings of words, so words must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string errors = errorFile.string();
    pid_ = ::fork();
    if (pid_ == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    outputPipe_ = out[0];
}

ChildProcess::~ChildProcess()
{
    CloseInput();
    if (exitCode_ < 0 && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outputPipe_ >= 0)
        ::close(outputPipe_);
}

void ChildProcess::Write(const std::string& input)
{
    if (input_ >= 0) {
        ssize_t ignored = ::write(input_, input.data(), input.size());
        (void)ignored;
    }
}

void ChildProcess::CloseInput()
{
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

bool ChildProcess::ReadSome(int milliseconds)
{
    if (outputPipe_ < 0)
        return false;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(outputPipe_, &ready);
    // select wants seconds and microseconds: 100 ms becomes 0 s and 100000 us, 1500 ms becomes 1 s
    // and 500000 us.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    if (::select(outputPipe_ + 1, &ready, nullptr, nullptr, &timeout) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = ::read(outputPipe_, buffer, sizeof buffer);
    if (got <= 0) {
        ::close(outputPipe_);
        // The -1 tells WaitForOutput that no more text can come, so it gives up before its
        // deadline.
        outputPipe_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || (outputPipe_ < 0))
            return false;
        ReadSome(100);
    }
    return true;
}

int ChildProcess::Wait(int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (exitCode_ < 0 && pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child killed by SIGKILL (9) gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Reading while waiting keeps the pipe from filling up, which would block the child in its
        // write and keep it from ending. The pause matters once the pipe is closed, when ReadSome
        // returns at once.
        if (!ReadSome(50))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Text written just before the exit may still lie in the pipe; a zero wait takes what is there
    // and stops.
    while (ReadSome(0)) {
    }
    return exitCode_;
}

void ResponderWorld::SetUp()
{
    // Short: the lock folder holds the broker's pipe socket, whose path is
    // limited in length.
    char pattern[] = "/tmp/vw-responder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    programFolder_ = folder_ / "bin";
    fs::create_directories(programFolder_);
    fs::copy_file(VW_RESPONDER, programFolder_ / "arvoresponder");
    fs::copy_file(VW_REQUESTOR, programFolder_ / "arvorequestor");
    fs::copy_file(VW_TESTHOST, programFolder_ / "arvoserver");
    // The drive has no web server folders below it, so DeployWebApp copies nothing.
    fs::create_directories(folder_ / "drive");
    ::setenv("VW_UNIT_DIR", (folder_ / "units").c_str(), 1);
    ::setenv("VW_LOCK_DIR", (folder_ / "locks").c_str(), 1);
    ::setenv("VW_CONFIG_DIR", (folder_ / "config").c_str(), 1);
    ::setenv("VW_STATE_DIR", (folder_ / "state").c_str(), 1);
    ::setenv("VW_EVENT_LOG", (folder_ / "events.log").c_str(), 1);
    ::setenv("SystemDrive", (folder_ / "drive").c_str(), 1);
    ::setenv("VW_TESTHOST_MODE", "echo", 1);
}

void ResponderWorld::TearDown()
{
    // Whatever a failed test left running: services, then session hosts.
    for (const std::string& name : Platform::ListServiceUnits()) {
        if (const auto status = Platform::ReadServiceStatus(name))
            ::kill(status->processId, SIGKILL);
    }
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
        if (!entry.path().filename().string().starts_with("host-"))
            continue;
        // With exceptions off, a half-written record parses to a discarded value, which is_object
        // refuses.
        const auto record = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
        if (record.is_object() && record.contains("pid"))
            ::kill(record["pid"].get<pid_t>(), SIGKILL);
    }
    for (const char* name : {"VW_UNIT_DIR", "VW_LOCK_DIR", "VW_CONFIG_DIR", "VW_STATE_DIR", "VW_EVENT_LOG",
                             "SystemDrive", "VW_TESTHOST_MODE"})
        ::unsetenv(name);
    fs::remove_all(folder_);
}

ProgramResult ResponderWorld::RunResponder(const std::vector<std::string>& arguments)
{
    const fs::path errors = folder_ / "stderr.txt";
    ProgramResult result;
    {
        // The block ends the child before its error file is read: after a timeout the destructor
        // kills it, so it adds nothing more.
        ChildProcess child(ResponderPath(), arguments, errors);
        child.CloseInput();
        result.exitCode = child.Wait();
        result.output = child.Output();
    }
    result.errors = ReadFile(errors);
    return result;
}

std::string ResponderWorld::ReadFile(const fs::path& path) const
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

std::string ResponderWorld::Events() const
{
    return ReadFile(folder_ / "events.log");
}

fs::path ResponderWorld::UnitFile(const std::string& escapedName) const
{
    return folder_ / "units" / (escapedName + ".service");
}

void ResponderWorld::SetValueElsewhere(const std::string& keyPath, const std::string& name, unsigned value)
{
    RegistryTest::SetDwordInOtherProcess(keyPath, name, value);
}

} // namespace ResponderTesting
