// The simulated machine as the platform's default machine: chosen by
// VW_MACHINE, else the shipped description; a machine that cannot start
// leaves an empty machine and says why.
#include "CissRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace SimTest;

// Installs the simulated machine as the default one and judges the result by the storage ports
// that the SetupAPI lists and by the last open error. SetUp remembers VW_MACHINE and points
// VW_STATE_DIR at a fresh directory. Each test then sets or clears VW_MACHINE before it installs
// the machine, since that choice decides which description is opened. TearDown clears the factory
// and puts the environment back for the tests that follow in the same process.
class DefaultMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("VW_MACHINE");
        // Copied because the pointer from getenv may not survive a later setenv. hadPrevious_
        // tells a variable that was unset from one set to an empty string.
        previous_ = previous != nullptr ? previous : "";
        hadPrevious_ = previous != nullptr;
        ::setenv("VW_STATE_DIR", state_.c_str(), 1);
    }
    void TearDown() override
    {
        win::SetDefaultMachineFactory(nullptr);
        if (hadPrevious_) {
            ::setenv("VW_MACHINE", previous_.c_str(), 1);
        } else {
            ::unsetenv("VW_MACHINE");
        }
        if (stateBefore_ != nullptr) {
            ::setenv("VW_STATE_DIR", stateBefore_, 1);
        }
    }
    std::size_t CountStoragePorts()
    {
        win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                      win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
        win::SP_DEVINFO_DATA info{};
        // SetupAPI requires the structure size to be filled in before the first call.
        info.cbSize = sizeof(info);
        std::size_t count = 0;
        // count is both the index asked for and the result: the call fails at the first index past
        // the end.
        while (win::SetupDiEnumDeviceInfo(set, static_cast<win::DWORD>(count), &info)) {
            ++count;
        }
        win::SetupDiDestroyDeviceInfoList(set);
        return count;
    }

    const char* stateBefore_ = std::getenv("VW_STATE_DIR");
    std::string state_ = FreshStateDirectory();
    std::string previous_;
    bool hadPrevious_ = false;
};

TEST_F(DefaultMachineTest, ShippedDescriptionIsTheDefault)
{
    ::unsetenv("VW_MACHINE");
    Sim::InstallAsDefaultMachine();
    EXPECT_EQ(CountStoragePorts(), 5u);
    EXPECT_EQ(Sim::LastOpenError(), "");
}

TEST_F(DefaultMachineTest, ChosenDescriptionThatCannotStartLeavesAnEmptyMachine)
{
    const std::string path = state_ + "/broken.json";
    // The temporary stream closes at the end of this statement, so the description is complete on
    // disk before it is opened.
    std::ofstream(path) << "{\"name\": \"x\", \"adapters\": [{\"kind\": \"toaster\"}]}";
    ::setenv("VW_MACHINE", path.c_str(), 1);
    Sim::InstallAsDefaultMachine();
    EXPECT_EQ(CountStoragePorts(), 0u);
    // The message must name the file as well as the place in it, so a user can find the faulty
    // entry.
    EXPECT_NE(Sim::LastOpenError().find(path), std::string::npos);
    EXPECT_NE(Sim::LastOpenError().find("adapters[0].kind: unknown adapter kind"), std::string::npos);
}

} // namespace
