// The simulated answers read by independent decoders (sg3-utils, installed by
// scripts/install-deps.sh) from a file of hexadecimal bytes, besides the byte
// checks of the other tests: what a widely used tool makes of an answer is
// what real software will.
#include "DeviceRequests.h"
#include "SataDriveUnit.h"

#include "platform/sim/AtaDrive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace SimTest;

// The output of `tool <file option>=<file of the bytes> arguments`, both
// streams (sg_decode_sense takes the file as --file, the others as --inhex).
std::string Decode(const std::string& tool, const std::vector<std::uint8_t>& bytes, const std::string& arguments)
{
    const std::string fileOption = tool == "sg_decode_sense" ? " --file=" : " --inhex=";
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vw-decoded-" + std::to_string(::getpid()) + ".hex");
    {
        // The stream lives in its own block, so it is flushed and closed before the tool opens the
        // file. Otherwise the tool could read only part of the bytes.
        std::ofstream out(file);
        char hex[4];
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
            // Sixteen bytes to a line: i = 15, 31 and so on end a line, the others are followed by
            // a blank.
            out << hex << ((i % 16 == 15) ? "\n" : " ");
        }
    }
    // The error stream is merged into the output, so a tool's complaint reaches the tests, which
    // search for it or print it on failure.
    const std::string command = tool + fileOption + file.string() + " " + arguments + " 2>&1";
    std::string output;
    // If the pipe cannot be opened the output stays empty, and an expectation that looks for a
    // text then fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        // fgets takes at most 511 characters at a time. A longer line comes in pieces that are
        // joined again here.
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
            output += chunk.data();
        }
        ::pclose(pipe);
    }
    // Only now may the file go, because pclose has waited for the tool to finish reading it.
    std::filesystem::remove(file);
    return output;
}

// What `hdparm --Istdin` makes of identify data given as hexadecimal words.
std::string DecodeIdentify(const std::vector<std::uint8_t>& identify)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vw-identify-" + std::to_string(::getpid()) + ".hex");
    {
        std::ofstream out(file);
        char word[8];
        // Two bytes a step. The bound i + 1 leaves out an odd last byte instead of reading past
        // the end.
        for (std::size_t i = 0; i + 1 < identify.size(); i += 2) {
            // Identify words are stored low byte first, while hdparm wants them as numbers: bytes
            // 5A 04 are written as 045a.
            std::snprintf(word, sizeof word, "%04x", identify[i] | (identify[i + 1] << 8));
            // i is even, so a remainder of 14 marks the eighth word and ends the line.
            out << word << ((i % 16 == 14) ? "\n" : " ");
        }
    }
    std::string output;
    if (FILE* pipe = ::popen(("hdparm --Istdin < " + file.string() + " 2>&1").c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
            output += chunk.data();
        }
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    return output;
}

// Asks the shell whether it can find the program, with all output discarded. Only the exit status
// counts, and 0 means found.
bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// Gives the tests one SATA and one SAS disk of the default machine, looked up by serial number,
// after making sure that the decoders can be run.
class DecodedAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool fails the test rather than skipping it, and a fatal failure in SetUp
        // keeps the test body from running.
        for (const char* tool : {"sg_vpd", "sg_decode_sense", "hdparm"}) {
            ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: scripts/install-deps.sh installs sg3-utils and hdparm";
        }
    }

    MachineScope scope{DefaultDescription(), ""};
    std::string sataSsd = DiskPath(scope.machine(), "OSA7C4D0001");
    std::string sasHdd = DiskPath(scope.machine(), "OHD2B7E0002");
};

TEST_F(DecodedAnswersTest, AtaInformationPageCarriesTheAtaSignature)
{
    // INQUIRY for vital product data page 89h. The allocation length 0x023C is 572, the size of
    // the buffer and of the whole page.
    const ScsiAnswer page = SendScsi(sataSsd, {0x12, 0x01, 0x89, 0x02, 0x3C, 0x00}, kIn, Zeros(572));
    ASSERT_EQ(page.scsiStatus, 0);
    // Register FIS: LBA low (byte 40) and count (byte 48) 1, LBA mid and high 0.
    EXPECT_EQ(page.data[40], 0x01);
    EXPECT_EQ(page.data[41], 0x00);
    EXPECT_EQ(page.data[48], 0x01);
    const std::string decoded = Decode("sg_vpd", page.data, "--page=ai");
    EXPECT_NE(decoded.find("ATA information"), std::string::npos) << decoded;
    // Leaving out the first letter catches both "Error" and "error" in what the tool prints.
    EXPECT_EQ(decoded.find("rror"), std::string::npos) << decoded;
}

