// Every physical drive of every shipped machine has a name of its own on the
// command line (port:box:bay), so that each one can be named in a command.
#include "app/cli/tests/ExecutorFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ShippedMachineDriveNames : public CliTest::ExecutorFixture {
protected:
    // Each controller's heading (a line that starts in the first column)
    // with the drive names listed under it.
    static std::map<std::string, std::multiset<std::string>> DrivesByController(const std::string& text)
    {
        std::map<std::string, std::multiset<std::string>> drives;
        std::istringstream lines(text);
        std::string line;
        std::string controller;
        const std::string marker = "physicaldrive ";
        while (std::getline(lines, line)) {
            if (!line.empty() && line[0] != ' ') {
                controller = line;
                continue;
            }
            const std::size_t at = line.find(marker);
            if (at != std::string::npos)
                drives[controller].insert(line.substr(at + marker.size(), line.find(' ', at + marker.size()) -
                                                                              at - marker.size()));
        }
        return drives;
    }
};

std::vector<std::string> ShippedMachines()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WebUiTest::SourcePath("platform/sim/machines")))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class EveryShippedMachine : public ShippedMachineDriveNames, public testing::WithParamInterface<std::string> {};

TEST_P(EveryShippedMachine, NoTwoDrivesOfAControllerShareAName)
{
    StartExecutor(WebUiTest::SourcePath("platform/sim/machines/" + GetParam()));
    const auto drives = DrivesByController(Begin("ctrl all show config").output);
    EXPECT_FALSE(drives.empty());
    for (const auto& [controller, names] : drives)
        for (const std::string& name : names)
            EXPECT_EQ(names.count(name), 1u) << controller << ": " << name;
}

