// The responder program as an administrator and the web server meet it:
// installation, the service's life, its event log, the requestor reaching
// its sessions, and "-pqd" wiring it into the web server.
#include "platform/Registry.h"
#include "platform/ServiceProcess.h"
#include "platform/Services.h"
#include "programs/arvoresponder/tests/ResponderFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace ResponderTesting;
namespace fs = std::filesystem;

using Responder = ResponderWorld;

// The unit file's name as systemd escapes it: each space becomes \x20, the code of a space in hex,
// and the doubled backslash in the source puts one real backslash into the name.
constexpr const char* kServiceUnit = "QSN\\x20Volume\\x20Warden";
constexpr const char* kProductKey = "Software\\Quorvane-Stellan\\QSN Volume Warden";
constexpr const char* kEventSourceKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\QSN Volume Warden";

// The log holds one line per event. Kind "information", id 105 and "The service was started." give
// "QSN Volume Warden (information, event 105): The service was started."; the closing newline
// makes a search match the text to its very end.
std::string EventLine(const char* kind, int id, const std::string& text)
{
    return std::string("QSN Volume Warden (") + kind + ", event " + std::to_string(id) + "): " + text + "\n";
}

// A value of the store as this process reads it.
bool ReadValue(const char* keyPath, const char* name, win::DWORD& type, std::string& bytes)
{
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, keyPath, 0, win::KEY_READ, &key) != 0)
        return false;
    char buffer[512] = {};
    win::DWORD length = sizeof buffer;
    const bool read =
        win::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<win::BYTE*>(buffer), &length) == 0;
    win::RegCloseKey(key);
    bytes.assign(buffer, length);
    return read;
}

// A missing key or value, another type or another size all give 0xFFFFFFFF, so a test can expect a
// number without a separate check that the value exists. The four bytes are put together lowest
// first: 05 00 00 00 gives 5. The last byte is made unsigned before its shift by 24, as a byte of
// 0x80 or more would otherwise reach the sign bit of an int.
win::DWORD DwordValue(const char* keyPath, const char* name)
{
    win::DWORD type = 0;
    std::string bytes;
    if (!ReadValue(keyPath, name, type, bytes) || type != win::REG_DWORD || bytes.size() != 4)
        return 0xFFFFFFFF;
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
           static_cast<unsigned char>(bytes[2]) << 16 |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[3])) << 24;
}

// Tests the condition at least once, also with a time of 0, and looks at the clock only between
// tries. A condition that runs a program can therefore go past the deadline.
bool Eventually(const std::function<bool()>& condition, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(Responder, CommandLinesThatAreRefusedEndAtOnceWithoutAMessage)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-test", "-silent"},
             {"-silent"},
             {"-install", "-start"},
             {"install"},
             {"-Install"},
             {"-pqd", "-silent"},
             {"-install", "-enable"},
             {"-unknown"},
         }) {
        const ProgramResult result = RunResponder(arguments);
        EXPECT_EQ(result.exitCode, 255) << arguments[0];
        EXPECT_EQ(result.output + result.errors, "") << arguments[0];
    }
    // Nothing was written either: the settings are written after a good parse.
    EXPECT_FALSE(fs::exists(folder_ / "config" / "registry.json"));
}

TEST_F(Responder, WithoutArgumentsItIsNoServiceAndEndsAtOnce)
{
    const ProgramResult result = RunResponder({});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "");
    // The product key and its mode exist after any accepted command line.
    EXPECT_EQ(DwordValue(kProductKey, "CurrentMode"), 0u);
    EXPECT_EQ(Events(), "");
}

