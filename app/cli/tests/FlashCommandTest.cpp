// The "flash" command through the executor: which operation each kind of
// target and each parameter choose, what reaches the devices, and that
// every refusal comes before anything is sent.
#include "app/cli/firmware/FileImage.h"
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SRecordImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using CliTest::Turn;

const char kDriveQuestion[] = "Warning: WARNING: Please make sure you understand the risks inherent to\n"
                              "         flashing a physical drive. Attempting to flash a physical drive with\n"
                              "         incorrect parameters may make the drive unusable. Proceed at your own \n"
                              "         risk. Continue? (y/n)";
const char kSepQuestion[] = "Warning: WARNING: Please make sure you understand the risks inherent to\n"
                            "         flashing a SEP. Attempting to flash an active/online SEP with\n"
                            "         incorrect parameters may make the device unusable. Proceed at your own\n"
                            "         risk. Continue? (y/n)";
const char kFlashed[] = "Flashing in progress...\nDone.\n";
const char kCommandFailed[] = "Flashing in progress...\n"
                              "\nError: This command did not complete properly. Please check your configuration \n"
                              "       for possible hardware or configuration problems. Use the \"show\" command \n"
                              "       on devices to show additional details about the configuration.\n\n";

// The drive slot=1 1I:1:1 takes a deferred update, 1I:1:2 is its neighbour,
// slot=2 has a drive behind a port in HBA mode (1I:0:1) and an unassigned
// one behind a mixed port (2I:0:1). slot=3 has four SEPs, one per way of
// taking firmware: SEP 40 keeps its image until an activation or the next
// power-on, SEP 41 takes it in pieces that it activates by itself, SEP 42
// keeps it as SEP 40 does but in pieces of the size its product sets, and
// SEP 43 takes it as S-record text.
class FlashCommand : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/flash_machine.json");
        files_ = state_ + "/files";
        std::filesystem::create_directories(files_);
    }

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = files_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<std::uint8_t> DriveImage(const std::string& model = "OHS1200G")
    {
        return Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, model, "H200"}, 3000);
    }

    // One line after the log was cleared.
    Turn Run(const std::string& line)
    {
        sim_->machine().Log().Clear();
        return Begin(line);
    }

    // The firmware commands the devices received: WRITE BUFFER with its
    // mode ("3B/07"), the controller's collect, flash and deferred-package
    // commands ("D3", "D2", "36", "37").
    std::vector<std::string> FlashCommandsSent()
    {
        std::vector<std::string> sent;
        char text[8];
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            if (r.kind == Sim::RequestKind::Bmic &&
                (r.opcode == 0xD2 || r.opcode == 0xD3 || r.opcode == 0x36 || r.opcode == 0x37)) {
                std::snprintf(text, sizeof text, "%02X", r.opcode);
                sent.push_back(text);
            } else if (r.kind != Sim::RequestKind::Bmic && r.cdb.size() >= 2 && r.cdb[0] == 0x3B) {
                std::snprintf(text, sizeof text, "3B/%02X", r.cdb[1] & 0x1F);
                sent.push_back(text);
            }
        }
        return sent;
    }

    // The WRITE BUFFER parameter-list lengths sent.
    std::vector<std::uint32_t> WriteBufferLengths()
    {
        std::vector<std::uint32_t> lengths;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (r.kind != Sim::RequestKind::Bmic && r.cdb.size() >= 10 && r.cdb[0] == 0x3B)
                lengths.push_back(std::uint32_t(r.cdb[6]) << 16 | r.cdb[7] << 8 | r.cdb[8]);
        return lengths;
    }

    std::string DriveFirmware(std::size_t adapter, std::uint16_t index)
    {
        return sim_->machine().Snapshot().adapters.at(adapter).controller->FindDrive(index)->firmware;
    }

    std::string SepFirmware(std::size_t adapter, std::uint16_t index)
    {
        const auto snapshot = sim_->machine().Snapshot();
        for (const Sim::ControllerSasDevice& device : snapshot.adapters.at(adapter).controller->sasDevices)
            if (device.index == index)
                return device.identity.firmware;
        return "none";
    }

    // The SEP's revision as a new process reads it from the state folder:
    // a kept image runs from that power-on.
    std::string SepRevisionAfterRestart(int index)
    {
        const std::string dump = TreeDump();
        const std::size_t sep = dump.find("ATTR_NAME_DEVICE_NUMBER=\"" + std::to_string(index) + "\" /><Attribute ATTR_NAME_F");
        const std::string field = "ATTR_NAME_FIRMWARE_REVISION=\"";
        const std::size_t at = sep == std::string::npos ? sep : dump.find(field, sep);
        if (at == std::string::npos)
            return "none";
        const std::size_t start = at + field.size();
        return dump.substr(start, dump.find('"', start) - start);
    }

    std::string files_;
};

