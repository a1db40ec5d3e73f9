#pragma once
// The command interpreter, as far as the system uses it: the command lines
// that stop and start a service, "net stop "<name>" /Y" and
// "net start "<name>" /Y", which wait until the service has stopped or
// runs. Nothing else is run.
#include <string>
#include <vector>

namespace win {

// 0 when the service was stopped or started, 2 when that failed (as the net
// command answers), -1 for a command line that is not one of the two.
int RunCommandInterpreter(const std::string& commandLine);

// The words of a command line: blanks and tabs separate them, double quotes
// keep blanks inside one and are dropped.
std::vector<std::string> CommandLineWords(const std::string& commandLine);

} // namespace win
