// "showmbr" and "fixmbr" through the executor on the logical drive of slot
// 1: block 0 as the drive holds it, and the repair of its signature with
// the drive hidden from the host while it is written.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/BlockStore.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

const std::string kZeroLine = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n";

std::string ZeroLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += kZeroLine;
    return lines;
}

class BootRecordCommand : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/flash_machine.json");
        unit_ = BootUnit();
        ASSERT_FALSE(unit_.empty());
    }

    // The block-store unit of the logical drive's disk while it is shown.
    std::string BootUnit()
    {
        for (const Sim::OsDisk& disk : sim_->machine().Os().disks)
            if (disk.identity.storeUnit.starts_with("feldspar/ld/"))
                return disk.identity.storeUnit;
        return {};
    }

    void SeedSignature(std::uint8_t first, std::uint8_t second)
    {
        sim_->machine().WriteUnit(unit_, 510, std::vector<std::uint8_t>{first, second});
    }

    // The signature as saved with the machine's state, read as a new process
    // reads it.
    std::vector<std::uint8_t> SavedSignature()
    {
        Sim::BlockStore saved(Sim::BlockStorePath(state_, "flash and boot record"));
        std::string error;
        EXPECT_TRUE(saved.Load(error)) << error;
        std::vector<std::uint8_t> bytes(2);
        saved.Read(unit_, 510, bytes);
        return bytes;
    }

    // The block reads and writes and the configuration writes from the read
    // of block 0 on, repeats folded: "S28 B51 S2A".
    std::string BootRecordTraffic()
    {
        std::string traffic;
        std::string last;
        bool reading = false;
        char text[8];
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            const bool bmic = r.kind == Sim::RequestKind::Bmic;
            const int code = bmic ? r.opcode : (r.cdb.empty() ? -1 : r.cdb[0]);
            reading = reading || (!bmic && code == 0x28);
            if (!reading || (bmic ? code != 0x51 : code != 0x28 && code != 0x2A))
                continue;
            std::snprintf(text, sizeof text, "%c%02X", bmic ? 'B' : 'S', code);
            if (text != last)
                traffic += (traffic.empty() ? "" : " ") + std::string(text);
            last = text;
        }
        return traffic;
    }

    Turn Run(const std::string& line)
    {
        sim_->machine().Log().Clear();
        return Begin(line);
    }

    bool SimHidden() { return sim_->machine().Snapshot().adapters.at(0).controller->logicalDrives.at(0).hidden; }

    std::string unit_;
};

TEST_F(BootRecordCommand, ShowMbrDumpsBlockZeroAndBothCommandsWantALogicalDrive)
{
    const Turn shown = Run("ctrl slot=1 ld 1 showmbr");
    EXPECT_EQ(shown.output, ZeroLines(32));
    EXPECT_EQ(shown.result, 0);

    for (const char* line : {"ctrl slot=1 showmbr", "ctrl slot=1 array A fixmbr", "ctrl slot=1 pd 1I:1:1 showmbr"}) {
        const Turn refused = Run(line);
        EXPECT_EQ(refused.output, "\nError: The specified target must be a logicaldrive.\n\n") << line;
        EXPECT_EQ(refused.result, 3) << line;
    }

    // A drive that does not answer is named, not passed over in silence.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x28), Sim::Fault::CheckCondition(0x03, 0x11, 0x00));
    const Turn unread = Run("ctrl slot=1 ld 1 fixmbr");
    EXPECT_EQ(unread.output, "\nError: Block 0 of logicaldrive 1 could not be read.\n\n");
    EXPECT_EQ(unread.result, 3);

    // A sound signature is left alone.
    SeedSignature(0x55, 0xAA);
    EXPECT_EQ(Run("ctrl slot=1 ld 1 fixmbr").output, "");
    EXPECT_EQ(BootRecordTraffic(), "S28");
}

TEST_F(BootRecordCommand, FixMbrHidesTheDriveWhileItWritesTheSignature)
{
    SeedSignature(0xDE, 0xAD);
    const Turn fixed = Run("ctrl slot=1 ld 1 fixmbr");
    EXPECT_EQ(fixed.output,
              "Fixing MBR ...\nFixed!\n" + ZeroLines(31) + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 55 AA \n");
    EXPECT_EQ(fixed.result, 0);
    // Read from the drive, hidden, written, shown again.
    EXPECT_EQ(BootRecordTraffic(), "S28 B51 S2A B51");
    EXPECT_EQ(SavedSignature(), (std::vector<std::uint8_t>{0x55, 0xAA}));
    EXPECT_EQ(CountInDump("1", "\"ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE\""), 1);
    EXPECT_EQ(BootUnit(), unit_);
}

TEST_F(BootRecordCommand, AFailedWriteSaysSoAndStillShowsTheDrive)
{
    SeedSignature(0xDE, 0xAD);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x2A), Sim::Fault::CheckCondition(0x03, 0x0C, 0x00));
    const Turn failed = Run("ctrl slot=1 ld 1 fixmbr");
    EXPECT_EQ(failed.output, "Fixing MBR ...\nSorry, no joy.\n");
    EXPECT_EQ(failed.result, 3);
    EXPECT_EQ(BootRecordTraffic(), "S28 B51 S2A B51");
    EXPECT_FALSE(SimHidden());
    EXPECT_EQ(SavedSignature(), (std::vector<std::uint8_t>{0xDE, 0xAD}));
}

TEST_F(BootRecordCommand, ADriveAlreadyHiddenStaysHidden)
{
    SeedSignature(0xDE, 0xAD);
    sim_->machine().Change(
        [](Sim::MachineDescription& m) { m.adapters.at(0).controller->logicalDrives.at(0).hidden = true; });
    // The host no longer sees the disk.
    EXPECT_EQ(BootUnit(), "");
    const Turn fixed = Run("ctrl slot=1 ld 1 fixmbr");
    EXPECT_TRUE(fixed.output.starts_with("Fixing MBR ...\nFixed!\n")) << fixed.output;
    EXPECT_EQ(BootRecordTraffic(), "S28 S2A");
    EXPECT_TRUE(SimHidden());
    EXPECT_EQ(SavedSignature(), (std::vector<std::uint8_t>{0x55, 0xAA}));
}

} // namespace
