#include "app/client/ClientInterface.h"

#include "app/client/AccessToken.h"
#include "app/client/ClientSettings.h"
#include "app/client/LibLog.h"
#include "app/client/PathHelpers.h"
#include "app/client/StartupHooks.h"
#include "app/client/ThreadHelpers.h"
#include "app/client/WebRoot.h"
#include "app/reports/ReportGenerator.h"
#include "common/FileReplacement.h"
#include "common/Log.h"
#include "common/OutputStreamToBuffer.h"
#include "common/OutputStreamToConsole.h"
#include "common/OutputStreamToFile.h"
#include "common/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

using namespace VWDCLIENT_PRIVATE;

namespace {

std::string Text(const char* text)
{
    return text ? text : "";
}

bool IsWebApplication(const std::string& name)
{
    return name == "arvo" || name == "ris";
}

// A page being reloaded calls "ExitApplication" as it unloads and sends its
// next request within this pause, which cancels the exit.
constexpr std::uint32_t kExitGraceMilliseconds = 3000;
// The idle check runs at least this often.
constexpr std::int64_t kIdleCheckSeconds = 30;

constexpr std::uint32_t kReportPollMilliseconds = 500;

void StartCommandLineExecutor(const std::string& applicationName, bool offline)
{
    StartupHooks& hooks = GetStartupHooks();
    if (!hooks.isUserAdmin || !hooks.isUserAdmin() || !hooks.prepareCliExecutor)
        return;
    VWDCOMMON::SynchronousProcess* executor = hooks.prepareCliExecutor(applicationName, offline);
    if (executor == nullptr)
        return;
    VWDCOMMON::StartCliExecutorThread(*executor);
    VWDCOMMON::WaitForCliExecutorReady(*executor);
}

void PrintReportFileError(const std::string& path, int& result)
{
    std::printf("Error: Unable to open %s\n", path.c_str());
    std::fflush(stdout);
    result = 1;
}

// The report goes to a file beside the target and is renamed over it once
// whole, so a failure never leaves a partial file and an earlier report at
// the path stays until the new one is complete.
void WriteReportFile(const std::string& path, bool textOnly, bool showProgress, int& result)
{
    if (showProgress)
        PadReportLine("Writing " + path);
    Common::OutputStreamToBuffer report;
    if (!textOnly)
        VWDRPL::WriteReportZip(report);
    else
        report << VWDRPL::GetReportText(3);
    // A run that built no archive has nothing to save.
    if (!textOnly && report.GetLength() == 0) {
        PrintReportFileError(path, result);
        return;
    }
    if (!Common::ReplaceFile(path, report.GetText(), 0600, false)) {
        PrintReportFileError(path, result);
        return;
    }
    if (showProgress) {
        PadReportLine("Wrote " + path);
        std::printf("\nDone\n");
        std::fflush(stdout);
    }
}

} // namespace

void PadReportLine(const std::string& text)
{
    if (text.empty())
        return;
    std::size_t& width = Settings().reportLineWidth;
    std::string line = text;
    if (line.size() < width)
        line.append(width - line.size(), ' ');
    else
        width = line.size();
    std::printf("\r%s", line.c_str());
    std::fflush(stdout);
}

namespace VWDCLIENT {

void Initialize(const char* applicationName, const char* webRoot, const char* forwardTarget, bool offline,
                const char* language, const char* updatesFile, bool console)
{
    ClientSettings& settings = Settings();
    settings.applicationName = Text(applicationName);
    if (!IsWebApplication(settings.applicationName)) {
        AttachConsoleStdio();
        VWDRPL::Initialize(true, GetLibraryVersionText().c_str());
        return;
    }
    SetLastRequestTime(Common::time::Now());
    settings.webRoot = ResolveHtmlRoot(settings.applicationName, "");
    if (!Text(webRoot).empty())
        settings.webRoot = StripTrailingSeparators(webRoot);
    if (console) {
        AttachConsoleStdio();
        AddLibLogSink(Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole));
        LibLog("HTML Path: %s", settings.webRoot.c_str());
    }
    if (!Text(forwardTarget).empty()) {
        settings.forwardTarget = forwardTarget;
        return;
    }
    StartupHooks& hooks = GetStartupHooks();
    if (settings.applicationName == "ris") {
        if (hooks.initializeRestTree)
            hooks.initializeRestTree();
        return;
    }
    if (hooks.registerOPLOperations)
        hooks.registerOPLOperations(settings.applicationName, console, offline, true);
    VWDRPL::Initialize(false, nullptr);
    StartCommandLineExecutor(settings.applicationName, offline);
    settings.language = Text(language);
    settings.updatesFile = Text(updatesFile);
    if (hooks.loadBaseStringTable)
        hooks.loadBaseStringTable();
}

void Uninitialize()
{
    // A report job reads the library's tree; it ends before anything goes.
    VWDRPL::Shutdown();
    if (!IsWebApplication(Settings().applicationName))
        return;
    StartupHooks& hooks = GetStartupHooks();
    // A command may still run on the executor, on the operation layer.
    if (hooks.stopCliExecutor)
        hooks.stopCliExecutor();
    if (hooks.shutdownOPL)
        hooks.shutdownOPL();
}

int GetLibLogLevel()
{
    return GetLibLogLevelValue();
}

void SetLibLogLevel(int level)
{
    SetLibLogLevelValue(level);
}

void PauseDAVADODLog()
{
    Common::SuspendLogging();
}

void ResumeDAVADODLog()
{
    Common::ResumeLogging();
}

