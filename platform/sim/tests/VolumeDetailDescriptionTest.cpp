// A logical drive's "volume" state: checked when read, written back so that
// it reads to the same state, and absent when plain.
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string MachineWithVolume(const std::string& volume)
{
    return R"({"name": "volume", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 10, "volume": )" +
           volume + "}]}]}}]}";
}

TEST(VolumeDetailDescription, RefusesWhatNoVolumeHas)
{
    Sim::MachineDescription machine;
    std::string error;
    for (const auto& [volume, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"rebuildingDrive": 7})", "volume.rebuildingDrive: not a data drive"},
             {R"({"backupTime": "2011-13-09 09:05"})", "volume.backupTime: expected"},
             {R"({"backupTime": "yesterday"})", "volume.backupTime: expected"},
             {R"({"parityDistribution": 4})", "volume.parityDistribution"},
             {R"({"rebuild": 1})", "volume.rebuild: unknown field"}}) {
        EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithVolume(volume), machine, error)) << volume;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(VolumeDetailDescription, WrittenBackAsRead)
{
    const nlohmann::json volume = {{"alignment", 3},
                                   {"backupTime", "2011-03-09 09:05"},
                                   {"blocksLeft", 5000000000ull},
                                   {"rebuildingDrive", 2},
                                   {"replacementDrives", {2}},
                                   {"requestedWritePolicy", 0},
                                   {"eraseWord", 10338},
                                   {"encryptionFlags", 3}};
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithVolume(volume.dump()), machine, error)) << error;
    const Sim::LogicalDrive& ld = machine.adapters.at(0).controller->logicalDrives.at(0);
    EXPECT_EQ(ld.detail.backupTimestamp, 5u | 9u << 6 | 9u << 11 | 3u << 16 | 2011u << 20);
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    EXPECT_EQ(written.at("arrays").at(0).at("logicalDrives").at(0).at("volume"), volume);

    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithVolume("{}"), machine, error)) << error;
    EXPECT_FALSE(Sim::WriteControllerDescription(*machine.adapters.at(0).controller)
                     .at("arrays").at(0).at("logicalDrives").at(0).contains("volume"));
}

} // namespace
