#pragma once
// A private world for the responder program: a temporary program folder
// with the responder, the requestor and the test host (as "arvoserver"),
// and temporary unit, lock, settings, state and web-server folders and
// event log, all passed on to the programs through the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ResponderTesting {

// A program run with a pipe on its standard input and output.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& errorFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Write(const std::string& input);
    void CloseInput();
    // Waits up to that long for the text in the output so far.
    bool WaitForOutput(const std::string& text, int seconds = 30);
    // The exit code (a signal as 128 + its number), or -1 after the time.
    int Wait(int seconds = 90);
    const std::string& Output() const { return output_; }
    pid_t Pid() const { return pid_; }

private:
    bool ReadSome(int milliseconds);

    pid_t pid_ = -1;
    int input_ = -1;
    int outputPipe_ = -1;
    std::string output_;
    int exitCode_ = -1;
};

struct ProgramResult {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

class ResponderWorld : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the responder with these arguments, its input closed.
    ProgramResult RunResponder(const std::vector<std::string>& arguments);
    std::string ResponderPath() const { return (programFolder_ / "arvoresponder").string(); }
    std::string Events() const;
    std::string ReadFile(const std::filesystem::path& path) const;
    std::filesystem::path UnitFile(const std::string& escapedName) const;
    // Sets a DWORD value in the store from another process.
    void SetValueElsewhere(const std::string& keyPath, const std::string& name, unsigned value);

    std::filesystem::path folder_;
    std::filesystem::path programFolder_;
};

} // namespace ResponderTesting
