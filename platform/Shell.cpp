#include "platform/Shell.h"

#include "platform/FileOperations.h"
#include "platform/ProcessWait.h"
#include "platform/Utf16.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

HINSTANCE ShellResult(std::intptr_t value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

} // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int)
{
    if (operation != nullptr && Utf16ToUtf8(operation) != "open") {
        return ShellResult(SE_ERR_NOASSOC);
    }
    const std::string folder = HostPath(directory);
    std::string program = HostPath(file);
    struct stat status {};
    if (!folder.empty() && (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
        return ShellResult(SE_ERR_PNF);
    }
    // A relative name is found in the working folder, as the shell finds it.
    if (!program.empty() && program.front() != '/' && !folder.empty()) {
        program = folder + "/" + program;
    }
    if (program.empty() || ::stat(program.c_str(), &status) != 0) {
        return ShellResult(SE_ERR_FNF);
    }
    if (!S_ISREG(status.st_mode) || ::access(program.c_str(), X_OK) != 0) {
        return ShellResult(SE_ERR_NOASSOC);
    }
    std::vector<std::string> arguments{program};
    if (parameters != nullptr && *parameters != u'\0') {
        arguments.push_back(Utf16ToUtf8(parameters));
    }
    int processId = 0;
    if (!Platform::StartProcess(arguments, folder, processId)) {
        return ShellResult(SE_ERR_ACCESSDENIED);
    }
    return ShellResult(42);
}

} // namespace win
