// The description's performance monitoring, debug logs, drive workload and
// enclosure-processor records: checked when read, and written back so that
// they read to the same state.
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Builds one-controller machine descriptions as JSON text and checks how the loader and the writer
// treat four sections of them. The helper puts each section where it belongs: the workload on
// drive 0, the records on the enclosure processor at index 20, and monitoring and logs on the
// controller itself. One test loads four accepted samples and expects the writer to give back
// equal JSON. The other swaps one sample at a time for a bad one and expects the load to fail with
// a message naming the place.
std::string MachineWith(const nlohmann::json& monitoring, const nlohmann::json& logs, const nlohmann::json& workload,
                        const nlohmann::json& records)
{
    nlohmann::json controller = {{"model", "MARROK"},
                                 {"ports", {{{"name", "1I"}}}},
                                 {"physicalDrives", {{{"index", 0}, {"sizeGiB", 100}, {"workload", workload}}}},
                                 {"seps", {{{"index", 20}, {"productId", "SXB24 ENCL G1"}, {"records", records}}}},
                                 {"performanceMonitoring", monitoring},
                                 {"debugLogs", logs}};
    return nlohmann::json{{"name", "statistics"}, {"adapters", {{{"controller", controller}}}}}.dump();
}

// Version 105 loads here, while the refusal test below uses 99 as a version that does not.
const nlohmann::json kMonitoring = {
    {"running", false}, {"monitoredSeconds", 5}, {"version", 105}, {"offsetsBeyondAnswer", true}};
const nlohmann::json kLogs = {{"currentState", 16385}, {"crashDump", 0}, {"shimLog", 7}};
// The comparison covers the whole object, so a writer that left out zero or false values, such as
// ratedTbPerYear or pageListed, would fail the test.
const nlohmann::json kWorkload = {{"ratedTbPerYear", 0}, {"utilizationHundredths", 1234}, {"blocksRead", 5},
                                  {"blocksWritten", 6},  {"pageListed", false},           {"ataLog", "04"}};
// The spaces around P1 must survive the round trip, as trimmed text would not compare equal. The
// failure code is twelve hex digits, that is six bytes.
const nlohmann::json kRecords = {{"asicDescriptorId", 16},
                                 {"asicRevision", 2},
                                 {"ioModule",
                                  {{"serialNumber", "S1"},
                                   {"partNumber", " P1 "},
                                   {"systemSku", "K1"},
                                   {"sparePartNumber", "R1"},
                                   {"boardSerialNumber", "B1"},
                                   {"log",
                                    {{"service", 1},
                                     {"post", 2},
                                     {"runtime", 3},
                                     {"failureCode", "0102030405AB"},
                                     {"description", "D"},
                                     {"length", 12}}}}}};

TEST(StatisticsDescription, WrittenBackAsRead)
{
    Sim::MachineDescription machine;
    std::string error;
    // A fatal assertion, because the next step takes the first adapter and dereferences its
    // controller.
    ASSERT_TRUE(Sim::LoadMachineDescription(MachineWith(kMonitoring, kLogs, kWorkload, kRecords), machine, error))
        << error;
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    EXPECT_EQ(written.at("performanceMonitoring"), kMonitoring);
    EXPECT_EQ(written.at("debugLogs"), kLogs);
    EXPECT_EQ(written.at("physicalDrives").at(0).at("workload"), kWorkload);
    EXPECT_EQ(written.at("seps").at(0).at("records"), kRecords);
}

TEST(StatisticsDescription, RefusesWhatNoDeviceReports)
{
    Sim::MachineDescription machine;
    std::string error;
    // Each case replaces one argument and keeps the samples that load in the test above, so the
    // refusal can only come from the replaced section. The backplane serial number has 17
    // characters, and its message names the record, not the field.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {MachineWith({{"version", 99}}, kLogs, kWorkload, kRecords), "performanceMonitoring.version"},
        {MachineWith(kMonitoring, {{"crash", 1}}, kWorkload, kRecords), "debugLogs.crash: unknown field"},
        {MachineWith(kMonitoring, kLogs, {{"ataLog", "05"}}, kRecords), "workload.ataLog: expected"},
        {MachineWith(kMonitoring, kLogs, kWorkload, {{"ioModule", {{"log", {{"failureCode", "12"}}}}}}),
         "records.ioModule.log.failureCode: expected"},
        {MachineWith(kMonitoring, kLogs, kWorkload, {{"backplane", {{"serialNumber", "ABCDEFGHIJKLMNOPQ"}}}}),
         "records.backplane: the memory's texts"},
    };
    for (const auto& [description, message] : cases) {
        EXPECT_FALSE(Sim::LoadMachineDescription(description, machine, error)) << message;
        // The error string is shared by all cases, but their messages differ, so text left over
        // from an earlier case cannot satisfy this check.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
