// A logical drive's "surface" state: checked when read, written back so that
// it reads to the same state, absent when plain.
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the surface state of a single RAID 5 volume on three drives, from description text
// through the loader and back out of the writer. The helper pastes the given text unquoted into
// the volume's object, so it must be a complete JSON value, such as {} or an object with fields.
// Bad values and unknown fields must stop the load with a message naming the field, while a full
// state must come back equal.
std::string MachineWithSurface(const std::string& surface)
{
    return R"({"name": "surface", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 10, "surface": )" +
           surface + "}]}]}}]}";
}

TEST(SurfaceState, RefusesUnknownStatesAndFields)
{
    Sim::MachineDescription machine;
    std::string error;
    for (const auto& [surface, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"parityInitialization": "halfway"})", "surface.parityInitialization"},
             {R"({"uncorrectedErrors": "some"})", "surface.uncorrectedErrors"},
             {R"({"percent": 101})", "surface.percent"},
             {R"({"passes": 1})", "surface.passes: unknown field"}}) {
        // Only the surface text differs from the descriptions that load in the test below, so a
        // refusal here is due to that text.
        EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithSurface(surface), machine, error)) << surface;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(SurfaceState, WrittenBackAsRead)
{
    const nlohmann::json surface = {{"parityInitialization", "inProgress"},
                                    {"percent", 30},
                                    {"uncorrectedErrors", "both"},
                                    {"passTime", 3600},
                                    {"passCount", 7},
                                    {"blocksReassigned", 12}};
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithSurface(surface.dump()), machine, error)) << error;
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    // Comparing JSON objects ignores the order of the keys, but a missing, added or altered field
    // fails.
    EXPECT_EQ(written.at("arrays").at(0).at("logicalDrives").at(0).at("surface"), surface);

    // The same machine object is loaded again on purpose or not, the result must replace the
    // earlier state: if the old adapter stayed first, its surface would still be written.
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithSurface("{}"), machine, error)) << error;
    // The key itself must be gone; writing an empty object would fail too.
    EXPECT_FALSE(Sim::WriteControllerDescription(*machine.adapters.at(0).controller)
                     .at("arrays")
                     .at(0)
                     .at("logicalDrives")
                     .at(0)
                     .contains("surface"));
}

} // namespace
