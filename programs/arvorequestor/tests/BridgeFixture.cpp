/*
 * Runs the broker, the requestor program and test session hosts against each other in a temporary
 * folder. SetUp points the programs at that folder through environment variables, StartBroker runs
 * the broker on a thread of the test process, and RunRequestor starts the requestor as a child and
 * collects its output, which ParseFrame takes apart. ForeignListener forks a listener, normally
 * under another user, and records what it was sent. TearDown stops the broker before it ends the
 * remaining hosts, detaches the log and removes the folder.
 */
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "app/client/LibLog.h"
#include "app/client/tests/ServerFixture.h"
#include "common/OutputStream.h"
#include "programs/arvoresponder/ModulePath.h"
#include "programs/arvoresponder/PQDResponderMonitor.h"
#include "programs/arvoresponder/ServerLauncher.h"
#include "programs/arvoresponder/StopEvent.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BridgeTesting {

namespace fs = std::filesystem;

// The broker writes from its thread while the test reads.
struct LogCapture : testing_client::LogCapture {};

namespace {

// A missing file gives an empty text, which the callers' JSON parsing then treats as no record
// yet.
std::string ReadWhole(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

constexpr uid_t kNobody = 65534;

// The listener's side, in the forked child: only system calls from here on.
[[noreturn]] void ServeAsNobody(std::uint16_t port, bool ipv6Only, int ready, int stop, int results)
{
    const int listener = ::socket(ipv6Only ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(port);
    sockaddr* const chosen = ipv6Only ? reinterpret_cast<sockaddr*>(&any) : reinterpret_cast<sockaddr*>(&address);
    socklen_t length = ipv6Only ? sizeof any : sizeof address;
    // The socket is made after the change of user: its owner is who made it.
    const bool listening = listener >= 0 && ::bind(listener, chosen, length) == 0 && ::listen(listener, 8) == 0 &&
                           ::getsockname(listener, chosen, &length) == 0;
    // Port 0 as the request lets the system choose, so the real port comes from getsockname. A
    // reported 0 tells the parent that listening failed.
    const std::uint16_t bound = listening ? ntohs(ipv6Only ? any.sin6_port : address.sin_port) : 0;
    if (::write(ready, &bound, sizeof bound) != sizeof bound || !listening)
        ::_exit(1);
    for (;;) {
        // Nothing is written to the stop pipe: the parent closes its end, and poll reports the
        // hang-up in `revents`.
        pollfd waits[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            continue;
        // Pending connections first, so that none is lost to the stop.
        if (waits[0].revents & POLLIN) {
            const int connection = ::accept(listener, nullptr, nullptr);
            char buffer[4096];
            pollfd readable{connection, POLLIN, 0};
            // Reads until the peer closes, an error occurs or five seconds pass in silence, and
            // passes the bytes on unchanged.
            while (connection >= 0 && ::poll(&readable, 1, 5000) > 0) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0 || ::write(results, buffer, static_cast<std::size_t>(got)) != got)
                    break;
            }
            if (connection >= 0)
                ::close(connection);
            continue;
        }
        if (waits[1].revents != 0)
            ::_exit(0);
    }
}

} // namespace

ForeignListener::ForeignListener(std::uint16_t port, bool ipv6Only)
{
    int ready[2];
    int stop[2];
    int results[2];
    // Close-on-exec keeps these ends out of programs started later from the test. A copy of the
    // stop pipe's write end left open there would hide the hang-up from the listener.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(results, O_CLOEXEC) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(stop[1]);
        ::close(results[0]);
        const bool root = ::geteuid() == 0;
        // The group goes first, because after setuid the process may no longer change it. Without
        // root, an IPv6-only listener stays with the test's own user, while the other kind exits
        // with 126.
        if ((root || !ipv6Only) && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ServeAsNobody(port, ipv6Only, ready[1], stop[0], results[1]);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    ::close(results[1]);
    // The read waits until the child reports its port or exits. It can end on a dead child because
    // the parent's copy of the write end was closed above; `port_` is then left as it was.
    std::uint16_t bound = 0;
    if (pid_ > 0 && ::read(ready[0], &bound, sizeof bound) == sizeof bound)
        port_ = bound;
    ::close(ready[0]);
    stop_ = stop[1];
    results_ = results[0];
}

ForeignListener::~ForeignListener()
{
    Received();
}

// The order matters: closing the stop pipe lets the child finish, reading to the end empties the
// results pipe, and only then is the child waited for. Waiting first could hang on a child blocked
// by a full pipe. Later calls, including the destructor's, find everything closed and return the
// same text.
std::string ForeignListener::Received()
{
    if (stop_ >= 0) {
        ::close(stop_);
        stop_ = -1;
    }
    if (results_ >= 0) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(results_, buffer, sizeof buffer)) > 0)
            received_.append(buffer, static_cast<std::size_t>(got));
        ::close(results_);
        results_ = -1;
    }
    if (pid_ > 0) {
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return received_;
}

// The reverse of WriteReplyFrame. A cut frame returns what was read so far with `complete` unset;
// a body shorter or longer than its announced length is not complete either.
Frame ParseFrame(const std::string& bytes)
{
    Frame frame;
    std::size_t at = 0;
    auto shortText = [&](std::string& text) {
        if (at >= bytes.size())
            return false;
        const std::size_t length = static_cast<unsigned char>(bytes[at++]);
        if (bytes.size() - at < length)
            return false;
        text = bytes.substr(at, length);
        at += length;
        return true;
    };
    if (!shortText(frame.contentType) || !shortText(frame.token) || bytes.size() - at < 4)
        return frame;
    std::uint32_t length = 0;
    // Starts at the highest byte, as the length is little-endian: 70 11 01 00 becomes 0x11170,
    // which is 70000.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += 4;
    frame.body = bytes.substr(at);
    frame.complete = frame.body.size() == length;
    return frame;
}

