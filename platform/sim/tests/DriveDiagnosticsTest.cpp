// What a controller keeps of a drive for diagnosis: the ring of logged
// errors, the two copies of the statistics, answers from its cache, and how
// a description gives them.
#include "CissRequest.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

namespace DriveDiagnosticsTesting {

using namespace SimTest;

std::string Machine(const std::string& drives)
{
    return R"({"name": "log", "adapters": [{"id": "ctl", "controller": {"model": "MARROK",
      "serialNumber": "OACLOG000001", "ports": [{"name": "1I"}], "physicalDrives": [)" +
           drives + "]}}]}";
}

const std::string kDrives = R"(
    {"index": 0, "sizeGiB": 100, "errorLog": {"errorsLogged": 66, "entries": [
        {"block": 1000, "time": 50}, {"opcode": 42, "senseKey": 4, "asc": 68, "block": 5000}]}},
    {"index": 1, "sizeGiB": 100, "cachedDiagnostics": true})";

// The block of the log entry in ring slot `slot`.
std::uint64_t SlotBlock(const std::vector<std::uint8_t>& log, std::size_t slot)
{
    return Little(log, 8 + 20 * slot + 8, 4);
}

TEST(DriveDiagnosticsTest, ErrorRingStatisticsCopiesAndCachedAnswers)
{
    MachineScope scope{Machine(kDrives), ""};
    const std::string path = scope.Path("ctl");

    const CissAnswer log = ReadBmic(path, 0xA6, 1536, 0);
    ASSERT_EQ(log.scsiStatus, 0);
    EXPECT_EQ(Little(log.data, 1, 2), 64u); // entries the ring holds
    EXPECT_EQ(Little(log.data, 4, 4), 66u); // errors logged
    EXPECT_EQ(log.data[3], 2); // next slot written
    // Errors 64 and 65 wrote over slots 0 and 1; error 2 in slot 2 is the oldest.
    EXPECT_EQ(SlotBlock(log.data, 0), 1000u + 32 * 8);
    EXPECT_EQ(SlotBlock(log.data, 1), 5000u + 32 * 8);
    EXPECT_EQ(SlotBlock(log.data, 2), 1000u + 8);
    EXPECT_EQ(log.data[8 + 20 + 1], 42); // slot 1's command

    const CissAnswer empty = ReadBmic(path, 0xA6, 1536, 1u << 24);
    EXPECT_EQ(Little(empty.data, 4, 4), 0u);
    EXPECT_EQ(SlotBlock(empty.data, 0), 0u);

    // The copy since the factory counts more than the one since the reset;
    // a third copy does not exist.
    const CissAnswer factory = ReadBmic(path, 0xA0, 512, 0x000200);
    const CissAnswer reset = ReadBmic(path, 0xA0, 512, 0x010200);
    ASSERT_EQ(factory.scsiStatus, 0);
    ASSERT_EQ(reset.scsiStatus, 0);
    EXPECT_NE(factory.data, reset.data);
    EXPECT_EQ(ReadBmic(path, 0xA0, 512, 0x020200).commandStatus, 4);

    // From the cache: the data and a check condition 5/3A/00.
    for (std::uint8_t opcode : {0xA0, 0xA6}) {
        const CissAnswer cached = ReadBmic(path, opcode, opcode == 0xA0 ? 512 : 1536, 1u << 24);
        EXPECT_EQ(cached.scsiStatus, 2);
        EXPECT_EQ(cached.sense[2] & 0x0F, 5);
        EXPECT_EQ(cached.sense[12], 0x3A);
        EXPECT_EQ(cached.sense[13], 0x00);
        EXPECT_EQ(Little(cached.data, opcode == 0xA0 ? 0 : 1, 2) != 0, true) << int(opcode);
    }
}

TEST(DriveDiagnosticsTest, BadLogsAreRefused)
{
    const struct {
        const char* log;
        const char* message;
    } cases[] = {
        {R"({"errorsLogged": 1, "entries": [{}, {}]})", "errorLog.errorsLogged: must lie between 2"},
        {R"({"errorsLogged": 3})", "errorLog.entries: errors logged need at least one entry"},
        {R"({"entries": [{"senseKey": 16}]})", "errorLog.entries[0].senseKey: must lie between 0 and 15"},
        {R"({"entries": [{"colour": 1}]})", "errorLog.entries[0].colour: unknown field"},
    };
    for (const auto& test : cases) {
        Sim::MachineDescription bad;
        std::string error;
        EXPECT_FALSE(Sim::LoadMachineDescription(
            Machine(std::string(R"({"index": 0, "sizeGiB": 100, "errorLog": )") + test.log + "}"), bad, error));
        EXPECT_NE(error.find(test.message), std::string::npos) << "got: " << error;
    }
}

} // namespace DriveDiagnosticsTesting
