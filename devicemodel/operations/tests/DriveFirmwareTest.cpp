// Firmware downloads to drives and tapes, and the flash of drive carriers
// and backplane PICs, against the simulated drive-firmware machine.
#include "devicemodel/operations/flash/WriteFlashBackplanePIC.h"
#include "devicemodel/operations/flash/WriteFlashDriveOrrinCarrier.h"
#include "devicemodel/operations/flash/WriteFlashPhysicalDrive.h"
#include "devicemodel/operations/flash/WriteFlashTapeDrive.h"
#include "devicemodel/operations/tests/DriveFirmwareMachine.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "platform/sim/BackplaneFlashCommands.h"

namespace Operations::Test {
namespace {

using Sim::FirmwareTarget;

constexpr const char* kWriteBufferModeArgument = "ATTR_NAME_SCSI_WRITE_BUFFER_MODE";
constexpr const char* kDownloadSubcommandArgument = "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND";

std::uint32_t WriteBufferOffset(const std::vector<std::uint8_t>& cdb)
{
    return static_cast<std::uint32_t>(cdb[3] << 16 | cdb[4] << 8 | cdb[5]);
}

std::uint32_t WriteBufferLength(const std::vector<std::uint8_t>& cdb)
{
    return static_cast<std::uint32_t>(cdb[6] << 16 | cdb[7] << 8 | cdb[8]);
}

class DriveFirmware : public DriveFirmwareMachine {
protected:
    Core::DevicePtr PicBackplane()
    {
        return Find(Controller("1"), "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "ATTR_NAME_BACKPLANE_PIC_PRESENT",
                    "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE");
    }
};

TEST_F(DriveFirmware, ModeSevenSendsOffsetPiecesAndRunsTheNewRevision)
{
    const auto result = RunHeld(Drive("1", 0), new WriteFlashPhysicalDrive,
                                Image(FirmwareTarget::Drive, "OHS1200G", "H200", 100000));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_FALSE(result.GetValueFor("ATTR_NAME_UNIQUE_ID").empty());
    const auto cdbs = Cdbs(0x3B);
    ASSERT_EQ(cdbs.size(), 4u);
    const std::uint32_t offsets[] = {0, 32768, 65536, 98304};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cdbs[i][1], 0x07);
        EXPECT_EQ(WriteBufferOffset(cdbs[i]), offsets[i]);
        EXPECT_EQ(WriteBufferLength(cdbs[i]), i < 3 ? 32768u : 1696u);
    }
    EXPECT_EQ(SimDrive(0, 0).firmware, "H200");
}

TEST_F(DriveFirmware, DeferredModesActivateOnlyWhenAskedOrAtPowerOn)
{
    const auto image = Image(FirmwareTarget::Drive, "OHS1200G", "H300", 40000);
    ASSERT_TRUE(RunHeld(Drive("1", 0), new WriteFlashPhysicalDrive, image, {{kWriteBufferModeArgument, "239"}}).IsSuccess());
    const auto combined = Cdbs(0x3B);
    ASSERT_EQ(combined.size(), 3u);
    EXPECT_EQ(combined[0][1], 0x0E);
    EXPECT_EQ(combined[1][1], 0x0E);
    EXPECT_EQ(combined[2][1], 0x0F);
    EXPECT_EQ(WriteBufferLength(combined[2]), 0u);
    EXPECT_EQ(SimDrive(0, 0).firmware, "H300");

    // Mode 14 leaves the old revision running until the next power-on.
    ASSERT_TRUE(RunHeld(Drive("1", 2), new WriteFlashPhysicalDrive, image, {{kWriteBufferModeArgument, "14"}}).IsSuccess());
    EXPECT_EQ(SimDrive(0, 2).firmware, "H104");
    Reopen();
    EXPECT_EQ(SimDrive(0, 2).firmware, "H300");
    EXPECT_EQ(Drive("1", 2)->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), "H300");
}