std::vector<std::uint8_t> SepImage(const char* product, const char* revision)
{
    return Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, product, revision}, 3000);
}

std::vector<std::uint8_t> FirstBytes(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

TEST_F(FlashCommand, ADriveGetsADeferredUpdateThatRunsAtTheNextPowerOn)
{
    const std::string image = WriteFile("drive.bin", DriveImage());
    const Turn asked = Run("ctrl slot=1 pd 1I:1:1 flash file=" + image);
    EXPECT_EQ(asked.output, "");
    EXPECT_EQ(asked.prompt, kDriveQuestion);
    const Turn flashed = Continue("y");
    EXPECT_EQ(flashed.output, kFlashed);
    EXPECT_EQ(flashed.result, 0);
    EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"36", "37"}));
    EXPECT_EQ(DriveFirmware(0, 0), "H104");
    // A new process powers the machine on again.
    EXPECT_EQ(CountInDump("1", "\"H200"), 1);
}

TEST_F(FlashCommand, ImmediateAndModeChooseTheDownload)
{
    const std::string image = WriteFile("drive.bin", DriveImage());
    const struct {
        const char* parameters;
        std::vector<std::string> sent;
    } cases[] = {
        {"immediate=enable", {"3B/07"}},
        {"mode=e+f", {"3B/0E", "3B/0F"}},
        {"immediate=enable mode=5", {"3B/05"}},
    };
    for (const auto& c : cases) {
        const Turn turn = Run("ctrl slot=1 pd 1I:1:2 flash forced file=" + image + " " + c.parameters);
        EXPECT_EQ(turn.output, kFlashed) << c.parameters;
        EXPECT_EQ(FlashCommandsSent(), c.sent) << c.parameters;
    }
    EXPECT_EQ(DriveFirmware(0, 1), "H200");

    // The transfer size travels as typed: the image goes in pieces of it.
    Run("ctrl slot=1 pd 1I:1:2 flash forced immediate=enable transfersize=1024 file=" + image);
    EXPECT_EQ(WriteBufferLengths(), (std::vector<std::uint32_t>{1024, 1024, 1016}));
}

