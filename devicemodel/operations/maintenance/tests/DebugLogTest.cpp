// The controller debug log read on a simulated controller: chunking, the
// log types, clearing the crash dump, refused arguments and failed chunks.
#include "devicemodel/operations/maintenance/ReadDebugLog.h"
#include "devicemodel/operations/maintenance/tests/StatisticsTree.h"
#include "devicemodel/schema/ArrayController.h"
#include "platform/sim/FaultInjector.h"

#include <string>
#include <tuple>
#include <vector>

namespace MaintenanceTest {

namespace {

constexpr std::pair<const char*, const char*> kCurrentLog{"ATTR_NAME_LOG_TYPE", "ATTR_VALUE_LOG_TYPE_CURRENT_STATE"};
constexpr std::pair<const char*, const char*> kCrashDumpLog{"ATTR_NAME_LOG_TYPE",
                                                            "ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP"};
constexpr std::pair<const char*, const char*> kShimLog{"ATTR_NAME_LOG_TYPE", "ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG"};
constexpr std::pair<const char*, const char*> kClearDump{"ATTR_NAME_CLEAR_CRASH_DUMP_LOG",
                                                         "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE"};
constexpr std::pair<const char*, const char*> kKeepDump{"ATTR_NAME_CLEAR_CRASH_DUMP_LOG",
                                                        "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE"};

std::string Logs(unsigned current, unsigned crashDump, unsigned shim)
{
    return R"(, "debugLogs": {"currentState": )" + std::to_string(current) + R"(, "crashDump": )" +
           std::to_string(crashDump) + R"(, "shimLog": )" + std::to_string(shim) + "}";
}

class DebugLog : public StatisticsTree {
protected:
    // (32-bit target, target byte, data length) of each 77h request.
    std::vector<std::vector<unsigned>> Requests()
    {
        std::vector<std::vector<unsigned>> requests;
        for (const Sim::CommandRecord& r : Sent(0x77)) {
            EXPECT_EQ(r.target16 & 0xFF, 1u);
            requests.push_back({r.target32, static_cast<unsigned>(r.target16 >> 8), r.dataLength});
        }
        return requests;
    }
};

TEST_F(DebugLog, ReadInChunksOfAtMost16KiB)
{
    struct Case {
        unsigned size;
        std::vector<std::vector<unsigned>> requests;
    } cases[] = {
        {16384, {{0, 0, 4}, {0, 1, 16384}}},
        {16385, {{0, 0, 4}, {0, 1, 16384}, {16384, 1, 1}}},
        {0, {{0, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Open(StatisticsMachine(Logs(c.size, 0, 0)));
        const Core::OperationReturn result = Run(new Operations::ReadDebugLog, controller_, {kCurrentLog});
        ASSERT_TRUE(result.IsSuccess());
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"), std::to_string(c.size));
        EXPECT_EQ(result.HasAttribute("ATTR_NAME_DEBUG_LOG_TEXT"), c.size != 0);
        if (c.size != 0) {
            // Every byte, the NULs that end the log's lines included.
            const std::string text = result.GetValueFor("ATTR_NAME_DEBUG_LOG_TEXT");
            ASSERT_EQ(text.size(), c.size);
            EXPECT_EQ(text.substr(0, 14), std::string("LOG t=0 line\n\0", 14));
            // Chunks land at their offsets: the line that crosses 16384 is whole.
            EXPECT_EQ(text.substr(16380), std::string("LOG t=0 ").substr(0, c.size - 16380));
        }
    }
}

TEST_F(DebugLog, EachTypeReadsItsOwnLog)
{
    Open(StatisticsMachine(Logs(100, 200, 300)));
    for (const auto& [type, size, mark] : {std::tuple{kCurrentLog, "100", '0'}, std::tuple{kShimLog, "300", '2'}}) {
        const Core::OperationReturn result = Run(new Operations::ReadDebugLog, controller_, {type});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"), size);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_DEBUG_LOG_TEXT").at(6), mark);
    }
    const Core::OperationReturn dump = Run(new Operations::ReadDebugLog, controller_, {kCrashDumpLog, kKeepDump});
    EXPECT_EQ(dump.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"), "200");
    EXPECT_EQ(dump.GetValueFor("ATTR_NAME_DEBUG_LOG_TEXT").at(6), '1');
}

TEST_F(DebugLog, ACrashDumpReadWithClearIsGoneForTheNextProcess)
{
    const std::string state = SimTest::FreshStateDirectory();
    Open(StatisticsMachine(Logs(0, 20000, 0)), state);
    const Core::OperationReturn read = Run(new Operations::ReadDebugLog, controller_, {kCrashDumpLog, kClearDump});
    ASSERT_TRUE(read.IsSuccess());
    EXPECT_EQ(read.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"), "20000");
    // The request's extra word (CDB bytes 7-8) selects the dump and asks to clear it.
    for (const Sim::CommandRecord& r : Sent(0x77))
        EXPECT_EQ(r.transferLength, 0x101u);

    Open(StatisticsMachine(Logs(0, 20000, 0)), state);
    const Core::OperationReturn after = Run(new Operations::ReadDebugLog, controller_, {kCrashDumpLog, kKeepDump});
    EXPECT_EQ(after.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"), "0");
    EXPECT_FALSE(after.HasAttribute("ATTR_NAME_DEBUG_LOG_TEXT"));
}

TEST_F(DebugLog, RefusedArgumentsSendNothing)
{
    Open(StatisticsMachine(Logs(100, 100, 100)));
    const struct {
        Arguments arguments;
        const char* status;
        const char* name;
    } cases[] = {
        {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_LOG_TYPE"},
        {{{"ATTR_NAME_LOG_TYPE", "ATTR_VALUE_LOG_TYPE_EVERYTHING"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_LOG_TYPE"},
        {{kCrashDumpLog}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_CLEAR_CRASH_DUMP_LOG"},
        {{kCrashDumpLog, {"ATTR_NAME_CLEAR_CRASH_DUMP_LOG", "yes"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CLEAR_CRASH_DUMP_LOG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Core::OperationReturn result = Run(new Operations::ReadDebugLog, controller_, c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.name);
    }
    EXPECT_TRUE(Sent(0x77).empty());
}

TEST_F(DebugLog, AFailedChunkPublishesNothingOfTheLog)
{
    Open(StatisticsMachine(Logs(40000, 0, 0)));
    Sim::FaultTarget second;
    second.opcode = 0x77;
    second.target32 = 16384;
    sim_->machine().Faults().Arm(second, Sim::Fault::CheckCondition(0x04, 0x44, 0x00));
    const Core::OperationReturn result = Run(new Operations::ReadDebugLog, controller_, {kCurrentLog});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "4");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_DEBUG_LOG_SIZE"));
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_DEBUG_LOG_TEXT"));
    // Nothing is read after the failed chunk.
    EXPECT_EQ(Requests().size(), 3u);
}

TEST_F(DebugLog, AnImplausibleSizeAllocatesNothing)
{
    Open(StatisticsMachine(Logs(65u << 20, 0, 0)));
    const Core::OperationReturn result = Run(new Operations::ReadDebugLog, controller_, {kCurrentLog});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(DebugLog, OfferedOnThreeFirmwareFamilies)
{
    const std::pair<const char*, bool> cases[] = {
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK", true},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW", true},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW", true},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND", false},
        {nullptr, false},
    };
    for (const auto& [family, offered] : cases) {
        Core::DevicePtr controller(new Schema::ArrayController("", 32, 128, "ctl"));
        if (family != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family));
        const Core::FilterReturn answer = Operations::ReadDebugLogFilter().Apply(controller);
        EXPECT_EQ(answer.IsAvailable(), offered) << (family != nullptr ? family : "none");
        if (!offered) {
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                      "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        }
    }
}

} // namespace

} // namespace MaintenanceTest