void Bridge::SetUp()
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/vw-bridge-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    programFolder_ = folder_ / "bin";
    fs::create_directories(programFolder_);
    fs::copy_file(VW_TESTHOST, programFolder_ / "arvoserver");
    ::setenv("VW_LOCK_DIR", (folder_ / "locks").c_str(), 1);
    ::setenv("VW_STATE_DIR", (folder_ / "state").c_str(), 1);
    ::setenv("VW_CONFIG_DIR", (folder_ / "config").c_str(), 1);
    ::setenv("VW_TESTHOST_MODE", "echo", 1);
    ARVORESPONDER::SetModuleFolderForTests(programFolder_.string());
    ARVORESPONDER::SetServerTestMode(false);
    ARVORESPONDER::ResponderStopEvent().Reset();
    log_ = new LogCapture;
    // The shared pointer owns the capture; `log_` is a plain view of it for Log() and is reset in
    // TearDown together with the owner.
    logSink_ = Common::shared_ptr<Common::OutputStream>(log_);
    VWDCLIENT_PRIVATE::AddLibLogSink(logSink_);
}

void Bridge::TearDown()
{
    // The broker thread goes first: it logs to the sink and uses the module folder that are taken
    // away below.
    StopBroker();
    // Hosts that are still running (never-ready, or not asked to exit).
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
        if (!entry.path().filename().string().starts_with("host-"))
            continue;
        // Parsing without exceptions turns a half-written record into a discarded value, which the
        // next check skips.
        const auto record = nlohmann::json::parse(ReadWhole(entry.path()), nullptr, false);
        if (record.is_object() && record.contains("pid"))
            ::kill(record["pid"].get<pid_t>(), SIGTERM);
    }
    VWDCLIENT_PRIVATE::ClearLibLogSinks();
    logSink_ = Common::shared_ptr<Common::OutputStream>();
    log_ = nullptr;
    ARVORESPONDER::SetModuleFolderForTests("");
    ARVORESPONDER::ResponderStopEvent().Reset();
    ::unsetenv("VW_TESTHOST_MODE");
    // A host told to end may still write its record on the way out: the
    // folder goes once nothing is left writing into it.
    std::error_code error;
    // The comma makes `error` the loop condition, so removal is repeated until it succeeds, at
    // most 200 times 50 ms, or 10 seconds.
    for (int attempt = 0; attempt < 200 && (fs::remove_all(folder_, error), error); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(error) << error.message();
}

void Bridge::StartBroker()
{
    ARVORESPONDER::ResponderStopEvent().Reset();
    broker_ = std::thread([] { ARVORESPONDER::ResponderMonitor().Run(); });
    // The broker is ready once its pipe and its slot table are there: a
    // test that opens the table at once must not find it missing.
    const fs::path pipe = folder_ / "locks" / "pipe.ARVOPQDResponder";
    // Waits at most 500 times 10 ms, or 5 seconds, and gives up early when the log says the broker
    // stopped.
    for (int i = 0; i < 500 && (!fs::exists(pipe) || !OpenTable().Table()) && Log().find("Stopped") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Does nothing without a running thread, so a test may stop the broker itself before TearDown
// does.
void Bridge::StopBroker()
{
    if (!broker_.joinable())
        return;
    ARVORESPONDER::ResponderStopEvent().Set();
    broker_.join();
}

std::string Bridge::Log() const
{
    return log_ ? log_->Text() : std::string();
}

std::vector<std::string> Bridge::RequestArguments(const std::string& token, const std::string& path,
                                                  const std::string& language, const std::string& method,
                                                  const std::string& query)
{
    // Eleven entries, the count at which the requestor looks at the query, even when it is empty.
    return {"arvorequestor", "", token, path, "", language, method, "", "", "", query};
}

ProcessResult Bridge::RunRequestor(std::vector<std::string> arguments, bool asNobody)
{
    arguments[0] = requestorPath_;
    const fs::path output = folder_ / "stdout.bin";
    const fs::path errors = folder_ / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Both files are opened before the change of user, since mkdtemp gives access to the
        // folder to its owner alone.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProcessResult result;
    // 1800 looks 50 ms apart make 90 seconds, longer than the 60 seconds the requestor itself
    // waits for a port, so its own time-out can still be observed.
    for (int i = 0; i < 90 * 20; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A death by signal is reported the shell's way: signal 9 gives 137.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A code still below zero means that the time ran out; the child is killed and reaped so that
    // no process stays behind.
    if (result.exitCode < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    result.output = ReadWhole(output);
    result.errors = ReadWhole(errors);
    return result;
}

std::optional<nlohmann::json> Bridge::HostRecord(int index)
{
    const fs::path path = programFolder_ / ("host-" + std::to_string(index) + ".json");
    // Tries for about 10 seconds, until the file parses and holds a "pid"; a record still being
    // written fails the parse and is read again.
    for (int i = 0; i < 1000; ++i) {
        const auto record = nlohmann::json::parse(ReadWhole(path), nullptr, false);
        if (!record.is_discarded() && record.contains("pid"))
            return record;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

bool Bridge::WaitForSlotFree(int index, int seconds)
{
    ArvoBridge::SharedSlotMapping mapping = OpenTable();
    if (mapping.Table() == nullptr)
        return false;
    // Fifty looks of 20 ms make one second, so 3 seconds are 150 looks. The mapping is held
    // throughout, so the table stays readable even if the broker ends meanwhile.
    for (int i = 0; i < seconds * 50; ++i) {
        if (!mapping.Table()->Slot(index).InUse())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace BridgeTesting