TEST_F(FlashCommand, QueriesListTheOptionsAndFailTheCommand)
{
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl slot=1 pd 1I:1:1 flash immediate=?", "Available options are:\n   disable\n   enable\n"},
        {"ctrl slot=1 pd 1I:1:1 flash immediate=? mode=e+f", "Available options are:\n   enable\n"},
        {"ctrl slot=2 pd 1I:0:1 flash immediate=?", "Available options are:\n   enable\n"},
        {"ctrl slot=2 pd 2I:0:1 flash immediate=?", "Available options are:\n   enable\n"},
        {"ctrl slot=1 pd 1I:1:1 flash immediate=now",
         "\nError: Invalid parameters. immediate \n\nAvailable options are:\n   disable\n   enable\n"},
        {"ctrl slot=1 pd 1I:1:1 flash mode=?", "Available options are:\n   5\n   7\n   E\n   E+F\n"},
        {"ctrl slot=3 sep 40 flash mode=6",
         "\nError: Invalid parameters. mode \n\nAvailable options are:\n   5\n   7\n   E\n   E+F\n"},
        {"ctrl slot=3 sep 40 flash immediate=?", "Available options are:\n   disable\n   enable\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
}

TEST_F(FlashCommand, EveryRefusalComesBeforeAnythingIsSent)
{
    const std::string image = WriteFile("drive.bin", DriveImage());
    const std::string empty = WriteFile("empty.bin", {});
    const std::string fifo = files_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = WriteFile("huge.bin", {});
    std::filesystem::resize_file(huge, std::uintmax_t(VWDCML_PRIVATE::StorageCLI::FileImage::kMaxLength) + 1);
    // The first piece lies last, 16 filler bytes before the end: 17 more
    // bytes reach one byte past the end of the file.
    std::vector<std::uint8_t> badTable = Sim::MakeSegmentedFirmwareFile(DriveImage(), 2);
    const std::uint32_t firstLength = badTable[76 + 8] | badTable[76 + 9] << 8;
    badTable[76 + 8] = static_cast<std::uint8_t>(firstLength + 17);
    badTable[76 + 9] = static_cast<std::uint8_t>((firstLength + 17) >> 8);
    const std::string badTablePath = WriteFile("table.bin", badTable);
    const std::string pd = "ctrl slot=1 pd 1I:1:2 flash forced immediate=enable file=";
    const struct {
        std::string line;
        std::string output;
    } cases[] = {
        {"ctrl slot=1 ld 1 flash file=" + image,
         "\nError: Invalid target syntax. Flashing is only supported for controllers,\n"
         "       physical drives, or SEPs.\n\n"},
        {"ctrl slot=2 pd 1I:0:1 flash file=" + image,
         "\nError: Invalid parameters. Deferred flashing is not available for 4KN drives,\n"
         "       drives in HBA mode, or drives in pending HBA mode. Please specify\n"
         "       immediate='enable' and retry.\n\n"},
        {"ctrl slot=1 pd 1I:1:1 flash immediate=disable mode=e+f file=" + image,
         "\nError: Invalid parameters. mode E+F not valid for deferred flashing\n\n"},
        {"ctrl slot=1 pd 1I:1:1 flash mode=5 transfersize=4096 file=" + image,
         "\nError: Invalid parameters. transfersize should not be specified with mode 5\n\n"},
        {pd + image + " transfersize=0512", "\nError: Invalid parameters. transfersize invalid\n\n"},
        {pd + image + " transfersize=0", "\nError: Invalid parameters. transfersize invalid\n\n"},
        {"ctrl slot=3 sep 40 flash forced mode=7 transfersize=0 file=" + image,
         "\nError: Invalid parameters. transfersize invalid\n\n"},
        {pd + image + " transfersize=+512", "\nError: Invalid parameters. transfersize invalid\n\n"},
        {pd + image + " transfersize=-1", "\nError: Invalid parameters. transfersize invalid\n\n"},
        {pd + image + " transfersize=4294967296", "\nError: Invalid parameters. transfersize invalid\n\n"},
        {"ctrl slot=3 sep 40 flash mode=7 immediate=enable file=" + image,
         "\nError: Invalid parameters. immediate= should not be specified with mode=\n\n"},
        {"ctrl slot=3 flash mode=7 file=" + image, "\nCommand Line Entered: \n   controller slot=3 flash mode=7 file=" +
                                                       image + "\n\nError: \"mode\"  See help for usage.\n\n"},
        {"ctrl slot=3 flash", "\nError: Invalid parameters. file must be specified.\n\n"},
        {pd + files_ + "/missing.bin", "\nError: Invalid parameters.  Regular file does not exist.\n\n"},
        {pd + files_, "\nError: Invalid parameters.  Regular file does not exist.\n\n"},
        {pd + fifo, "\nError: Invalid parameters. file cannot be opened.\n\n"},
        {pd + empty, "\nError: Invalid parameters. file is empty.\n\n"},
        {pd + huge,
         "\nError: Invalid parameters. file is larger than any firmware image (1073725440\n       bytes).\n\n"},
        {pd + badTablePath, "\nError: Invalid parameters. The file's segment table lists bytes beyond its end.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
        EXPECT_TRUE(FlashCommandsSent().empty()) << c.line;
    }
    EXPECT_EQ(DriveFirmware(0, 1), "H104");
}

TEST_F(FlashCommand, ASegmentedFileArrivesAsItsJoinedImage)
{
    const std::string file = WriteFile("segmented.bin", Sim::MakeSegmentedFirmwareFile(DriveImage(), 3));
    const Turn turn = Run("ctrl slot=1 pd 1I:1:2 flash forced immediate=enable file=" + file);
    EXPECT_EQ(turn.output, kFlashed);
    // The drive takes only an intact image of its own.
    EXPECT_EQ(DriveFirmware(0, 1), "H200");
}

TEST_F(FlashCommand, AWrongImageFailsAndADeclinedFlashLeavesNoArgumentsBehind)
{
    const Turn wrong =
        Run("ctrl slot=1 pd 1I:1:2 flash forced immediate=enable file=" + WriteFile("other.bin", DriveImage("OTHER")));
    EXPECT_EQ(wrong.output, std::string(kCommandFailed) + "Reason: The drive still runs revision H104.\n");
    EXPECT_EQ(wrong.result, 3);
    EXPECT_EQ(DriveFirmware(0, 1), "H104");

    const std::string image = WriteFile("drive.bin", DriveImage());
    EXPECT_EQ(Run("ctrl slot=1 pd 1I:1:2 flash immediate=enable transfersize=512 file=" + image).prompt,
              kDriveQuestion);
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_TRUE(FlashCommandsSent().empty());
    // The declined transfer size is gone: the next flash sends its own.
    Run("ctrl slot=1 pd 1I:1:2 flash forced immediate=enable file=" + image);
    const std::vector<std::uint32_t> lengths = WriteBufferLengths();
    ASSERT_FALSE(lengths.empty());
    EXPECT_NE(lengths.front(), 512u);
}

TEST_F(FlashCommand, ASepTakesItsFirmwareOrAnSesDownload)
{
    const std::string image = WriteFile(
        "sep.bin", Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, "SXB24 ENCL G3", "3.40"}, 3000));
    // Without immediate the processor keeps the image for its next start.
    const Turn asked = Run("ctrl slot=3 sep 40 flash file=" + image);
    EXPECT_EQ(asked.prompt, kSepQuestion);
    EXPECT_EQ(Continue("y").output, kFlashed);
    EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"3B/0E"}));

    // immediate=enable resets it onto the new image.
    EXPECT_EQ(Run("ctrl slot=3 sep 40 flash forced immediate=enable file=" + image).output, kFlashed);
    EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"3B/0E", "3B/0F"}));

    EXPECT_EQ(Run("ctrl slot=3 sep 40 flash forced mode=7 file=" + image).output, kFlashed);
    EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"3B/07"}));
}

