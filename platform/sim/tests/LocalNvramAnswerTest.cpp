// The controller-local NVRAM and the controller's identification page as
// the simulated controllers answer them: the layout by board and family,
// filled from what the controller reports of itself.
#include "CissRequest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace SimTest;

std::vector<std::uint8_t> ControllerInquiry(const std::string& path, std::uint8_t page)
{
    const std::uint8_t cdb[6] = {0x12, 0x01, page, 0x00, 0xFF, 0x00};
    return SendCiss(path, kControllerLun, cdb, sizeof cdb, kIn, Zeros(255)).data;
}

TEST(LocalNvramAnswerTest, LayoutFollowsBoardThenFamily)
{
    MachineScope scope{
        DescriptionFile{(std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string()}};
    ASSERT_TRUE(scope.Opened());

    // The later generation (MARROK): 8192 bytes, its board and slot.
    const CissAnswer dunmere = ReadBmic(scope.Path("noboxes"), 0x43, 8192);
    ASSERT_EQ(dunmere.commandStatus, 0);
    const CissAnswer identify = ReadBmic(scope.Path("noboxes"), 0x11, 512);
    EXPECT_EQ(Little(dunmere.data, 2, 4), Little(identify.data, 26, 4));
    EXPECT_EQ(Little(dunmere.data, 6, 4), Little(identify.data, 1, 4)); // configuration signature
    EXPECT_EQ(dunmere.data[416], 11); // PCI slot

    // A Tamber board: 1024 bytes, with the host serial number and the
    // identifier that the identification page names.
    const CissAnswer tamber = ReadBmic(scope.Path("tamber"), 0x43, 8192);
    ASSERT_EQ(tamber.commandStatus, 0);
    EXPECT_EQ(Little(tamber.data, 2, 4), 0x18121F3Au);
    EXPECT_EQ(Text(tamber.data, 333, 10), "HOSTSN0020");
    EXPECT_EQ(Little(tamber.data, 1024, 4), 0u);
    const std::vector<std::uint8_t> page = ControllerInquiry(scope.Path("tamber"), 0x83);
    ASSERT_GE(page.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(page.begin(), page.begin() + 8),
              (std::vector<std::uint8_t>{0x0C, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08}));
    EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + 8, page.begin() + 16),
              std::vector<std::uint8_t>(tamber.data.begin() + 452, tamber.data.begin() + 460));
    EXPECT_EQ(page[8] >> 4, 5); // NAA 5
    const std::vector<std::uint8_t> pages = ControllerInquiry(scope.Path("tamber"), 0x00);
    EXPECT_EQ(std::vector<std::uint8_t>(pages.begin(), pages.begin() + 7),
              (std::vector<std::uint8_t>{0x0C, 0x00, 0x00, 3, 0x00, 0x80, 0x83}));

    // The TVX_KESTLE family keeps none.
    EXPECT_EQ(ReadBmic(scope.Path("kestle"), 0x43, 8192).commandStatus, 4);
}

} // namespace
