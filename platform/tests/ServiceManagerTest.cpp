// The service manager's records: unit files, their configuration, the list
// of services and the status a running service holds. Starting and
// controlling a real service process is covered by the responder's tests.
#include "platform/ServiceStatusFile.h"
#include "platform/ServiceUnits.h"
#include "platform/Services.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace win;

// Checks the service calls against the unit and status files they leave on disk, without starting
// a service. SetUp points VW_UNIT_DIR and VW_LOCK_DIR into a fresh temporary directory and then
// opens the manager, so a test on this fixture begins with no services. Tests make services
// through Create, then compare what the calls report with the unit text that UnitText reads back.
// The environment belongs to the whole process, so two of these tests must not run at once in one
// process. Handles from Create are the caller's to close; TearDown closes just the manager.
class ServiceManager : public testing::Test {
protected:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/vw-services-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs the string's writable data;
        // afterwards the pattern holds the real path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        ::setenv("VW_UNIT_DIR", (directory_ + "/units").c_str(), 1);
        ::setenv("VW_LOCK_DIR", (directory_ + "/locks").c_str(), 1);
        manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(CloseServiceHandle(manager_), TRUE);
        ::unsetenv("VW_UNIT_DIR");
        ::unsetenv("VW_LOCK_DIR");
        std::filesystem::remove_all(directory_);
    }

    // The name doubles as the display name. Null means failure, with the reason in GetLastError.
    // The dependencies are a list of names, each ended by a NUL, with one more NUL after the last.
    SC_HANDLE Create(const char* name, const char* path, DWORD startType = SERVICE_AUTO_START,
                     const char* dependencies = nullptr)
    {
        return CreateServiceA(manager_, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, startType,
                              SERVICE_ERROR_NORMAL, path, nullptr, nullptr, dependencies, nullptr, nullptr);
    }

    // Takes the escaped name as it stands on disk, ".service" included. Gives an empty string if
    // the file cannot be read.
    std::string UnitText(const std::string& fileName)
    {
        std::ifstream file(directory_ + "/units/" + fileName);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string directory_;
    SC_HANDLE manager_ = nullptr;
};

TEST(ServiceUnitNames, EscapeAsSystemdDoesAndComeBack)
{
    // A slash becomes "-", so a real "-" has to be escaped, or "a-b" could stand for two names. A
    // dot is escaped at the start only: ".hidden" changes, "1.0" does not.
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"QS Marrowgate", "QS\\x20Marrowgate"},
        {"QSN Volume Warden", "QSN\\x20Volume\\x20Warden"},
        {"a/b", "a-b"},
        {".hidden", "\\x2ehidden"},
        {"x-y", "x\\x2dy"},
        {"plain_name:1.0", "plain_name:1.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::EscapeUnitName(c.name), c.escaped) << c.name;
        // Compared as an optional, so a refused text fails the check instead of being
        // dereferenced.
        EXPECT_EQ(Platform::UnescapeUnitName(c.escaped), std::optional<std::string>(c.name)) << c.escaped;
    }
    // An escape takes two hex digits and here only one is left. The blank in the next text is
    // refused because escaping would have written it as \x20.
    EXPECT_EQ(Platform::UnescapeUnitName("bad\\x2"), std::nullopt);
    EXPECT_EQ(Platform::UnescapeUnitName("bad name"), std::nullopt);
}