TEST_F(FlashCommand, AControllerIsFlashedWithoutAQuestion)
{
    const std::string image =
        WriteFile("controller.bin", Sim::MakeFirmwareImage({Sim::FirmwareTarget::Controller, "MARROK", "2.70"}, 3000));
    const Turn turn = Run("ctrl slot=3 flash file=" + image);
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output, kFlashed);
    EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"D3", "D2"}));
}

TEST_F(FlashCommand, ASepThatKeepsItsRevisionFailsTheFlash)
{
    // Every piece of an image cut short is answered GOOD; the revision shows
    // the processor never switched to it.
    const std::vector<std::uint8_t> whole =
        Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, "SXB8 ENCL", "1.08"}, 3000);
    const std::string cut = WriteFile("cut.bin", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 600));
    for (const char* immediate : {"", " immediate=enable"}) {
        const Turn turn = Run("ctrl slot=3 sep 41 flash forced file=" + cut + immediate);
        EXPECT_EQ(turn.output, "Flashing in progress...\n\nError: The device did not activate the new firmware. It "
                               "still runs revision\n       1.06.\n\n")
            << immediate;
        EXPECT_EQ(turn.result, 3) << immediate;
        EXPECT_EQ(FlashCommandsSent(), (std::vector<std::string>{"3B/07"})) << immediate;
    }
    EXPECT_EQ(SepFirmware(2, 41), "1.06");

    const Turn flashed = Run("ctrl slot=3 sep 41 flash forced file=" + WriteFile("sep.bin", whole));
    EXPECT_EQ(flashed.output, kFlashed);
    EXPECT_EQ(flashed.result, 0);
    EXPECT_EQ(SepFirmware(2, 41), "1.08");
}

TEST_F(FlashCommand, ATargetOfSeveralDevicesIsRefusedBeforeAnythingIsSent)
{
    const std::string image = WriteFile("drive.bin", DriveImage());
    const std::string refusal = "\nError: Invalid target syntax. The flash command works on one device at a time: \n"
                                "       name a single controller, physical drive or SEP.\n\n";
    for (const std::string targets : {"slot=1 pd all", "slot=1 pd 1I:1:1,1I:1:2", "slot=1 pd 1I:1:1-1I:1:2",
                                      "slot=3 sep all", "all"}) {
        const Turn turn = Run("ctrl " + targets + " flash immediate=enable forced file=" + image);
        EXPECT_EQ(turn.output, refusal) << targets;
        EXPECT_EQ(turn.result, 3) << targets;
        EXPECT_TRUE(FlashCommandsSent().empty()) << targets;
    }
    EXPECT_EQ(DriveFirmware(0, 0), "H104");
    EXPECT_EQ(DriveFirmware(0, 1), "H104");
}

