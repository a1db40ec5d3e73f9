#pragma once
// Starts a program in a given directory and does not wait for it.
#include <string>
#include <vector>

namespace ArvoHost {

inline constexpr unsigned kLaunched = 1;

// Starts "<directory>/<program>" with exactly these arguments (no shell, so
// no text is interpreted) and the directory as its working directory. The
// child inherits standard input, output and error and no other descriptor,
// and is never left as a zombie of the caller. Returns kLaunched, or the
// errno of the failed start (EINVAL for an empty or relative directory or an
// empty program name, ENOENT for a directory or program that does not
// exist, ...). `processId`, when given, receives the started program's
// process id (0 when it did not start).
unsigned LaunchProcess(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& arguments, int* processId = nullptr);

// The text followed by the path separator.
std::string AppendPathSeparator(const std::string& text);

} // namespace ArvoHost