TEST_F(DriveFirmware, SataDrivesTakeDownloadMicrocodeBlocks)
{
    const auto image = Image(FirmwareTarget::Drive, "OSA960G", "S400", 131072);
    ASSERT_TRUE(RunHeld(Drive("1", 1), new WriteFlashPhysicalDrive, image, {{kDownloadSubcommandArgument, "7"}}).IsSuccess());
    auto cdbs = Cdbs(0x85);
    ASSERT_EQ(cdbs.size(), 1u);
    EXPECT_EQ(cdbs[0][4], 0x07);  // FEATURES: the subcommand
    EXPECT_EQ(cdbs[0][6], 0x00);  // COUNT: 256 blocks, low byte
    EXPECT_EQ(cdbs[0][8], 0x01);  // LBA (7:0): their high byte
    EXPECT_EQ(cdbs[0][14], 0x92);
    EXPECT_EQ(SimDrive(0, 1).firmware, "S400");

    for (const char* subcommand : {"3", "239"}) {
        sim_->machine().Log().Clear();
        const auto next = Image(FirmwareTarget::Drive, "OSA960G", subcommand[0] == '3' ? "S500" : "S600", 65536);
        const auto result =
            RunHeld(Drive("1", 1), new WriteFlashPhysicalDrive, next, {{kDownloadSubcommandArgument, subcommand}});
        ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS") << " "
                                        << result.GetValueFor("ATTR_NAME_ARGUMENT_NAME");
        cdbs = Cdbs(0x85);
        const bool combined = subcommand[0] == '2';
        ASSERT_EQ(cdbs.size(), combined ? 3u : 2u);
        EXPECT_EQ(cdbs[0][4], combined ? 0x0E : 0x03);
        EXPECT_EQ(cdbs[1][6], 0x40);  // 64 blocks
        EXPECT_EQ(cdbs[1][10], 0x40); // at block 64
        if (combined) {
            EXPECT_EQ(cdbs[2][4], 0x0F);
        }
    }
    EXPECT_EQ(SimDrive(0, 1).firmware, "S600");
}

TEST_F(DriveFirmware, RefusedImagesKeepTheRevision)
{
    // Another model's image completes and is refused as a failed download.
    auto result = RunHeld(Drive("1", 0), new WriteFlashPhysicalDrive,
                          Image(FirmwareTarget::Drive, "OSA960G", "H200", 40000));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(SimDrive(0, 0).firmware, "H104");

    // A refused second piece stops the download before the activation.
    sim_->machine().Log().Clear();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B), Sim::Fault::CheckCondition(5, 0x26, 0).After(1));
    result = RunHeld(Drive("1", 0), new WriteFlashPhysicalDrive,
                     Image(FirmwareTarget::Drive, "OHS1200G", "H200", 100000), {{kWriteBufferModeArgument, "239"}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "38");
    EXPECT_EQ(Cdbs(0x3B).size(), 2u);
    EXPECT_EQ(SimDrive(0, 0).firmware, "H104");
}

