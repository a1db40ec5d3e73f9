// The controller description's drive identification: checked when read, and
// written back with the time elapsed by the machine's clock.
#include "common/Clock.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads machines whose controller has a drive identification, and checks what is refused and what
// is written back. The helper puts the given JSON into a controller with the physical drives 0 and
// 5, so that each test states only the identification. The written time depends on the clock in
// force, which the second test replaces before it loads.
std::string MachineWithLed(const std::string& led)
{
    return R"({"name": "led", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 5, "sizeGiB": 100}], "ledIdentify": )" +
           led + "}}]}";
}

TEST(IdentifyLedDescription, DrivesMustBeTheControllersOwn)
{
    Sim::MachineDescription machine;
    std::string error;
    EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithLed(R"({"drives": [9]})"), machine, error));
    EXPECT_NE(error.find("adapters[0].controller.ledIdentify.drives[0]: no physical drive 9"), std::string::npos)
        << error;
    EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithLed(R"({"drives": [0], "blink": 1})"), machine, error));
    EXPECT_NE(error.find("ledIdentify.blink: unknown field"), std::string::npos) << error;
}

TEST(IdentifyLedDescription, WrittenBackWithTheElapsedTime)
{
    Common::FakeClock clock;
    // Has to be in place before the load, because the elapsed time is carried on from the clock's
    // reading at that moment.
    Common::ScopedClock scope(clock);
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(
        Sim::LoadMachineDescription(MachineWithLed(R"({"duration": 60, "drives": [5, 0], "elapsed": 7})"), machine, error))
        << error;
    clock.Advance(3000);
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    // 3000 milliseconds on top of the 7 seconds described give 10, still within the duration of
    // 60. The drives keep the order described, 5 before 0.
    EXPECT_EQ(written.at("ledIdentify"), (nlohmann::json{{"duration", 60}, {"drives", {5, 0}}, {"elapsed", 10}}));

    // No identification: nothing written.
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithLed(R"({"drives": []})"), machine, error)) << error;
    EXPECT_FALSE(Sim::WriteControllerDescription(*machine.adapters.at(0).controller).contains("ledIdentify"));
}

} // namespace
