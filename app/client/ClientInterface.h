#pragma once
// The library's exported interface: a host starts the library for one
// application, sets up logging, waits for the browser to ask for the end,
// produces reports on the console and shuts the library down. The server
// itself is VWDCLIENT::Server.
#include "app/client/ConsoleStdio.h"
#include "app/startup/LibraryVersionText.h"

#include <cstddef>
#include <string>

namespace VWDCLIENT {

// "arvo": browser interface; "ris": REST tree; any other name: a console
// host of the report generator only. Texts may be empty; null counts as
// empty.
void Initialize(const char* applicationName, const char* webRoot, const char* forwardTarget, bool offline,
                const char* language, const char* updatesFile, bool console);
void Uninitialize();

int GetLibLogLevel();
void SetLibLogLevel(int level);
void PauseDAVADODLog();
void ResumeDAVADODLog();
// Sends the device-model log to a new file at that path; false, and nothing
// logged, when no regular file of this user's can be written there (a
// symbolic link or a FIFO is refused).
bool EnableVerboseLogging(const char* path);

void SetStartupBarrier();
void RaiseStartupBarrier();
// Returns when the browser asks for the end, or after that many minutes
// without a request (0, above 60 or negative: no idle limit).
void WaitForExitCommand(int idleMinutes);
void SetIgnoreSessionState(bool ignore);

// 0 when the file could be created, 1 when not, 2 when the logs cannot be had.
int CollectControllerLogs(const char* path);
// Kind 0 diagnostic report, 1 SSD wear report. 0, or 1 when the report file
// cannot be written.
int RunDiagnosticReport(int kind, bool textOnly, const char* path, bool showProgress);

// The per-run access token that application requests must show. Copies it
// with its zero into the buffer; false when it does not fit.
bool GetAccessToken(char* buffer, std::size_t size);
// Gives this process the token of another (32 to 128 letters, digits, "-"
// or "_"); false, nothing changed, for any other text.
bool SetAccessToken(const char* token);
// The token of the server that requests are forwarded to (the forward
// target of Initialize); without one nothing is forwarded. False, nothing
// changed, for a text SetAccessToken would refuse.
bool SetForwardToken(const char* token);

} // namespace VWDCLIENT

// Prints a console progress line over the previous one.
void PadReportLine(const std::string& text);