// Every piece of a cut image is answered GOOD; whichever way the SEP takes
// its firmware, the flash reads what the SEP made of it and fails, and the
// SEP runs its old revision after the next power-on.
TEST_F(FlashCommand, EverySepPathFailsACutImageAndTheSepKeepsItsRevision)
{
    const std::string g3 = WriteFile("g3.bin", FirstBytes(SepImage("SXB24 ENCL G3", "3.40"), 600));
    const std::string sxb8 = WriteFile("sxb8.bin", FirstBytes(SepImage("SXB8 ENCL", "1.08"), 600));
    const std::string sxb16 = WriteFile("sxb16.bin", FirstBytes(SepImage("SXB16 ENCL", "1.50"), 600));
    // The text cut after a whole record: every record sent holds.
    const std::vector<std::uint8_t> text = Sim::EncodeSRecords(SepImage("SXB36 ENCL", "1.40"));
    const auto lineEnd = std::find(text.begin() + static_cast<std::ptrdiff_t>(text.size() / 2), text.end(), '\n');
    const std::string sxb36 = WriteFile("sxb36.bin", FirstBytes(text, static_cast<std::size_t>(lineEnd - text.begin()) + 1));
    const struct {
        std::string line;
        int sep;
        std::string revision;
    } cases[] = {
        {"sep 40 flash forced file=" + g3, 40, "3.20"},
        {"sep 40 flash forced immediate=enable file=" + g3, 40, "3.20"},
        {"sep 40 flash forced mode=5 file=" + g3, 40, "3.20"},
        {"sep 40 flash forced mode=7 file=" + g3, 40, "3.20"},
        {"sep 40 flash forced mode=e file=" + g3, 40, "3.20"},
        {"sep 40 flash forced mode=e+f file=" + g3, 40, "3.20"},
        {"sep 41 flash forced file=" + sxb8, 41, "1.06"},
        {"sep 42 flash forced file=" + sxb16, 42, "1.40"},
        {"sep 43 flash forced file=" + sxb36, 43, "1.30"},
        {"sep 43 flash forced immediate=enable file=" + sxb36, 43, "1.30"},
    };
    for (const auto& c : cases) {
        const Turn turn = Run("ctrl slot=3 " + c.line);
        EXPECT_EQ(turn.result, 3) << c.line << "\n" << turn.output;
        EXPECT_NE(turn.output.find("\nError: "), std::string::npos) << c.line << "\n" << turn.output;
        EXPECT_EQ(turn.output.find("Done."), std::string::npos) << c.line << "\n" << turn.output;
        EXPECT_FALSE(FlashCommandsSent().empty()) << c.line;
        EXPECT_EQ(SepRevisionAfterRestart(c.sep), c.revision) << c.line;
    }

    // The SEP says why: it still waits for the rest of the image.
    EXPECT_EQ(Run("ctrl slot=3 sep 42 flash forced file=" + sxb16).output,
              std::string(kCommandFailed) +
                  "Reason: The SEP received only part of the image and still waits for its data\n"
                  "        from byte 600 on; it keeps its current firmware. The image file may be \n"
                  "        cut short.\n");
}

TEST_F(FlashCommand, AWholeImageStillRunsAfterTheNextPowerOn)
{
    const struct {
        std::string line;
        int sep;
        std::string revision;
    } cases[] = {
        {"sep 40 flash forced file=" + WriteFile("g3.bin", SepImage("SXB24 ENCL G3", "3.40")), 40, "3.40"},
        {"sep 42 flash forced file=" + WriteFile("sxb16.bin", SepImage("SXB16 ENCL", "1.50")), 42, "1.50"},
        {"sep 43 flash forced file=" + WriteFile("sxb36.bin", Sim::EncodeSRecords(SepImage("SXB36 ENCL", "1.40"))),
         43, "1.40"},
    };
    for (const auto& c : cases) {
        const Turn turn = Run("ctrl slot=3 " + c.line);
        EXPECT_EQ(turn.output, kFlashed) << c.line;
        EXPECT_EQ(turn.result, 0) << c.line;
        EXPECT_EQ(SepRevisionAfterRestart(c.sep), c.revision) << c.line;
    }
}