TEST_F(ServiceManager, ACreatedServiceIsAUnitThatReadsBackAsItsConfiguration)
{
    // The literal's own closing NUL serves as the second one that ends the dependency list.
    SC_HANDLE service =
        Create("QSN Volume Warden", "\"/opt/v w/arvoresponder\" -x 100%$", SERVICE_AUTO_START, "one\0two words\0");
    ASSERT_NE(service, nullptr);
    SERVICE_DESCRIPTIONA description{const_cast<char*>("Admnister Server Storage")};
    EXPECT_EQ(ChangeServiceConfig2A(service, SERVICE_CONFIG_DESCRIPTION, &description), TRUE);

    // Read after the description was set, so the text holds both the creation and the change. It
    // is kept for the comparison at the end.
    const std::string unit = UnitText("QSN\\x20Volume\\x20Warden.service");
    EXPECT_NE(unit.find("\nDescription=Admnister Server Storage\n"), std::string::npos) << unit;
    // Quoted, so the blank does not split the program; "%" and "$" doubled
    // so that systemd takes them as they are.
    EXPECT_NE(unit.find("\nExecStart=\"/opt/v w/arvoresponder\" \"-x\" \"100%%$$\"\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=multi-user.target\n"), std::string::npos) << unit;

    DWORD needed = 0;
    // Without a buffer the call fails but stores in needed the bytes for the structure and its
    // strings together, which sizes the second call.
    EXPECT_EQ(QueryServiceConfigA(service, nullptr, 0, &needed), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<std::uint8_t> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    ASSERT_EQ(QueryServiceConfigA(service, config, needed, &needed), TRUE);
    EXPECT_EQ(config->dwServiceType, SERVICE_WIN32_OWN_PROCESS);
    EXPECT_EQ(config->dwStartType, SERVICE_AUTO_START);
    EXPECT_EQ(config->dwErrorControl, SERVICE_ERROR_NORMAL);
    // The command comes back as it was given, without the quotes around -x and the doubled signs
    // of the ExecStart line.
    EXPECT_STREQ(config->lpBinaryPathName, "\"/opt/v w/arvoresponder\" -x 100%$");
    EXPECT_STREQ(config->lpDisplayName, "QSN Volume Warden");
    EXPECT_STREQ(config->lpServiceStartName, "LocalSystem");
    // A C string comparison would stop after "one", so 15 bytes are compared: 3 + 1 for "one", 9 +
    // 1 for "two words" and 1 for the end of the list.
    EXPECT_EQ(std::string(config->lpDependencies, 15), std::string("one\0two words\0\0", 15));
    EXPECT_EQ(CloseServiceHandle(service), TRUE);

    // A second creation fails and leaves the first unit as it was.
    EXPECT_EQ(Create("QSN Volume Warden", "/other"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
    // The description is still there, so the refused creation wrote nothing over it.
    EXPECT_EQ(UnitText("QSN\\x20Volume\\x20Warden.service"), unit);
}

// The target depends on who formats the unit, so this needs a process that is not root: the test
// itself if it runs as a user, else a forked child.
TEST(ServiceUnitText, AUsersAutomaticServiceIsWantedByTheUsersDefaultTarget)
{
    Platform::ServiceUnit unit;
    unit.name = "a";
    unit.command = {"/bin/a"};
    unit.startType = SERVICE_AUTO_START;
    if (::geteuid() != 0) {
        EXPECT_NE(Platform::FormatServiceUnit(unit).find("\nWantedBy=default.target\n"), std::string::npos);
        return;
    }
    // As another user, in a child: the user's manager lacks multi-user.target.
    const pid_t child = ::fork();
    // The child has to leave by _exit: returning would run the rest of the test program a second
    // time. Its exit code carries the result, as a failed EXPECT in the child would not reach the
    // parent.
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it.
        const bool user = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        // If either change fails the text stays empty, the target is not found and the child exits
        // with 1, so root's own result is never taken for the user's.
        const std::string text = user ? Platform::FormatServiceUnit(unit) : "";
        const bool wanted = text.find("\nWantedBy=default.target\n") != std::string::npos;
        ::_exit(wanted ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ServiceManager, RefusesTextsThatWouldBreakTheUnitFile)
{
    // Written as it is, this path would open another [Service] section and add a command to run.
    EXPECT_EQ(Create("evil", "/bin/true\n[Service]\nExecStartPre=/bin/sh"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Create("a\\b", "/bin/true"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // Neither refusal left a unit behind.
    EXPECT_EQ(Platform::ListServiceUnits(), std::vector<std::string>{});
}

TEST_F(ServiceManager, DemandStartIsNotWantedAtBootAndDeletionRemovesTheUnit)
{
    SC_HANDLE service = Create("on demand", "/bin/true", SERVICE_DEMAND_START);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(UnitText("on\\x20demand.service").find("WantedBy"), std::string::npos);
    EXPECT_EQ(DeleteService(service), TRUE);
    // The handle outlives the unit: a second delete through it reports the service as missing, yet
    // closing it still succeeds.
    EXPECT_EQ(DeleteService(service), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(CloseServiceHandle(service), TRUE);
    EXPECT_EQ(OpenServiceA(manager_, "on demand", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
}

TEST_F(ServiceManager, StatusIsWhatTheHolderOfTheStatusFileWrote)
{
    SC_HANDLE service = Create("held", "/bin/true");
    ASSERT_NE(service, nullptr);
    SERVICE_STATUS status{};
    ASSERT_EQ(QueryServiceStatus(service, &status), TRUE);
    // Nobody holds a status file for "held" yet. That counts as stopped, and a control then fails
    // as not active.
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    EXPECT_EQ(ControlService(service, SERVICE_CONTROL_STOP, &status), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);

    {
        // The test's own process poses as the running service. It holds the file until the block
        // ends and the destructor lets go.
        Platform::ServiceStatusFile file;
        ASSERT_TRUE(file.Open("held"));
        Platform::ServiceStatusRecord record;
        record.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        record.status.dwCurrentState = SERVICE_STOP_PENDING;
        record.status.dwCheckPoint = 3;
        record.status.dwWaitHint = 1000;
        record.processId = static_cast<int>(::getpid());
        ASSERT_TRUE(file.Write(record));
        // A second holder is refused while the first runs.
        Platform::ServiceStatusFile second;
        EXPECT_FALSE(second.Open("held"));

        ASSERT_EQ(QueryServiceStatus(service, &status), TRUE);
        EXPECT_EQ(status.dwCurrentState, SERVICE_STOP_PENDING);
        EXPECT_EQ(status.dwCheckPoint, 3u);
        EXPECT_EQ(status.dwWaitHint, 1000u);
        // A stopping service takes no further control.
        EXPECT_EQ(ControlService(service, SERVICE_CONTROL_STOP, &status), FALSE);
        // Not the ERROR_SERVICE_NOT_ACTIVE from above: while a holder lives, the state it recorded
        // decides.
        EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
    }
    // The holder has gone: stopped, whatever it wrote last.
    ASSERT_EQ(QueryServiceStatus(service, &status), TRUE);
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    EXPECT_EQ(CloseServiceHandle(service), TRUE);
}

TEST_F(ServiceManager, ListsServicesInPiecesThatFitTheBuffer)
{
    // Created out of order, so that alpha, beta, gamma below shows the list comes sorted by name.
    for (const char* name : {"gamma", "alpha", "beta"}) {
        SC_HANDLE service = Create(name, "/bin/true");
        ASSERT_NE(service, nullptr);
        CloseServiceHandle(service);
    }
    // An entry takes the structure plus its name and display name with their NULs: 2 x 6 = 12
    // bytes for alpha, 2 x 5 = 10 for beta. The 22 hold these two exactly and leave no room for
    // gamma.
    std::vector<std::uint8_t> buffer(sizeof(ENUM_SERVICE_STATUSA) * 2 + 22);
    auto* entries = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
    DWORD needed = 0;
    DWORD returned = 0;
    DWORD resume = 0;
    EXPECT_EQ(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_STATE_ALL, entries,
                                  static_cast<DWORD>(buffer.size()), &needed, &returned, &resume),
              FALSE);
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    ASSERT_EQ(returned, 2u);
    EXPECT_STREQ(entries[0].lpServiceName, "alpha");
    EXPECT_STREQ(entries[1].lpDisplayName, "beta");
    EXPECT_EQ(entries[1].ServiceStatus.dwCurrentState, SERVICE_STOPPED);
    // This counts what is still to come, not the whole list: one structure and "gamma" twice, 2 x
    // 6 = 12 bytes.
    EXPECT_EQ(needed, sizeof(ENUM_SERVICE_STATUSA) + 12);

    // resume still holds the place where the first call stopped, so this one goes on with gamma
    // and, having reached the end, sets it back to 0.
    EXPECT_EQ(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_STATE_ALL, entries,
                                  static_cast<DWORD>(buffer.size()), &needed, &returned, &resume),
              TRUE);
    ASSERT_EQ(returned, 1u);
    EXPECT_STREQ(entries[0].lpServiceName, "gamma");
    EXPECT_EQ(resume, 0u);

    // None of them runs, and none is a driver.
    EXPECT_EQ(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_ACTIVE, entries, static_cast<DWORD>(buffer.size()),
                                  &needed, &returned, nullptr),
              TRUE);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(EnumServicesStatusA(manager_, SERVICE_DRIVER, SERVICE_STATE_ALL, entries,
                                  static_cast<DWORD>(buffer.size()), &needed, &returned, nullptr),
              TRUE);
    EXPECT_EQ(returned, 0u);
}

// Without SYSTEMD_EXEC_PID nothing says that systemd started this process, so the dispatcher fails
// instead of running the table's service.
TEST_F(ServiceManager, OnlyAProcessTheManagerStartedCanBeAService)
{
    ::unsetenv("SYSTEMD_EXEC_PID");
    // The null entry ends the table. Both handlers in this test are lambdas without captures, as
    // only those convert to plain function pointers.
    SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>("held"), [](DWORD, LPSTR*) {}}, {nullptr, nullptr}};
    EXPECT_EQ(StartServiceCtrlDispatcherA(table), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    EXPECT_EQ(RegisterServiceCtrlHandlerA("held", [](DWORD) {}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_IN_EXE);
    // The first argument names a machine, and one other than this is reported as unreachable.
    EXPECT_EQ(OpenSCManagerA("elsewhere", nullptr, SC_MANAGER_CONNECT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RPC_SERVER_UNAVAILABLE);
}

} // namespace