// Refusals are judged by the text the decoder makes of the sense data, so key and additional code
// must both be right for it to name them.
TEST_F(DecodedAnswersTest, SubpagesTheDrivesDoNotKeepAreRefused)
{
    // One request for a subpage that must be refused. The rows use MODE SENSE(10), 0x5A, and LOG
    // SENSE, 0x4D, with the subpage in byte 3 and an allocation length of 0x0100, or 256 bytes.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> cdb;
    };
    const Case cases[] = {
        {"control mode subpage 01h", {0x5A, 0x08, 0x0A, 0x01, 0, 0, 0, 0x01, 0x00, 0}},
        {"supported log pages and subpages", {0x4D, 0, 0x00, 0xFF, 0, 0, 0, 0x01, 0x00, 0}},
        {"temperature subpage 01h", {0x4D, 0, 0x0D, 0x01, 0, 0, 0, 0x01, 0x00, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScsiAnswer answer = SendScsi(sasHdd, c.cdb, kIn, Zeros(256));
        // Without a check condition there would be no sense data worth decoding, so the case stops
        // here.
        ASSERT_EQ(answer.scsiStatus, 2);
        const std::string decoded = Decode("sg_decode_sense", answer.sense, "");
        EXPECT_NE(decoded.find("Illegal Request"), std::string::npos) << decoded;
        EXPECT_NE(decoded.find("Invalid field in cdb"), std::string::npos) << decoded;
    }
    // All pages with all their subpages is still answered.
    EXPECT_EQ(SendScsi(sasHdd, {0x5A, 0x08, 0x3F, 0xFF, 0, 0, 0, 0x01, 0x00, 0}, kIn, Zeros(256)).scsiStatus, 0);
}

TEST_F(DecodedAnswersTest, TheControllerItselfTakesRequestSense)
{
    const std::vector<std::uint8_t> cdb = {0x03, 0, 0, 0, 18, 0};
    // REQUEST SENSE returns sense data as its ordinary data. The command itself succeeds, and
    // answer.data is decoded instead of the sense buffer.
    const CissAnswer answer = SendCiss(scope.Path("slot1"), kControllerLun, cdb.data(), cdb.size(), kIn, Zeros(18));
    ASSERT_EQ(answer.scsiStatus, 0);
    EXPECT_EQ(answer.commandStatus, 0);
    const std::string decoded = Decode("sg_decode_sense", answer.data, "");
    EXPECT_NE(decoded.find("No Sense"), std::string::npos) << decoded;
}

TEST_F(DecodedAnswersTest, AtaIdentifyClaimsOnlyWhatTheDriveDoes)
{
    const SataDriveUnit sata(scope.machine().Snapshot());
    ASSERT_TRUE(sata.Found());
    // The identify data is built straight from the drive in the snapshot, with no pass-through
    // between, so a wrong claim comes from the data itself.
    const std::string decoded = DecodeIdentify(Sim::AtaIdentifyData(sata.Drive()));
    // The transfer modes words 49 and 53 announce are listed.
    EXPECT_NE(decoded.find("*udma6"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("mdma0 mdma1 mdma2"), std::string::npos) << decoded;
    // 6.0 Gb/s with the SATA revision that brings it.
    EXPECT_NE(decoded.find("Gen3 signaling speed (6.0Gb/s)"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("SATA Rev 3.0"), std::string::npos) << decoded;
    // Nothing claimed that the drive refuses.
    EXPECT_EQ(decoded.find("Phy event counters"), std::string::npos) << decoded;
    EXPECT_EQ(decoded.find("SMART error logging"), std::string::npos) << decoded;
    EXPECT_EQ(decoded.find("SMART self-test"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("Advanced power management level: 254"), std::string::npos) << decoded;
}

TEST_F(DecodedAnswersTest, DeviceStatisticsPagesCarryTheirNumberInByteTwo)
{
    SataDriveUnit sata(scope.machine().Snapshot());
    ASSERT_TRUE(sata.Found());
    for (std::uint16_t page : {1, 7}) {
        Sim::AtaRegisters in;
        in.command = 0x2F;
        in.count = 1;
        // READ LOG EXT takes the log address from the low LBA byte and the page from the next one.
        // Log 04h with page 7 gives 0x0704.
        in.lba = 0x04 | (std::uint64_t(page) << 8);
        const Sim::AtaOutcome out = sata.Answer(in);
        // Fatal because the bytes below are indexed without a further check, and a refused command
        // may bring no data.
        ASSERT_EQ(out.data.size(), 512u) << page;
        EXPECT_EQ(out.data[0], 1) << page; // revision
        EXPECT_EQ(out.data[2], page) << page; // page number
        EXPECT_EQ(out.data[6], 0) << page;
    }
}

} // namespace