// A file with bytes after its image, sent in pieces that divide the image:
// the device takes the image from the pieces before the first byte after it
// and refuses the rest. The answer says what the device runs, and that is
// what it runs after the next power-on.
TEST_F(FlashCommand, BytesAfterTheImageAreReportedAsTheDeviceTookThem)
{
    std::vector<std::uint8_t> drive = DriveImage();
    drive.push_back(0);
    std::vector<std::uint8_t> sep = SepImage("SXB24 ENCL G3", "3.40");
    sep.push_back(0);
    const std::string drivePath = WriteFile("drive-padded.bin", drive);
    const std::string sepPath = WriteFile("sep-padded.bin", sep);
    // Images of one 4096-byte piece for the ways a SEP takes its firmware
    // without a mode: kept until its next start (40), by itself (41), kept in
    // pieces its product sets (42).
    const Sim::FirmwareTarget processor = Sim::FirmwareTarget::EnclosureProcessor;
    std::vector<std::uint8_t> sxb8 = Sim::MakeFirmwareImage({processor, "SXB8 ENCL", "1.08"}, 4032);
    sxb8.push_back(0);
    std::vector<std::uint8_t> sxb16 = Sim::MakeFirmwareImage({processor, "SXB16 ENCL", "1.50"}, 4032);
    sxb16.push_back(0);
    const std::string sxb8Path = WriteFile("sxb8-padded.bin", sxb8);
    const std::string sxb16Path = WriteFile("sxb16-padded.bin", sxb16);
    std::vector<std::uint8_t> g3 = Sim::MakeFirmwareImage({processor, "SXB24 ENCL G3", "3.40"}, 4032);
    g3.push_back(0);
    const std::string g3Path = WriteFile("g3-padded.bin", g3);
    const std::string sepDiscarded = "Reason: The SEP discarded the image: its pieces did not arrive as the SEP\n"
                                     "        expects them. The SEP still runs revision 3.20.\n";
    const struct {
        std::string line;
        std::string reason;
        std::string revisionAfterRestart;
    } cases[] = {
        // A failed deferred download drops the image it kept: nothing new
        // runs later either.
        {"slot=1 pd 1I:1:2 flash forced mode=e+f transfersize=1532 file=" + drivePath,
         "Reason: The drive still runs revision H104.\n", "H104"},
        {"slot=1 pd 1I:1:2 flash forced immediate=enable transfersize=1532 file=" + drivePath,
         "Reason: The drive took the image and runs revision H200; the 1 byte after it\n        was not taken.\n",
         "H200"},
        {"slot=3 sep 40 flash forced mode=e transfersize=1532 file=" + sepPath, sepDiscarded, "3.20"},
        {"slot=3 sep 40 flash forced mode=e+f transfersize=1532 file=" + sepPath, sepDiscarded, "3.20"},
        {"slot=3 sep 40 flash forced file=" + g3Path, sepDiscarded, "3.20"},
        // The SEP restarts onto the image and is asked again once it is back.
        {"slot=3 sep 40 flash forced mode=7 transfersize=1532 file=" + sepPath,
         "Reason: The SEP took the image and runs revision 3.40; the 1 byte after it was \n        not taken.\n",
         "3.40"},
        {"slot=3 sep 41 flash forced file=" + sxb8Path,
         "Reason: The SEP took the image and runs revision 1.08; the 1 byte after it was \n        not taken.\n",
         "1.08"},
        {"slot=3 sep 42 flash forced file=" + sxb16Path,
         "Reason: The SEP discarded the image: its pieces did not arrive as the SEP\n"
         "        expects them. The SEP still runs revision 1.40.\n",
         "1.40"},
    };
    for (const auto& c : cases) {
        const Turn turn = Run("ctrl " + c.line);
        EXPECT_EQ(turn.output, std::string(kCommandFailed) + c.reason) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
        if (const std::size_t sep = c.line.find("sep "); sep != std::string::npos)
            EXPECT_EQ(SepRevisionAfterRestart(std::stoi(c.line.substr(sep + 4))), c.revisionAfterRestart) << c.line;
        else  // the drive's neighbours run H104 whatever happens
            EXPECT_EQ(CountInDump("1", "\"H200"), c.revisionAfterRestart == "H200" ? 1 : 0) << c.line;
    }
}

} // namespace
