#include "app/cli/show/CommandFlags.h"

#include <atomic>

namespace VWDCML_PRIVATE {

namespace {

std::atomic<bool> commandError{false};
std::atomic<bool> exitOnError{false};
std::atomic<bool> exitRequested{false};
std::atomic<bool> offlineMode{false};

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
    SetCommandErrorFlag();
    if (IsExitOnErrorEnabled())
        SetExitRequested();
}

void ClearExitRequested()
{
    exitRequested = false;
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
}

} // namespace VWDCML_PRIVATE