TEST_F(DriveFirmware, ArgumentsAreCheckedBeforeAnythingIsSent)
{
    const auto image = Image(FirmwareTarget::Drive, "OHS1200G", "H200", 1000);
    const struct {
        Arguments arguments;
        const char* status;
        const char* argument;
    } cases[] = {
        {{{kWriteBufferModeArgument, "263"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", kWriteBufferModeArgument},
        {{{kWriteBufferModeArgument, "0xEF"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", kWriteBufferModeArgument},
        {{{kWriteBufferModeArgument, "15"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", ""},
        {{{kWriteBufferModeArgument, "6"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", ""},
        {{{"ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE", "0"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        // DOWNLOAD MICROCODE counts whole blocks.
        {{{kDownloadSubcommandArgument, "7"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_SIZE"},
    };
    for (const auto& c : cases) {
        const auto result = RunHeld(Drive("1", 0), new WriteFlashPhysicalDrive, image, c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status) << c.arguments[0].second;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument) << c.arguments[0].second;
    }
    const auto missing = Run<WriteFlashPhysicalDrive>(Drive("1", 0));
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BUFFER_SIZE");
    EXPECT_TRUE(Cdbs(0x3B).empty());
    EXPECT_TRUE(Cdbs(0x85).empty());
}

TEST_F(DriveFirmware, SubcommandOnlyOnSataDrives)
{
    const auto has = [](const Core::DevicePtr& drive) {
        const auto tree = WriteFlashPhysicalDrive().GetCapability(drive);
        Core::CapabilityFinder finder(tree);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", kDownloadSubcommandArgument));
        return static_cast<bool>(finder.FindFirst());
    };
    EXPECT_TRUE(has(Drive("1", 1)));
    EXPECT_FALSE(has(Drive("1", 0)));
}

TEST_F(DriveFirmware, TapeModesAndTheirStatusBlocks)
{
    SysModTest::LogCapture log(Common::LogLevel::Flash);
    const auto image = Image(FirmwareTarget::Tape, "OR-LTO7 SAS", "T400", 70000);
    ASSERT_TRUE(RunHeld(Tape(), new WriteFlashTapeDrive, image, {{kWriteBufferModeArgument, "6"}}).IsSuccess());
    EXPECT_EQ(Cdbs(0x3B).size(), 3u);
    EXPECT_EQ(log.Count("LowLevelStatus...0\n"), 1);
    EXPECT_EQ(sim_->machine().Snapshot().adapters.at(0).controller->tapes.at(0).firmware, "T400");
    // Mode 6 does not save: the old revision is back at power-on.
    Reopen();
    EXPECT_EQ(sim_->machine().Snapshot().adapters.at(0).controller->tapes.at(0).firmware, "T310");

    const auto again = Image(FirmwareTarget::Tape, "OR-LTO7 SAS", "T500", 70000);
    ASSERT_TRUE(RunHeld(Tape(), new WriteFlashTapeDrive, again,
                        {{kWriteBufferModeArgument, "239"}, {"ATTR_NAME_SCSI_WRITE_BUFFER_ID", "3"}})
                    .IsSuccess());
    const auto cdbs = Cdbs(0x3B);
    ASSERT_EQ(cdbs.size(), 4u);
    for (const auto& cdb : cdbs)
        EXPECT_EQ(cdb[2], 0x03);
    EXPECT_EQ(cdbs.back()[1], 0x0F);
    EXPECT_EQ(log.Count("LowLevelStatus"), 3);  // one per command object: the first download, then 0Eh and 0Fh
    EXPECT_EQ(log.Count("Activating firmware SCSI WRITE BUFFER"), 1);
}

TEST(BackplaneFlashParameters, DriveAndBoxGoToTheirBytes)
{
    EXPECT_EQ(WriteFlashDriveOrrinCarrier::CarrierParameter(300), 0x2C010000u);
    EXPECT_EQ(WriteFlashDriveOrrinCarrier::CarrierParameter(5), 0x05010000u);
    EXPECT_EQ(WriteFlashBackplanePIC::PicParameter(3), 0x03020000u);
}

TEST_F(DriveFirmware, CarrierFlashSurvivesAPowerLossByAnotherFlash)
{
    const auto image = Image(FirmwareTarget::Carrier, Sim::kCarrierFirmwareModel, "7", 4000);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x6C), Sim::Fault::PowerLost());
    EXPECT_FALSE(RunHeld(Drive("1", 0), new WriteFlashDriveOrrinCarrier, image).IsSuccess());
    Reopen();
    EXPECT_EQ(SimDrive(0, 0).details.security.carrierApplicationVersion, 0);  // in its bootloader

    ASSERT_TRUE(RunHeld(Drive("1", 0), new WriteFlashDriveOrrinCarrier, image).IsSuccess());
    const auto flash = Bmic(0x6C);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].target32, 0x00010000u);
    EXPECT_EQ(flash[0].transferLength, 4000);
    Reopen();
    EXPECT_EQ(SimDrive(0, 0).details.security.carrierApplicationVersion, 7);

    // Another model's image is refused as a failed flash.
    const auto wrong = RunHeld(Drive("1", 0), new WriteFlashDriveOrrinCarrier,
                               Image(FirmwareTarget::Carrier, "OTHER CARRIER", "8", 4000));
    EXPECT_EQ(wrong.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

TEST_F(DriveFirmware, CarrierFlashIsOfferedOnlyForAnAuthenticatedCarrier)
{
    EXPECT_TRUE(WriteFlashDriveOrrinCarrierFilter().Apply(Drive("1", 0)).IsAvailable());
    const auto answer = WriteFlashDriveOrrinCarrierFilter().Apply(Drive("1", 2));
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK");
}

TEST_F(DriveFirmware, PicFlashLeavesTheBootloaderWithAGoodImage)
{
    const Core::DevicePtr box = PicBackplane();
    ASSERT_TRUE(box);
    EXPECT_TRUE(WriteFlashBackplanePICFilter().Apply(box).IsAvailable());
    const auto image = Image(FirmwareTarget::Pic, "OR-BP-8SFF PIC", "14", 3000);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x6C), Sim::Fault::PowerLost());
    EXPECT_FALSE(RunHeld(box, new WriteFlashBackplanePIC, image).IsSuccess());
    Reopen();
    auto pic = *sim_->machine().Snapshot().adapters.at(0).controller->boxes.at(0).details.pic;
    EXPECT_TRUE(pic.inBootloader);
    EXPECT_EQ(pic.applicationVersion, 0);

    const Core::DevicePtr again = PicBackplane();
    ASSERT_TRUE(RunHeld(again, new WriteFlashBackplanePIC, image).IsSuccess());
    EXPECT_EQ(Bmic(0x6C).at(0).target32, 0x00020000u);  // the first box
    pic = *sim_->machine().Snapshot().adapters.at(0).controller->boxes.at(0).details.pic;
    EXPECT_FALSE(pic.inBootloader);
    EXPECT_EQ(pic.applicationVersion, 14);
}

} // namespace
} // namespace Operations::Test
