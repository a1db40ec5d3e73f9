#pragma once
// A component set up in this process: a fresh folder made the current
// directory (where the component looks for its package files), a system
// drive of its own for the logs, a private service-unit folder, and a
// simulated machine of the test's description.
#include "plugins/compinst/Source/CStr.h"
#include "plugins/compinst/Source/tests/WideTestText.h"

#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace CompInstTest {

// A machine without adapters; `extra` adds description members.
inline std::string Machine(const std::string& extra = "")
{
    return R"({"name": "installer", "adapters": [])" + (extra.empty() ? "" : ", " + extra) + "}";
}

class ComponentScope {
public:
    explicit ComponentScope(const std::string& machine = Machine())
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            c = c == '/' ? '-' : c;
        }
        root_ = std::filesystem::temp_directory_path() / ("scope-" + name);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "component");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ / "component");
        systemDrive_.Set((root_ / "drive").string());
        units_.Set((root_ / "units").string());
        machine_ = std::make_unique<SimTest::MachineScope>(machine);
    }
    ~ComponentScope() { std::filesystem::current_path(previous_); }
    ComponentScope(const ComponentScope&) = delete;
    ComponentScope& operator=(const ComponentScope&) = delete;

    void Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = root_ / "component" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path Root() const { return root_; }
    Sim::SimulatedMachine& machine() { return machine_->machine(); }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
    ScopedVariable systemDrive_{"SystemDrive"};
    ScopedVariable units_{"VW_UNIT_DIR"};
    std::unique_ptr<SimTest::MachineScope> machine_;
};

inline std::vector<std::string> Texts(const std::vector<CStr>& texts)
{
    std::vector<std::string> out;
    for (const CStr& text : texts) {
        out.push_back(Narrow(text.c_str()));
    }
    return out;
}

// A package definition around the given members of `brd_package`.
inline std::string PackageDefinition(const std::string& members)
{
    return "<?xml version=\"1.0\"?>\n<brd_package>\n<filename>cp020304.exe</filename>\n" + members +
           "\n</brd_package>\n";
}

} // namespace CompInstTest
