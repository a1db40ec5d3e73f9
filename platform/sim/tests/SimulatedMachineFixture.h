#pragma once
// A simulated machine made the current machine of the platform layer, with a
// fake clock, for the length of one test; tests of any folder that run on the
// simulator open their machine description through it.
#include "common/Clock.h"
#include "common/InputStreamFromFile.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace SimTest {

// A machine description given by the path of its file rather than its text.
struct DescriptionFile {
    std::string path;
};

class MachineScope {
public:
    // `stateDirectory` empty keeps the machine's state in memory only.
    MachineScope(const std::string& description, const std::string& stateDirectory = "")
    {
        std::string error;
        Install(Sim::SimulatedMachine::Open(description, stateDirectory, error), error);
    }
    MachineScope(const DescriptionFile& file, const std::string& stateDirectory = "")
    {
        std::string error;
        Install(Sim::SimulatedMachine::OpenFile(file.path, stateDirectory, error), error);
    }
    // The next scope on the state folder starts from the progress made here,
    // whatever its own clock says.
    ~MachineScope()
    {
        if (machine_)
            machine_->SaveProgress();
    }
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

    // False when the description could not be opened (the test has failed then).
    bool Opened() const { return machine_ != nullptr; }
    Sim::SimulatedMachine& machine() { return *machine_; }
    std::string Path(const std::string& adapter) { return machine_->AdapterPath(adapter); }
    Common::FakeClock& clock() { return clock_; }

private:
    void Install(std::unique_ptr<Sim::SimulatedMachine> machine, const std::string& error)
    {
        machine_ = std::move(machine);
        EXPECT_TRUE(machine_) << error;
        if (machine_) {
            scope_ = std::make_unique<win::ScopedMachine>(*machine_);
        }
    }

    Common::FakeClock clock_;
    Common::ScopedClock clockScope_{clock_};
    std::unique_ptr<Sim::SimulatedMachine> machine_;
    std::unique_ptr<win::ScopedMachine> scope_;
};

// A fresh state folder per test, inside the test binary's state folder.
inline std::string FreshStateDirectory()
{
    const char* base = std::getenv("VW_STATE_DIR");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(base != nullptr ? base : "/tmp/vw-sim-tests") /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::string text;
    Common::InputStreamFromFile(path).ReadAll(text);
    return text;
}

// The text of the machine the simulator ships with.
inline std::string DefaultDescription()
{
    return ReadFile(Sim::DefaultMachinePath());
}

} // namespace SimTest
