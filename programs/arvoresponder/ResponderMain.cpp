#include "programs/arvoresponder/ResponderMain.h"

#include "common/Set.h"
#include "platform/CommandInterpreter.h"
#include "platform/Directories.h"
#include "platform/LockDirectory.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include "programs/arvo/OptionParser.h"
#include "programs/arvoresponder/ConfigurationMonitor.h"
#include "programs/arvoresponder/ResponderService.h"
#include "programs/arvoresponder/ServiceMessages.h"
#include "programs/arvoresponder/TestMode.h"

#include <string>
#include <vector>

namespace ARVORESPONDER {

namespace {

using namespace win;

constexpr int kRefused = -1;
constexpr const char* kMessageCaption = "QSN Volume Warden";
constexpr const char* kCurrentModeValue = "CurrentMode";

// Read once, before the program does anything else; written back after
// every accepted command line, so that key and value exist.
const DWORD currentModeAtStart = ReadCurrentMode();

struct Flags {
    bool enable = false;
    bool disable = false;
    bool silent = false;
};

const ArvoHost::CommandRow kCommands[] = {
    {"install", "", "silent", ""},
    {"uninstall", "", "silent", ""},
    {"start", "", "silent", ""},
    {"stop", "", "silent", ""},
    {"pqd", "", "enable|disable", ""},
    {"test", "", "", ""},
    {"", "", "", ""},
};

void Tell(const Flags& flags, bool succeeded, const char* success, const char* failure)
{
    if (!flags.silent)
        MessageBoxA(nullptr, succeeded ? success : failure, kMessageCaption,
                    MB_OK | (succeeded ? MB_ICONINFORMATION : MB_ICONERROR));
}

int Answer(const Flags& flags, bool succeeded, const char* success, const char* failure)
{
    Tell(flags, succeeded, success, failure);
    return succeeded ? 0 : 1;
}

void RestartWebServer()
{
    const std::string name = std::string("\"") + kWebServerServiceName + "\"";
    RunCommandInterpreter("net stop " + name + " /Y");
    RunCommandInterpreter("net start " + name + " /Y");
}

int EnableInWebServer(NTService& service)
{
    bool installedNow = false;
    if (!service.IsInstalled()) {
        service.Install();
        Sleep(kSettleMilliseconds);
        installedNow = true;
    }
    if (service.IsInstalled() && !service.IsRunning()) {
        service.Start();
        if (installedNow)
            RestartWebServer();
        Sleep(kSettleMilliseconds);
    }
    return kRefused;
}

int DisableInWebServer(NTService& service)
{
    if (service.IsRunning()) {
        service.Stop();
        Sleep(kSettleMilliseconds);
    }
    if (service.IsInstalled()) {
        service.Uninstall();
        Sleep(kSettleMilliseconds);
        RestartWebServer();
    }
    return kRefused;
}

int WebServerCommand(NTService& service, const Flags& flags)
{
    if (flags.enable && !flags.disable)
        return EnableInWebServer(service);
    if (flags.disable && !flags.enable)
        return DisableInWebServer(service);
    if (service.IsRunning())
        return 2;
    return service.IsInstalled() ? 1 : 0;
}

int StartCommand(NTService& service, const Flags& flags)
{
    switch (service.Start()) {
    case StartOutcome::Running:
        return Answer(flags, true, "The service started successfully.", "");
    case StartOutcome::StoppedAtStart:
        return Answer(flags, false, "",
                      "The service could not be started: it stopped in its start-up check (the event log tells "
                      "why).");
    case StartOutcome::StillStarting: {
        const std::string late = "The service has not reported running within " +
                                 std::to_string(kStartLimitMilliseconds / 1000) + " seconds.";
        return Answer(flags, false, "", late.c_str());
    }
    case StartOutcome::NotStarted:
        break;
    }
    // The service keeps its status in the lock folder: without a folder
    // that only this user may change it cannot run.
    const std::string refusal = Platform::LockDirectoryRefusal(Platform::GetLockDirectory());
    const std::string failure =
        refusal.empty() ? "The service could not be started." : "The service could not be started: " + refusal + ".";
    return Answer(flags, false, "", failure.c_str());
}

int RunAsService(NTService& service)
{
    service.DebugMsg("Calling StartServiceCtrlDispatcher()");
    std::string name = service.ServiceName();
    const SERVICE_TABLE_ENTRYA table[] = {{name.data(), &NTService::ServiceMain}, {nullptr, nullptr}};
    // Refused its status file, the service never starts: its event log is
    // the only place that can tell why.
    if (!StartServiceCtrlDispatcherA(table) && GetLastError() == ERROR_ACCESS_DENIED) {
        const std::string folder = Platform::GetLockDirectory();
        std::string refusal = Platform::LockDirectoryRefusal(folder);
        if (refusal.empty())
            refusal = "its status file cannot be kept in the lock folder " + folder;
        service.LogEvent(EVENTLOG_ERROR_TYPE, kCannotServeEvent, refusal.c_str());
    }
    service.DebugMsg("Returned from StartServiceCtrlDispatcher()");
    return kRefused;
}

int RunCommand(const std::string& command, const Flags& flags)
{
    NTService& service = GetResponderService();
    if (command == "install")
        return Answer(flags, service.Install(), "The service was successfully installed.",
                      "The service could not be installed.");
    if (command == "uninstall") {
        if (service.IsInstalled() && !service.IsStopped()) {
            Tell(flags, false, "", "The service is still running. Please stop it before attempting to uninstall it.");
            return 2;
        }
        return Answer(flags, service.Uninstall(), "The service was successfully uninstalled.",
                      "The service could not be uninstalled.");
    }
    if (command == "start")
        return StartCommand(service, flags);
    if (command == "stop")
        return Answer(flags, service.Stop(), "The service was successfully stopped.",
                      "The service could not be stopped.");
    if (command == "pqd")
        return WebServerCommand(service, flags);
    RunTestMode();
    return kRefused;
}

} // namespace

DWORD ReadCurrentMode()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, &key) != 0)
        return 0;
    DWORD type = 0;
    DWORD value = 0;
    DWORD length = sizeof value;
    const bool read =
        RegQueryValueExA(key, kCurrentModeValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &length) == 0 &&
        type == REG_DWORD && length == sizeof value;
    RegCloseKey(key);
    return read ? value : 0;
}

bool WriteCurrentMode()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != 0)
        return false;
    const DWORD value = currentModeAtStart;
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    const bool written = RegSetValueExA(key, kCurrentModeValue, 0, REG_DWORD, bytes, sizeof bytes) == 0;
    RegCloseKey(key);
    return written;
}

int ResponderMain(int argumentCount, char** arguments)
{
    Flags flags;
    const ArvoHost::FlagOption flagOptions[] = {
        {"enable", flags.enable}, {"disable", flags.disable}, {"silent", flags.silent}};
    ArvoHost::OptionParser parser(kCommands, flagOptions, {});
    const std::vector<std::string> words(arguments + (argumentCount > 0 ? 1 : 0), arguments + argumentCount);
    if (!parser.ParseArguments(words))
        return kRefused;
    WriteCurrentMode();
    std::vector<std::string> commands;
    Common::set<std::string> options;
    parser.GetCommandNames(commands, options);
    if (commands.empty())
        return RunAsService(GetResponderService());
    return RunCommand(commands.front(), flags);
}

} // namespace ARVORESPONDER