bool EnableVerboseLogging(const char* path)
{
    auto file = std::make_unique<Common::OutputStreamToFile>(Text(path), false);
    if (!file->IsOpen())
        return false;
    Common::AddLogSink(Common::LogLevel::VerboseFileMask, Common::shared_ptr<Common::OutputStream>(file.release()));
    return true;
}

void SetStartupBarrier()
{
    CreateStartupBarrier();
}

void RaiseStartupBarrier()
{
    RaiseStartupBarrierEvent();
}

void WaitForExitCommand(int idleMinutes)
{
    const unsigned minutes = static_cast<unsigned>(idleMinutes);
    const bool unlimited = minutes == 0 || minutes > 60;
    const std::int64_t limit = static_cast<std::int64_t>(minutes) * 60;
    auto exitEvent = std::make_shared<VWDCOMMON::Event>();
    PublishExitEvent(exitEvent);
    for (;;) {
        if (IsExitWaitEndedNow())
            break;
        if (unlimited) {
            exitEvent->Wait();
        } else {
            const std::int64_t idle = Common::time::Now() - GetLastRequestTime();
            if (idle >= limit)
                break;
            const std::int64_t wait = std::min(limit - idle, kIdleCheckSeconds);
            if (!exitEvent->WaitFor(static_cast<std::uint64_t>(wait) * 1000))
                continue;
        }
        // The grace period lets a reloading page cancel the exit; an end
        // ordered by the process does not wait for it.
        if (IsExitWaitEndedNow())
            break;
        // Each exit asked for has a whole pause: a page reloaded again
        // within the pause of the reload before it asks anew, and its next
        // request may come as late as the first one's could.
        std::uint64_t asked = 0;
        do {
            asked = ExitSignalCount();
            SleepMilliseconds(kExitGraceMilliseconds);
        } while (!IsExitWaitEndedNow() && exitEvent->IsSet() && ExitSignalCount() != asked);
        if (IsExitWaitEndedNow() || exitEvent->IsSet())
            break;
    }
    WithdrawExitEvent();
}

void SetIgnoreSessionState(bool ignore)
{
    Settings().ignoreSessionState = ignore;
}

int CollectControllerLogs(const char* path)
{
    std::printf("Function: Collect controller serial and basecode logs\n");
    Common::OutputStreamToFile file(Text(path), false);
    if (!file.IsOpen()) {
        std::printf("Error: Unable to create output file at the location provided.\n");
        return 1;
    }
    VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole);
    int result = 0;
    if (VWDRPL::WriteControllerLogs(file)) {
        std::printf("Wrote: %s\n", Text(path).c_str());
    } else {
        std::printf("Error: Unable to obtain the logs.\n");
        result = 2;
    }
    file.Close();
    std::fflush(stdout);
    return result;
}

int RunDiagnosticReport(int kind, bool textOnly, const char* path, bool showProgress)
{
    VWDRPL::DiscoverDevicesOfClass(kind == 0 ? VWDRPL::kClassKDXReport : VWDRPL::kClassSSDReport);
    bool started = false;
    if (kind == 0) {
        std::printf("Function: Create a Diagnostic (KDX) Report\n");
        started = VWDRPL::BeginKDXReport(!textOnly, [] {});
    } else if (kind == 1) {
        std::printf("Function: Create the SSD Wear Report\n");
        started = VWDRPL::BeginSSDReport(!textOnly, [] {});
    }
    // Another caller's run must not be watched and saved as this one.
    if (!started) {
        std::printf("Error: The report could not be started.\n");
        std::fflush(stdout);
        return 1;
    }
    int dots = 1;
    int finalState = VWDRPL::kReportDone;
    for (;;) {
        SleepMilliseconds(kReportPollMilliseconds);
        const VWDRPL::ReportStatus status = VWDRPL::GetReportStatus();
        finalState = status.state;
        const std::string dotText(static_cast<std::size_t>(dots), '.');
        if (status.state == VWDRPL::kReportProcessing) {
            if (showProgress)
                PadReportLine("Processing Device " + std::to_string(status.devicesProcessed) + " of " +
                              std::to_string(status.devicesTotal) + " " + dotText);
        } else if (status.state == VWDRPL::kReportFormatting) {
            if (showProgress)
                PadReportLine("Formatting " + dotText);
        } else {
            if (showProgress)
                PadReportLine("Done");
            break;
        }
        dots = dots % 5 + 1;
    }
    int result = 0;
    const std::string file = Text(path);
    if (finalState == VWDRPL::kReportCancelled) {
        // A cancelled run leaves whatever the path held.
        std::printf("\nError: The report was cancelled.\n");
        result = 1;
    } else if (!file.empty()) {
        WriteReportFile(file, textOnly, showProgress, result);
    } else {
        std::printf("\n\n");
        if (textOnly)
            PadReportLine(VWDRPL::GetReportText(3));
    }
    std::fflush(stdout);
    return result;
}

bool GetAccessToken(char* buffer, std::size_t size)
{
    const std::string token = GetAccessTokenText();
    if (buffer == nullptr || token.size() >= size)
        return false;
    std::memcpy(buffer, token.c_str(), token.size() + 1);
    return true;
}

bool SetAccessToken(const char* token)
{
    return SetAccessTokenText(Text(token));
}

bool SetForwardToken(const char* token)
{
    if (!VWDCLIENT_PRIVATE::IsWellFormedToken(Text(token)))
        return false;
    VWDCLIENT_PRIVATE::Settings().forwardToken = token;
    return true;
}

} // namespace VWDCLIENT
