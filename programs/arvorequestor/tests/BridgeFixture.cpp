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
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace BridgeTesting {

namespace fs = std::filesystem;

// The broker writes from its thread while the test reads.
struct LogCapture : testing_client::LogCapture {};

namespace {

std::string ReadWhole(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

} // namespace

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
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += 4;
    frame.body = bytes.substr(at);
    frame.complete = frame.body.size() == length;
    return frame;
}

void Bridge::SetUp()
{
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
    logSink_ = Common::shared_ptr<Common::OutputStream>(log_);
    VWDCLIENT_PRIVATE::AddLibLogSink(logSink_);
}

void Bridge::TearDown()
{
    StopBroker();
    // Hosts that are still running (never-ready, or not asked to exit).
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
        if (!entry.path().filename().string().starts_with("host-"))
            continue;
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
    fs::remove_all(folder_);
}

void Bridge::StartBroker()
{
    ARVORESPONDER::ResponderStopEvent().Reset();
    broker_ = std::thread([] { ARVORESPONDER::ResponderMonitor().Run(); });
    // The broker is ready once its pipe is there.
    const fs::path pipe = folder_ / "locks" / "pipe.ARVOPQDResponder";
    for (int i = 0; i < 500 && !fs::exists(pipe) && Log().find("Stopped") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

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
    return {"arvorequestor", "", token, path, "", language, method, "", "", "", query};
}

ProcessResult Bridge::RunRequestor(std::vector<std::string> arguments, bool asNobody)
{
    arguments[0] = requestorPath_;
    const fs::path output = folder_ / "stdout.bin";
    const fs::path errors = folder_ / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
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
    for (int i = 0; i < 90 * 20; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
    for (int i = 0; i < seconds * 50; ++i) {
        if (!mapping.Table()->Slot(index).InUse())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace BridgeTesting
