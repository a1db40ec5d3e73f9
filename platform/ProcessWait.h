#pragma once
// Running a program to its end, as an installer runs an uninstaller.
#include <string>
#include <vector>

namespace Platform {

// Starts the program (an argument vector, the program's path first) in the
// working folder (empty: the caller's) and waits for it. Its exit code; 0
// when it cannot be started or does not exit normally.
int RunProcessAndWait(const std::vector<std::string>& arguments, const std::string& workingFolder);

// Starts the program (as above) without waiting; false when it cannot be
// started (a missing program, a folder that cannot be entered).
bool StartProcess(const std::vector<std::string>& arguments, const std::string& workingFolder, int& processId);
// Waits up to that many milliseconds (real time) for a process this one
// started: true and its exit code (-1 when it did not exit normally) once it
// has ended; false while it still runs, which it then goes on doing.
bool WaitForProcess(int processId, unsigned milliseconds, int& exitCode);

// Gives the process a console: its terminal. Standard input, output and
// error are bound to it, unbuffered, when they are not on it already. False
// when the process has no terminal.
bool OpenProcessConsole();

} // namespace Platform
