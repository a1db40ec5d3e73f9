#pragma once
// Running a program to its end, as an installer runs an uninstaller.
#include <string>
#include <vector>

namespace Platform {

// Starts the program (an argument vector, the program's path first) in the
// working folder (empty: the caller's) and waits for it. Its exit code; 0
// when it cannot be started or does not exit normally.
int RunProcessAndWait(const std::vector<std::string>& arguments, const std::string& workingFolder);

} // namespace Platform
