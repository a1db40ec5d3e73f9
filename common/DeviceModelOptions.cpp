#include "common/DeviceModelOptions.h"

namespace {

// Written once by start-up before any reader runs.
bool g_deviceModelInitialized = false;
bool g_treeXmlDump = false;
bool g_performTime = false;

} // namespace

bool InitializeDeviceModelOptions(const bool& treeXmlDump, const bool& performTime)
{
    if (g_deviceModelInitialized)
        return false;
    g_deviceModelInitialized = true;
    g_treeXmlDump = treeXmlDump;
    g_performTime = performTime;
    return true;
}

bool IsTreeXmlDumpEnabled()
{
    return g_treeXmlDump;
}

bool IsPerformTimeEnabled()
{
    return g_performTime;
}

void ResetDeviceModelOptionsForTests()
{
    g_deviceModelInitialized = false;
    g_treeXmlDump = false;
    g_performTime = false;
}
