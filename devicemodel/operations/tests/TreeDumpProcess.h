#pragma once
// The tree dump of a second process on a test's machine and state: what a
// restarted program would find.
#include <cstdio>
#include <string>

namespace Operations::Test {

inline std::string TreeDumpOf(const std::string& machine, const std::string& state)
{
    const std::string command = "VW_MACHINE=" + machine + " VW_STATE_DIR=" + state + " " VW_TREEDUMP " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) != 0)
            output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

} // namespace Operations::Test
