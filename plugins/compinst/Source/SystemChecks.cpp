// The system checks and the program runs that derived components use:
// nothing in the plug-in's own flow calls them.
#include "plugins/compinst/Source/DeviceHandle.h"
#include "plugins/compinst/Source/SystemUtilities.h"
#include "plugins/compinst/Source/WideText.h"

#include "platform/CommandInterpreter.h"
#include "platform/OsIdentity.h"
#include "platform/ProcessWait.h"
#include "platform/Utf16.h"

#include <string>
#include <vector>

namespace {

constexpr win::WORD kTerminalServicesSuite = 0x0010;
constexpr win::DWORD kFirstNtVersion = 5;

} // namespace

void OpenConsoleWindow()
{
    Platform::OpenProcessConsole();
}

int RunProcessAndWait(const win::WCHAR* commandLine, const win::WCHAR* folder, int* exitCode, win::DWORD timeoutMs)
{
    if (commandLine == nullptr || folder == nullptr || exitCode == nullptr)
        return 0;
    const std::vector<std::string> words = win::CommandLineWords(win::Utf16ToUtf8(commandLine));
    int process = 0;
    if (!Platform::StartProcess(words, win::Utf16ToUtf8(folder), process))
        return 0;
    int code = -1;
    if (timeoutMs == 0 || !Platform::WaitForProcess(process, timeoutMs, code))
        code = -1;
    *exitCode = code;
    return 1;
}

int VerifyOsVersion()
{
    win::OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!win::GetVersionExW(reinterpret_cast<win::OSVERSIONINFOW*>(&version)) ||
        version.dwMajorVersion < kFirstNtVersion)
        return 0;
    return (version.wSuiteMask & kTerminalServicesSuite) != 0 ? 1 : 0;
}

int IsHealthDriverPresent()
{
    DeviceHandle device(VerifyOsVersion() ? "\\\\.\\Global\\Brdhlth" : "\\\\.\\Brdhlth");
    return device.IsValid() ? 1 : 0;
}
