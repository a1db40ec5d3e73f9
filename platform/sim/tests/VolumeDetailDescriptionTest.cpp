// A logical drive's "volume" state: checked when read, written back so that
// it reads to the same state, and absent when plain.
#include "common/Clock.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/EncryptionEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the JSON of one machine around the state under test: a RAID 5 volume of 10 GiB on drives
// 0 to 2. The volume argument is pasted in as raw JSON, so it must be a complete value such as
// "{}", while status is put between quotes here and must come without them.
std::string MachineWithVolume(const std::string& volume, const std::string& status = "ok")
{
    return R"({"name": "volume", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 10, "status": ")" +
           status + R"(", "volume": )" + volume + "}]}]}}]}";
}

TEST(VolumeDetailDescription, RefusesWhatNoVolumeHas)
{
    Sim::MachineDescription machine;
    std::string error;
    // Pairs a volume with a piece of the error expected for it. The pieces name the field by its
    // path, and a substring search finds them, so the rest of the wording may change. Drive 7 is
    // refused because the array ends at drive 2, and the first backup time because it has a month
    // 13.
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
    // The block count is above 4294967295, so it comes back intact only if it is held in more than
    // 32 bits. The write policy of 0 must be written too: a field given as zero is not the same as
    // one left out.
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
    // The minute sits in bits 0 to 5, the hour and the day, both 9 here, in the two five-bit
    // fields from bits 6 and 11, the month from bit 16 and the year from bit 20: 2108901957 in
    // all.
    EXPECT_EQ(ld.detail.backupTimestamp, 5u | 9u << 6 | 9u << 11 | 3u << 16 | 2011u << 20);
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    EXPECT_EQ(written.at("arrays").at(0).at("logicalDrives").at(0).at("volume"), volume);

    // Loading into the same machine replaces its adapters, so ld from above must not be used after
    // this.
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithVolume("{}"), machine, error)) << error;
    EXPECT_FALSE(Sim::WriteControllerDescription(*machine.adapters.at(0).controller)
                     .at("arrays").at(0).at("logicalDrives").at(0).contains("volume"));
}

// An earlier build saved a failed volume's work as still running; its
// controller answers it ended, an encode done before kept.
TEST(VolumeDetailDescription, AFailedVolumeSavedAtWorkReadsWithItsWorkEnded)
{
    const std::uint64_t now = Common::FakeClock::kDefaultStart;
    const std::uint64_t minute = 60 * Common::kFileTimePerSecond;
    // Start times are in file time units. An encode begun at the moment of loading has not
    // finished and leaves 0x00; one begun a minute earlier counts as done and leaves 0x01. A rekey
    // or decode cut short leaves the 0x01 it started with.
    const std::pair<nlohmann::json, int> cases[] = {
        {{{"encryptionFlags", 1}, {"rekeyStartedAt", now}}, 0x01},
        {{{"encodeStartedAt", now}}, 0x00},
        {{{"encodeStartedAt", now - minute}}, 0x01},
        {{{"encryptionFlags", 1}, {"decodeStartedAt", now}}, 0x01},
    };
    for (const auto& [volume, flags] : cases) {
        // A new clock for each case, in place before the load, so that the start times are
        // measured from the same moment.
        Common::FakeClock clock(now);
        const Common::ScopedClock scoped(clock);
        Sim::MachineDescription machine;
        std::string error;
        ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithVolume(volume.dump(), "failed"), machine, error)) << error;
        const Sim::LogicalDrive& ld = machine.adapters.at(0).controller->logicalDrives.at(0);
        // The advances add up: the flags are read 3 s and then 63 s after the load, and must not
        // change as work still running would make them.
        for (const std::uint64_t seconds : {3u, 60u}) {
            clock.Advance(seconds * 1000);
            EXPECT_EQ(int(Sim::VolumeEncryptionFlags(ld.detail)), flags) << volume << " after " << seconds << " s";
        }
    }
}

} // namespace
