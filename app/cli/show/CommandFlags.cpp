/*
 * Keeps the command line's flags and the error subject in variables that only the functions here
 * can reach. Each flag is raised and lowered on its own, except that MarkCommandFailed may raise
 * two and ResetCommandFlags lowers them all.
 */
#include "app/cli/show/CommandFlags.h"

#include <atomic>

namespace VWDCML_PRIVATE {

namespace {

std::atomic<bool> commandError{false};
std::atomic<bool> exitOnError{false};
std::atomic<bool> exitRequested{false};
std::atomic<bool> offlineMode{false};
std::atomic<bool> severalTargets{false};
// Set and read on the executor thread alone.
std::string errorSubject;

} // namespace

void SetCommandErrorFlag()
{
    commandError = true;
}

void ClearCommandErrorFlag()
{
    commandError = false;
}

bool IsCommandErrorFree()
{
    return !commandError;
}

bool IsExitOnErrorEnabled()
{
    return exitOnError;
}

void SetExitOnErrorEnabled(bool enabled)
{
    exitOnError = enabled;
}

bool IsExitRequested()
{
    return exitRequested;
}

void SetExitRequested()
{
    exitRequested = true;
}

void MarkCommandFailed()
{
    // The error flag goes up whatever the switch says. An exit request once made stays until it is
    // cleared, even if exit-on-error is turned off meanwhile.
    SetCommandErrorFlag();
    if (IsExitOnErrorEnabled())
        SetExitRequested();
}

void ClearExitRequested()
{
    exitRequested = false;
}

void SetSeveralTargets(bool several)
{
    severalTargets = several;
}

bool HasSeveralTargets()
{
    return severalTargets;
}

void SetErrorSubject(const std::string& name)
{
    errorSubject = name;
}

const std::string& ErrorSubject()
{
    // This refers to the live string, so a later SetErrorSubject changes what a holder of the
    // reference sees.
    return errorSubject;
}

bool IsOfflineMode()
{
    return offlineMode;
}

void SetOfflineMode(bool offline)
{
    offlineMode = offline;
}

void ResetCommandFlags()
{
    commandError = false;
    exitOnError = false;
    exitRequested = false;
    offlineMode = false;
    severalTargets = false;
    errorSubject.clear();
}

} // namespace VWDCML_PRIVATE