// A listing of all drives leaves none out: a controller that lists drives
// lists as many as its description holds. (Some list none: a controller the
// command line does not detect, or one that needs new firmware first.)
TEST_P(EveryShippedMachine, EveryDriveIsListed)
{
    const std::string path = WebUiTest::SourcePath("platform/sim/machines/" + GetParam());
    std::ifstream file(path);
    const nlohmann::json machine = nlohmann::json::parse(file);
    StartExecutor(path);
    for (const nlohmann::json& adapter : machine.at("adapters")) {
        if (!adapter.contains("controller") || !adapter.at("controller").contains("physicalDrives"))
            continue;
        const std::string line = "ctrl slot=" + std::to_string(adapter.at("slot").get<int>()) + " pd all show";
        const std::string listing = Begin(line).output;
        std::set<std::string> names;
        for (const auto& [controller, listed] : DrivesByController(listing))
            names.insert(listed.begin(), listed.end());
        if (!names.empty())
            EXPECT_EQ(names.size(), adapter.at("controller").at("physicalDrives").size()) << line << "\n" << listing;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, EveryShippedMachine, testing::ValuesIn(ShippedMachines()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

// Slot 8 of the large machine describes its drives by port alone: each
// takes the next bay of its port, in the order described, and can be named.
TEST_F(ShippedMachineDriveNames, DrivesDescribedByPortAloneTakeTheBaysOfTheirPort)
{
    StartExecutor(WebUiTest::SourcePath("platform/sim/machines/large.json"));
    const std::string listing = Begin("ctrl slot=8 pd all show").output;
    std::multiset<std::string> names;
    for (const auto& [controller, listed] : DrivesByController(listing))
        names.insert(listed.begin(), listed.end());
    EXPECT_GE(names.size(), 16u) << listing;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << listing;
    EXPECT_NE(listing.find("physicaldrive 1I:0:10 (port 1I:box 0:bay 10, SAS, 2199.0 GB, OK, active spare for "
                           "1I:0:8)\n"),
              std::string::npos)
        << listing;
    const CliTest::Turn shown = Begin("ctrl slot=8 pd 2I:0:9 show");
    EXPECT_EQ(shown.result, 0);
    EXPECT_NE(shown.output.find("physicaldrive 2I:0:9\n"), std::string::npos) << shown.output;
}

// Drives whose logical drive discovery left out (rapid parity initialisation
// queued on a controller without it) are listed, not dropped and not under
// the array before them; they hold data, so neither a listing nor a detail
// calls them unassigned, and a command that takes unassigned drives still
// refuses them.
TEST_F(ShippedMachineDriveNames, DrivesOfAnArrayLeftOutOfTheTreeAreListedAsOtherDrives)
{
    StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/dropped_array_machine.json"));
    const char otherDrives[] = "\n   Other drives of the controller\n\n";
    EXPECT_EQ(Begin("ctrl slot=3 pd all show").output,
              std::string("\nOrrin Array D140-4i in Slot 3\n"
                          "\n   array A\n\n"
                          "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 1288.4 GB, OK)\n"
                          "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 1288.4 GB, OK)\n") +
                  otherDrives +
                  "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1288.4 GB, OK)\n"
                  "      physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 1288.4 GB, OK)\n"
                  "      physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 1288.4 GB, OK)\n"
                  "\n   unassigned\n\n"
                  "      physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, 1288.4 GB, OK)\n\n");

    // The detail heads the same groups the same way.
    const std::string detail = Begin("ctrl slot=3 pd all show detail").output;
    const std::size_t other = detail.find(otherDrives);
    const std::size_t unassigned = detail.find("\n   unassigned\n\n");
    ASSERT_NE(other, std::string::npos) << detail;
    ASSERT_NE(unassigned, std::string::npos) << detail;
    EXPECT_LT(other, detail.find("physicaldrive 1I:1:3\n")) << detail;
    EXPECT_LT(detail.find("physicaldrive 1I:1:5\n"), unassigned) << detail;
    EXPECT_LT(unassigned, detail.find("physicaldrive 1I:1:6\n")) << detail;

    // Listing and refusals of unassigned drives leave them out as before.
    const std::string free = Begin("ctrl slot=3 pd allunassigned show").output;
    EXPECT_EQ(free.find("1I:1:3"), std::string::npos) << free;
    EXPECT_NE(free.find("1I:1:6"), std::string::npos) << free;
    const CliTest::Turn spare = Begin("ctrl slot=3 array A add spares=1I:1:3 forced");
    EXPECT_EQ(spare.result, 3) << spare.output;
}

// Nor does a change of another logical drive's cache touch the cache of the
// one left out: nobody could choose for it.
TEST_F(ShippedMachineDriveNames, ACacheChangeLeavesTheLogicalDriveLeftOutOfTheTree)
{
    StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/dropped_array_machine.json"));
    const auto cacheOn = [this](std::uint16_t number) {
        const Sim::MachineDescription machine = sim_->machine().Snapshot();
        for (const Sim::LogicalDrive& volume : machine.adapters.at(0).controller->logicalDrives)
            if (volume.number == number)
                return volume.cacheEnabled;
        return false;
    };
    ASSERT_TRUE(cacheOn(0));
    ASSERT_TRUE(cacheOn(1));
    // It asks first, as the last logical drive it knows loses the cache.
    EXPECT_NE(Begin("ctrl slot=3 ld 1 modify arrayaccelerator=disable").prompt, "");
    const CliTest::Turn turn = Continue("y");
    ASSERT_EQ(turn.result, 0) << turn.output;
    EXPECT_FALSE(cacheOn(0));
    EXPECT_TRUE(cacheOn(1));
}

// Nor does a new logical drive take the number the left-out one holds on
// the controller (logicaldrive 2): each takes the next free one.
TEST_F(ShippedMachineDriveNames, NewLogicalDrivesPassOverTheNumberOfTheOneLeftOut)
{
    StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/dropped_array_machine.json"));
    for (const char* line :
         {"ctrl slot=3 create type=ld drives=1I:1:6 raid=0", "ctrl slot=3 array A create type=ld size=10000"}) {
        const CliTest::Turn turn = Begin(line);
        EXPECT_EQ(turn.result, 0) << line << "\n" << turn.output;
    }
    const std::string config = Begin("ctrl slot=3 show config").output;
    const std::size_t second = config.find("array B");
    ASSERT_NE(second, std::string::npos) << config;
    EXPECT_LT(config.find("logicaldrive 4 ("), second) << config;
    EXPECT_GT(config.find("logicaldrive 3 ("), second) << config;
    const Sim::MachineDescription machine = sim_->machine().Snapshot();
    const Sim::LogicalDrive* waiting = machine.adapters.at(0).controller->FindLogicalDrive(1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->label, "Waiting");
}

} // namespace
