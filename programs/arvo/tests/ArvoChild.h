#pragma once
// One run of the desktop program as a child of the test: its standard
// output on a pipe, its standard error in a file, its state, settings, lock
// and web folders below a folder of the test's.
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ArvoTest {

class ArvoChild {
public:
    ArvoChild() = default;
    ~ArvoChild() { Kill(); }
    ArvoChild(const ArvoChild&) = delete;
    ArvoChild& operator=(const ArvoChild&) = delete;

    // Starts arvo with the arguments. Its folders are those below `folder`
    // ("state", "config", "locks", and "web" as the web root), shared with
    // every other child started there; a variable given replaces the default
    // of its name. Standard error goes to `errors`. False when no process
    // could be made.
    bool Start(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::filesystem::path& errors);
    // Standard output up to the first line end (or its end), within 60 s.
    std::string FirstLine();
    // The exit code, or -1 when it has not ended within the time. The
    // program first finishes its start-up discovery, which takes long under
    // the sanitizers on a loaded machine.
    int Exit(int seconds = 180);
    // Kills and reaps a process still running, and closes the pipe.
    void Kill();
    void CloseOutput();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// The port and token of a printed start URL.
bool ParseStartUrl(const std::string& url, std::string& port, std::string& token);

} // namespace ArvoTest
