// The disks' contents: what the host writes to a logical drive through its
// controller is read through the operating system's disk, and is still there
// after a restart; the store keeps only what is not zeros.
#include "DeviceRequests.h"

#include "platform/sim/BlockStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace SimTest;

TEST(BlockStoreTest, SectorsAreKeptSparse)
{
    Sim::BlockStore store;
    std::vector<std::uint8_t> bytes(700, 0);
    bytes[0] = 1;
    bytes[699] = 2;
    store.Write("unit", 300, bytes);  // spans sectors 0, 1 and 2
    EXPECT_EQ(store.SectorCount(), 2u);  // sector 1 holds only zeros
    std::vector<std::uint8_t> back(1000);
    store.Read("unit", 0, back);
    EXPECT_EQ(back[300], 1);
    EXPECT_EQ(back[999], 2);
    EXPECT_EQ(std::count(back.begin(), back.end(), 0), 998);
    store.Write("unit", 300, std::vector<std::uint8_t>(1, 0));
    EXPECT_EQ(store.SectorCount(), 1u);
    store.Erase("unit");
    EXPECT_EQ(store.SectorCount(), 0u);
}

TEST(BlockStoreTest, LabelsWrittenThroughTheControllerSurviveARestart)
{
    const std::string state = FreshStateDirectory();
    std::vector<std::uint8_t> label(512, 0);
    const std::string text = "VOLUME LABEL";
    std::copy(text.begin(), text.end(), label.begin() + 3);
    label[510] = 0x55;
    label[511] = 0xAA;
    std::uint32_t disk = 0;
    {
        MachineScope scope(DefaultDescription(), state);
        // WRITE(16) of block 0 to logical drive 0 (LUN address 00 00 00 40 ...).
        const std::uint8_t lun[8] = {0, 0, 0, 0x40, 0, 0, 0, 0};
        const std::uint8_t write[16] = {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
        const CissAnswer a = SendCiss(scope.Path("slot1"), lun, write, 16, kOut, label);
        ASSERT_TRUE(a.sent);
        EXPECT_EQ(a.scsiStatus, 0);
        for (const auto& d : scope.machine().Os().disks) {
            if (d.source.kind == Sim::DiskSource::Kind::LogicalDrive && d.source.number == 0) {
                disk = d.number;
            }
        }
        // The operating system's disk reads it with READ(10).
        const ScsiAnswer read = SendScsi("\\\\.\\PhysicalDrive" + std::to_string(disk),
                                         {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kIn, Zeros(512));
        EXPECT_EQ(read.data, label);
    }
    MachineScope again(DefaultDescription(), state);
    EXPECT_EQ(again.machine().ReadDisk(disk, 0, 512), label);
    // The write ended with its block: block 1 still holds the GPT header
    // the description gives the disk.
    const std::vector<std::uint8_t> header = again.machine().ReadDisk(disk, 512, 8);
    EXPECT_EQ(std::string(header.begin(), header.end()), "EFI PART");
}

TEST(BlockStoreTest, ADamagedStoreKeepsTheMachineFromStarting)
{
    const std::string state = FreshStateDirectory();
    std::ofstream(Sim::BlockStorePath(state, "default"), std::ios::binary) << "not a block store";
    std::string error;
    EXPECT_EQ(Sim::SimulatedMachine::Open(DefaultDescription(), state, error), nullptr);
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
}

} // namespace
