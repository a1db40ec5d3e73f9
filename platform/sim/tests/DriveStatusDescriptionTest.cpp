// A controller drive's status details: checked when read, and written back
// so that a saved machine reports the same drive again.
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps drive details in a machine with one controller and one drive, then checks the loader in
// both directions: bad values must be refused with an error that names their place, and good ones
// must come out of the writer equal to what was read. The details are pasted in after a comma, so
// they must be at least one JSON member, without outer braces.
std::string MachineWithDrive(const std::string& details)
{
    return R"({"name": "drives", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100, )" +
           details + "}]}}]}";
}

TEST(DriveStatusDescription, BadValuesAreRefusedWithTheirPlace)
{
    Sim::MachineDescription machine;
    std::string error;
    EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithDrive(R"("erase": {"state": "paused"})"), machine, error));
    EXPECT_NE(error.find("physicalDrives[0].erase.state: expected queued"), std::string::npos) << error;
    EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithDrive(R"("minimumFirmware": "A1034567X")"), machine, error));
    EXPECT_NE(error.find("physicalDrives[0].minimumFirmware"), std::string::npos) << error;
}

TEST(DriveStatusDescription, WrittenBackAsRead)
{
    const std::string details = R"("failedByPredictiveSpare": true, "predictiveFailure": true, "ncqEnabled": false,
        "tvxSupport": 3, "minimumFirmware": "A103", "maskedFromHba": true,
        "paths": [{"port": "1I", "box": 0, "failed": false}, {"port": "1I", "box": 0, "failed": true}],
        "activePath": 1, "erase": {"state": "aborted", "pattern": 17, "percent": 60}, "sanitizingPercent": 5)";
    Sim::MachineDescription machine;
    std::string error;
    // The lines below dereference the first adapter's controller, so a failed load has to stop the
    // test here.
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithDrive(details), machine, error)) << error;
    const nlohmann::json drive =
        Sim::WriteControllerDescription(*machine.adapters.at(0).controller).at("physicalDrives").at(0);
    // The expectation is parsed from the same text that was loaded, so a field added to details is
    // compared without further changes.
    const nlohmann::json expected = nlohmann::json::parse("{" + details + "}");
    // Only the keys in details are compared; index and sizeGiB, which the wrapper adds, are not.
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(drive.at(key), value) << key;
    // Defaults are left out.
    EXPECT_FALSE(drive.contains("stamped"));
    EXPECT_FALSE(drive.contains("rapidParityInitialization"));
}

} // namespace