TEST_F(Responder, InstallsRunsServesStopsAndRemovesItself)
{
    // A mode other than the 0 a fresh store gets, so that the check further down can tell a kept
    // value from one set anew.
    SetValueElsewhere(kProductKey, "CurrentMode", 5);

    ProgramResult result = RunResponder({"-install", "-silent"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    const std::string unit = ReadFile(UnitFile(kServiceUnit));
    // The newlines on both sides make each search match a whole line, so an argument after the
    // quoted program path would fail it: the service is started without any.
    EXPECT_NE(unit.find("\nExecStart=\"" + ResponderPath() + "\"\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nDescription=Admnister Server Storage\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=multi-user.target\n"), std::string::npos) << unit;
    EXPECT_EQ(Events(), EventLine("information", 100, "The QSN Volume Warden service was installed."));
    win::DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(ReadValue(kEventSourceKey, "EventMessageFile", type, bytes));
    EXPECT_EQ(type, win::REG_EXPAND_SZ);
    // A registry string is stored with its closing NUL, which counts in the length read back.
    EXPECT_EQ(bytes, ResponderPath() + '\0');
    EXPECT_EQ(DwordValue(kEventSourceKey, "TypesSupported"), 7u);
    EXPECT_EQ(DwordValue(kProductKey, "CurrentMode"), 5u);

    // A second installation fails, silently, and logs nothing.
    result = RunResponder({"-install", "-silent"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors.find("could not"), std::string::npos) << result.errors;
    EXPECT_EQ(ReadFile(UnitFile(kServiceUnit)), unit);
    EXPECT_EQ(Events(), EventLine("information", 100, "The QSN Volume Warden service was installed."));

    result = RunResponder({"-start"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "QSN Volume Warden: The service started successfully.\n");
    // The service logs its start in its own process, which need not have happened when the command
    // returns, so the log is polled.
    EXPECT_TRUE(Eventually(
        [&] { return Events().find(EventLine("information", 105, "The service was started.")) != std::string::npos; }));
    // "-pqd" alone reports the state through its exit code: 0 when not installed, 1 when installed
    // and stopped, 2 when running. The later calls in these tests rely on this.
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 2);

    // A browser request through the requestor reaches a session server of
    // the service, which runs it without the test mode's "-v".
    const fs::path errors = folder_ / "requestor-errors.txt";
    // The requestor's input is given by position: the third word comes back as the target and the
    // fifth as the value of "-lang" in the echo checked below.
    ChildProcess requestor((programFolder_ / "arvorequestor").string(),
                           {"", "", "/GetVariables.json", "", "en", "POST", "", "", "", "PROP=Vars"}, errors);
    requestor.CloseInput();
    ASSERT_EQ(requestor.Wait(), 0);
    const std::string& frame = requestor.Output();
    const std::size_t bodyStart = frame.find('{');
    ASSERT_NE(bodyStart, std::string::npos) << frame << ReadFile(errors);
    const auto echo = nlohmann::json::parse(frame.substr(bodyStart), nullptr, false);
    ASSERT_TRUE(echo.is_object()) << frame;
    EXPECT_EQ(echo["target"], "/GetVariables.json");
    // The list is compared whole, so an added "-v" would fail here. Index 0 is the session whose
    // host leaves its process id in host-0.json.
    EXPECT_EQ(echo["arguments"], nlohmann::json({"-lang", "en", "-pqd", "-index", "0"}));
    const auto host = nlohmann::json::parse(ReadFile(programFolder_ / "host-0.json"), nullptr, false);
    ASSERT_TRUE(host.is_object() && host.contains("pid"));
    const pid_t hostProcess = host["pid"].get<pid_t>();

    // Other controls arrive as a signal carrying their code; this one is
    // not supported, and the service runs on.
    win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    win::SC_HANDLE service = win::OpenServiceA(manager, "QSN Volume Warden", win::SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr);
    win::SERVICE_STATUS status{};
    // Windows leaves the codes 128 to 255 to the service itself. The call succeeds because the
    // code was delivered; that the service does not support it shows in event 106. The log is read
    // once, without polling, so the event must be written before the call returns.
    EXPECT_EQ(win::ControlService(service, 200, &status), win::TRUE);
    EXPECT_EQ(status.dwCurrentState, win::SERVICE_RUNNING);
    EXPECT_NE(Events().find(EventLine("error", 106, "The service received an unsupported request.")),
              std::string::npos);
    win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);

    result = RunResponder({"-uninstall"});
    EXPECT_EQ(result.exitCode, 2);
    // Position 0 means that the message opens the error output; further text may follow it. Exit
    // code 2 marks the running service, while the failed removal further down gives 1.
    EXPECT_EQ(result.errors.find("QSN Volume Warden: The service is still running. Please stop it before attempting "
                                 "to uninstall it.\n"),
              0u)
        << result.errors;

    result = RunResponder({"-stop"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "QSN Volume Warden: The service was successfully stopped.\n");
    // The log is read once, so this also holds "-stop" to waiting until the service has logged its
    // end.
    EXPECT_NE(Events().find(EventLine("information", 108, "The service was stopped.")), std::string::npos);
    // The session server got the exit request: it ends only on that.
    EXPECT_TRUE(Eventually([&] { return !Platform::ProcessAlive(hostProcess); }));
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 1);

    result = RunResponder({"-uninstall", "-silent"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(Events().find(EventLine("information", 101, "The QSN Volume Warden service was removed.")),
              std::string::npos);
    EXPECT_FALSE(fs::exists(UnitFile(kServiceUnit)));
    result = RunResponder({"-uninstall"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors.find("QSN Volume Warden: The service could not be uninstalled.\n"), 0u) << result.errors;
    EXPECT_NE(Events().find(EventLine("error", 102, "The QSN Volume Warden service could not be removed.")),
              std::string::npos);
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 0);
}

TEST_F(Responder, AServiceThatCannotServeFailsItsStartAndSaysWhy)
{
    // A responder in test mode already serves this lock folder.
    ChildProcess live(ResponderPath(), {"-test"}, folder_ / "live.txt");
    // The service must be started only after the live responder holds the lock folder; started
    // sooner, it could win the folder itself and the start would succeed.
    ASSERT_TRUE(live.WaitForOutput("PQD Responder Monitor Started")) << live.Output();
    const ProgramResult installed = RunResponder({"-install", "-silent"});
    ASSERT_EQ(installed.exitCode, 0);
    // Administration commands print no debug traces.
    EXPECT_EQ(installed.errors, "");
    // The start waits for the service's start-up check, which ends it.
    const ProgramResult started = RunResponder({"-start"});
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_EQ(started.output, "");
    EXPECT_EQ(started.errors, "QSN Volume Warden: The service could not be started: it stopped in its start-up check "
                              "(the event log tells why).\n");
    EXPECT_NE(Events().find(EventLine("error", 104, "The initialization process failed.")), std::string::npos)
        << Events();
    EXPECT_NE(Events().find(EventLine("error", 109,
                                      "The service cannot serve: another responder serves the lock folder " +
                                          (folder_ / "locks").string() + ".")),
              std::string::npos)
        << Events();
    EXPECT_EQ(Events().find("The service was started."), std::string::npos);
    // Each try runs the responder again until it reports installed and stopped, since the failed
    // service may need a moment to be gone.
    EXPECT_TRUE(Eventually([&] { return RunResponder({"-pqd"}).exitCode == 1; }));
    // Esc ends the test mode. Its exit code is 255 too, so that code does not by itself mean a
    // refused command line.
    live.Write("\x1b");
    EXPECT_EQ(live.Wait(), 255);
    EXPECT_EQ(RunResponder({"-uninstall", "-silent"}).exitCode, 0);
}

TEST_F(Responder, InServiceModeItsLogLinesReachTheEventLog)
{
    ASSERT_EQ(RunResponder({"-install", "-silent"}).exitCode, 0);
    // The start comes while all programs are still in place. The session server's program is
    // removed only afterwards, from this test's own folder, so the service is already up when the
    // program is found missing.
    ASSERT_EQ(RunResponder({"-start", "-silent"}).exitCode, 0);
    // No session server to start: the requestor points to the log, and the
    // log, with nowhere else to go, is the event log.
    fs::remove(programFolder_ / "arvoserver");
    const fs::path errors = folder_ / "requestor-errors.txt";
    ChildProcess requestor((programFolder_ / "arvorequestor").string(),
                           {"", "", "/a.json", "", "en", "GET", "", "", "", ""}, errors);
    requestor.CloseInput();
    // The requestor ends with 0 even without a session, so the failure has to be read from its
    // error text.
    ASSERT_EQ(requestor.Wait(), 0);
    EXPECT_NE(ReadFile(errors).find("(the responder's log tells why)"), std::string::npos) << ReadFile(errors);
    EXPECT_NE(Events().find(EventLine("information", 110,
                                      "PQD Responder: the session server " + programFolder_.string() +
                                          "/arvoserver could not be started: No such file or directory")),
              std::string::npos)
        << Events();
    EXPECT_NE(Events().find(EventLine("information", 110, "PQD Responder Monitor Started")), std::string::npos);
    EXPECT_EQ(RunResponder({"-stop", "-silent"}).exitCode, 0);
    EXPECT_EQ(RunResponder({"-uninstall", "-silent"}).exitCode, 0);
}

TEST_F(Responder, AStartRefusedByTheLockFolderNamesItAndWhy)
{
    ASSERT_EQ(RunResponder({"-install", "-silent"}).exitCode, 0);
    fs::create_directories(folder_ / "locks");
    // Mode 0777 without the sticky bit: any user could replace files in the folder. The
    // installation comes before this, so that it is the start that meets the open folder.
    fs::permissions(folder_ / "locks", fs::perms::all);
    const ProgramResult result = RunResponder({"-start"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "QSN Volume Warden: The service could not be started: the lock folder " +
                                 (folder_ / "locks").string() +
                                 " is not a folder of this user only (another user owns it, or others may change "
                                 "it).\n");
    // Back to 0700, so the next start passes the folder check and fails on the link alone.
    fs::permissions(folder_ / "locks", fs::perms::owner_all);

    // A good folder, but a link where the status file goes: the service
    // itself finds out, and its event log says so.
    fs::create_symlink(folder_ / "elsewhere", folder_ / "locks" / (std::string("service-") + kServiceUnit + ".status"));
    EXPECT_EQ(RunResponder({"-start", "-silent"}).exitCode, 1);
    EXPECT_NE(Events().find(EventLine("error", 109,
                                      "The service cannot serve: its status file cannot be kept in the lock folder " +
                                          (folder_ / "locks").string() + ".")),
              std::string::npos)
        << Events();
    // The link's target never existed; a status file written through the link would have made it.
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
    EXPECT_EQ(RunResponder({"-uninstall", "-silent"}).exitCode, 0);
}

TEST_F(Responder, AnInstallationThatCannotBeSavedLeavesNoUnit)
{
    // Settings that cannot be written (a folder that is a file, as a full
    // one): the event source cannot be registered.
    std::ofstream(folder_ / "settings") << "";
    ::setenv("VW_CONFIG_DIR", (folder_ / "settings").c_str(), 1);
    // VW_CONFIG_DIR now names a plain file, so no settings file can be made inside it, whoever
    // runs the test; taking away write permission would not stop root.
    const ProgramResult result = RunResponder({"-install"});
    EXPECT_EQ(result.exitCode, 1);
    // The settings store says first why it cannot keep anything.
    EXPECT_TRUE(result.errors.ends_with("\nQSN Volume Warden: The service could not be installed.\n")) << result.errors;
    EXPECT_FALSE(fs::exists(UnitFile(kServiceUnit)));
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 0);
}

// The web server's stand-in service records its starts and stops.
class WebServerWiring : public ResponderWorld {
protected:
    void SetUp() override
    {
        ResponderWorld::SetUp();
        record_ = folder_ / "marrowgate.txt";
        manager_ = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
        // Each part is quoted because the service name holds a space and the paths might; the
        // program gets the name and the record file as two arguments.
        const std::string command =
            std::string("\"") + VW_TESTSERVICE + "\" \"QS Marrowgate\" \"" + record_.string() + "\"";
        webServer_ =
            win::CreateServiceA(manager_, "QS Marrowgate", "QS Marrowgate", win::SERVICE_ALL_ACCESS,
                                win::SERVICE_WIN32_OWN_PROCESS, win::SERVICE_DEMAND_START, win::SERVICE_ERROR_NORMAL,
                                command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(webServer_, nullptr);
        ASSERT_EQ(win::StartServiceA(webServer_, 0, nullptr), win::TRUE);
        ASSERT_TRUE(Eventually([&] { return Record() == "start\n"; }));
    }
    void TearDown() override
    {
        win::SERVICE_STATUS status{};
        win::ControlService(webServer_, win::SERVICE_CONTROL_STOP, &status);
        win::CloseServiceHandle(webServer_);
        win::CloseServiceHandle(manager_);
        ResponderWorld::TearDown();
    }
    std::string Record() const { return ReadFile(record_); }

    fs::path record_;
    win::SC_HANDLE manager_ = nullptr;
    win::SC_HANDLE webServer_ = nullptr;
};

TEST_F(WebServerWiring, EnableInstallsAndStartsTheServiceAndDisableRemovesIt)
{
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 0);

    // Installed now: started, and the web server restarted to find it.
    EXPECT_EQ(RunResponder({"-pqd", "-enable"}).exitCode, 255);
    // Enabling ends with 255 although it worked, so its effect is read from a separate "-pqd" and
    // from the record.
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 2);
    EXPECT_EQ(Record(), "start\nstop\nstart\n");
    EXPECT_NE(Events().find(EventLine("information", 100, "The QSN Volume Warden service was installed.")),
              std::string::npos);

    // Running already: nothing happens.
    EXPECT_EQ(RunResponder({"-pqd", "-enable"}).exitCode, 255);
    EXPECT_EQ(Record(), "start\nstop\nstart\n");

    // Installed and stopped: "-pqd" alone changes nothing; enabling starts
    // it without restarting the web server.
    EXPECT_EQ(RunResponder({"-stop", "-silent"}).exitCode, 0);
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 1);
    // Asked twice: had the first query started or removed the service, the second would show it.
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 1);
    EXPECT_EQ(RunResponder({"-pqd", "-enable"}).exitCode, 255);
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 2);
    EXPECT_EQ(Record(), "start\nstop\nstart\n");

    // Both flags only report.
    EXPECT_EQ(RunResponder({"-pqd", "-enable", "-disable"}).exitCode, 2);

    // Disabled: stopped, removed, and the web server restarted.
    EXPECT_EQ(RunResponder({"-pqd", "-disable"}).exitCode, 255);
    EXPECT_EQ(RunResponder({"-pqd"}).exitCode, 0);
    // One more "stop" and "start" than before. The whole text is compared, so a second restart
    // would show.
    EXPECT_EQ(Record(), "start\nstop\nstart\nstop\nstart\n");
    EXPECT_NE(Events().find(EventLine("information", 101, "The QSN Volume Warden service was removed.")),
              std::string::npos);
}

} // namespace
