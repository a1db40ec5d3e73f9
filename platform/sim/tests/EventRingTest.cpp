// The controller's event ring in its drives' configuration areas: where the
// description's records land, and the description read and written back.
#include "platform/sim/ConfigurationArea.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts a ring of two event records into a controller description, checks the bytes it produces in
// a drive's configuration area, and checks that writing the description back gives the same JSON.
// Both tests start from kRing: the first loads it as it is, the second spoils a copy in one place
// per case. The ring is wrapped in a machine with a single drive that has a configuration area,
// since the image is made for a drive.
std::string MachineWithRing(const nlohmann::json& ring)
{
    // The JSON library turns a brace list of string-keyed pairs into an object, so the extra
    // braces around the port and the drive are what make them one-element arrays.
    nlohmann::json controller = {{"model", "MARROK"},
                                 {"ports", {{{"name", "1I"}}}},
                                 {"physicalDrives", {{{"index", 0}, {"sizeGiB", 100}, {"configurationArea", true}}}},
                                 {"eventRing", ring}};
    return nlohmann::json{{"name", "ring"}, {"adapters", {{{"controller", controller}}}}}.dump();
}

// Starting at 127 makes the two records straddle the ring's end: the first takes place 127, the
// second place 0. The written description is compared with this value as a whole, so the two must
// agree member by member.
const nlohmann::json kRing = {{"oldest", 127},
                              {"records",
                               {{{"class", 4},
                                 {"subClass", 0},
                                 {"detail", 0},
                                 {"parameters", {5, 19, 1, 0, 1281}},
                                 {"year", 2025},
                                 {"month", 11},
                                 {"day", 2},
                                 {"seconds", 29730}},
                                {{"class", 11},
                                 {"subClass", 0},
                                 {"detail", 0},
                                 {"parameters", {4660, 0, 0, 0, 0}},
                                 {"year", 2025},
                                 {"month", 11},
                                 {"day", 3},
                                 {"seconds", 86399}}}}};

// Reads a big-endian number of up to eight bytes: 0x07 0xE9 gives 7 * 256 + 233 = 2025. An image
// that is too short makes at() throw, which fails the test instead of reading past the end.
std::uint64_t BigAt(const std::vector<std::uint8_t>& image, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | image.at(at + i);
    return value;
}

TEST(EventRing, RecordsLieInTheRingFromTheOldestIndex)
{
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWithRing(kRing), machine, error)) << error;
    const Sim::ArrayController& controller = *machine.adapters.at(0).controller;
    const std::vector<std::uint8_t> image = Sim::ConfigurationAreaImage(controller, controller.drives.at(0));
    // The record count comes first, then the index of the oldest record; the places of 44 bytes
    // each follow at 0x2024.
    EXPECT_EQ(BigAt(image, 0x2020, 2), 2u);
    EXPECT_EQ(BigAt(image, 0x2022, 2), 127u);
    const std::size_t first = 0x2024 + 44 * 127; // the oldest, at the ring's last place
    const std::size_t second = 0x2024; // the next one, round the end
    EXPECT_EQ(BigAt(image, first, 2), 4u);
    // Parameters start at byte 8 of a record, four bytes each, so the fifth is at 8 + 4 * 4 = 24
    // and ends where the year begins, at 28.
    EXPECT_EQ(BigAt(image, first + 8 + 16, 4), 1281u); // P5
    EXPECT_EQ(BigAt(image, first + 28, 2), 2025u);
    EXPECT_EQ(image.at(first + 30), 11);
    EXPECT_EQ(BigAt(image, first + 32, 4), 29730u);
    EXPECT_EQ(BigAt(image, second, 2), 11u);
    EXPECT_EQ(BigAt(image, second + 8, 4), 4660u);
    EXPECT_EQ(BigAt(image, second + 32, 4), 86399u);

    EXPECT_EQ(Sim::WriteControllerDescription(controller).at("eventRing"), kRing);
}

TEST(EventRing, RefusesWhatTheRingCannotHold)
{
    Sim::MachineDescription machine;
    std::string error;
    nlohmann::json tooManyParameters = kRing;
    // Six parameters, one more than the five that fit between bytes 8 and 28 of a record.
    tooManyParameters["records"][0]["parameters"] = {1, 2, 3, 4, 5, 6};
    nlohmann::json pastTheRing = kRing;
    // Places run from 0 to 127, so 128 is the first index past the ring.
    pastTheRing["oldest"] = 128;
    for (const nlohmann::json& ring : {tooManyParameters, pastTheRing}) {
        EXPECT_FALSE(Sim::LoadMachineDescription(MachineWithRing(ring), machine, error)) << ring;
        EXPECT_NE(error.find("eventRing"), std::string::npos) << error;
    }
}

} // namespace
