// The firmware image format that every simulated device checks.
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

TEST(FirmwareImage, OnlyAnIntactImageForTheDeviceIsTaken)
{
    const FirmwareImageHeader header{FirmwareTarget::Controller, "MARROK", "2.70"};
    const std::vector<std::uint8_t> good = MakeFirmwareImage(header, 300);
    EXPECT_EQ(AcceptFirmwareImage(good, FirmwareTarget::Controller, "MARROK"), "2.70");

    auto badMagic = good;
    badMagic[0] ^= 1;
    auto badCrc = good;
    badCrc.back() ^= 1;
    auto longer = good;
    longer.push_back(0);
    const std::vector<std::uint8_t> shortHeader(good.begin(), good.begin() + 40);
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        FirmwareTarget target;
        const char* model;
    } refused[] = {
        {"magic", badMagic, FirmwareTarget::Controller, "MARROK"},
        {"crc", badCrc, FirmwareTarget::Controller, "MARROK"},
        {"longer than stated", longer, FirmwareTarget::Controller, "MARROK"},
        {"truncated", truncated, FirmwareTarget::Controller, "MARROK"},
        {"header cut", shortHeader, FirmwareTarget::Controller, "MARROK"},
        {"kind", good, FirmwareTarget::CacheModule, "MARROK"},
        {"model", good, FirmwareTarget::Controller, "LORDRIFT"},
        {"empty", {}, FirmwareTarget::Controller, "MARROK"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(AcceptFirmwareImage(c.image, c.target, c.model)) << c.what;
}

TEST(FirmwareImage, LongTextsAreCutToTheirFields)
{
    const FirmwareImageHeader header{FirmwareTarget::Drive, std::string(40, 'M'), std::string(20, 'R')};
    const auto read = ReadFirmwareImage(MakeFirmwareImage(header, 0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->model, std::string(32, 'M'));
    EXPECT_EQ(read->revision, std::string(16, 'R'));
}

} // namespace
} // namespace Sim
