// The broker in this process, with test hosts as session servers: slot
// assignment, the servers' arguments, refused requests, and the stop.
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "platform/DeviceIo.h"
#include "platform/FileMapping.h"
#include "platform/NamedPipe.h"
#include "platform/StorageIoctl.h"
#include "programs/arvorequestor/PipeRequest.h"
#include "programs/arvoresponder/ServerLauncher.h"

#include <chrono>
#include <csignal>
#include <filesystem>

namespace {

using namespace BridgeTesting;
using Arguments = std::vector<std::string>;

// A client of the broker's pipe that sends the given messages and reads the
// 2-byte reply; -1 when none came.
int Ask(const std::vector<std::string>& messages)
{
    win::HANDLE pipe = win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                        win::OPEN_EXISTING, 0, nullptr);
    if (pipe == win::INVALID_HANDLE_VALUE)
        return -2;
    win::DWORD done = 0;
    for (const std::string& message : messages)
        win::WriteFile(pipe, message.data(), static_cast<win::DWORD>(message.size()), &done, nullptr);
    unsigned char reply[4] = {};
    const bool answered = win::ReadFile(pipe, reply, sizeof reply, &done, nullptr) && done == 2;
    win::CloseHandle(pipe);
    return answered ? reply[0] | (reply[1] << 8) : -1;
}

std::string Length(std::uint32_t length)
{
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                       static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
}

std::vector<std::string> Request(const std::string& language, const std::string& timeout = "")
{
    std::vector<std::string> messages = {Length(static_cast<std::uint32_t>(language.size() + timeout.size())),
                                         language};
    if (!timeout.empty())
        messages.push_back(timeout);
    return messages;
}

using Broker = Bridge;

TEST_F(Broker, AssignsTheLowestFreeSlotAndStartsItsServer)
{
    StartBroker();
    EXPECT_EQ(Ask(Request("de", "30&PN2=x")), 0);
    auto first = HostRecord(0);
    ASSERT_TRUE(first);
    // What follows the first "&" is more request parameters, not the time-out.
    EXPECT_EQ((*first)["arguments"], (Arguments{"-lang", "de", "-pqd", "-index", "0", "-timeout", "30"}));
    EXPECT_EQ(Ask(Request("en")), 1);
    auto second = HostRecord(1);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["arguments"], (Arguments{"-lang", "en", "-pqd", "-index", "1"}));
    {
        ArvoBridge::SharedSlotMapping table = OpenTable();
        ASSERT_NE(table.Table(), nullptr);
        EXPECT_EQ(table.Table()->Count(), 2u);
    }
    // Slot 0's server ends and frees it: the next session gets slot 0.
    ::kill((*first)["pid"].get<pid_t>(), SIGTERM);
    ASSERT_TRUE(WaitForSlotFree(0));
    std::filesystem::remove(programFolder_ / "host-0.json");
    EXPECT_EQ(Ask(Request("fr", std::string("15\0junk", 7))), 0);
    auto third = HostRecord(0);
    ASSERT_TRUE(third);
    EXPECT_EQ((*third)["arguments"].back(), "15");
    {
        ArvoBridge::SharedSlotMapping table = OpenTable();
        EXPECT_EQ(table.Table()->Count(), 2u);
    }
    const std::string log = Log();
    EXPECT_NE(log.find("PQD Responder Monitor Started\r\n"), std::string::npos);
    EXPECT_NE(log.find("New Client Request Received. Lang requested: de, Timeout: 30, Index assigned: 0\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Lang requested: en, Timeout: , Index assigned: 1\r\n"), std::string::npos);
    EXPECT_EQ(log.find("PN2"), std::string::npos);
}

TEST_F(Broker, RefusedRequestsGetNoReplyAndNoSlot)
{
    StartBroker();
    const std::string timeoutTooLong(ArvoBridge::kMaxTimeoutTextBytes + 1, '1');
    struct Case {
        const char* what;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"length below 2", {Length(1), "e"}},
        {"time-out over 4096 bytes", {Length(2 + timeoutTooLong.size()), "en", timeoutTooLong}},
        {"a length message of 5 bytes", {Length(2) + "x", "en"}},
        {"a language of 3 bytes", {Length(2), "eng"}},
        {"a time-out shorter than announced", {Length(4), "en", "3"}},
        {"nothing after the length", {Length(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Ask(c.messages), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
    // The broker still serves, from slot 0.
    EXPECT_EQ(Ask(Request("en")), 0);
}

TEST_F(Broker, AFullTableTakesNoMoreSessions)
{
    StartBroker();
    {
        ArvoBridge::SharedSlotMapping table = OpenTable();
        ASSERT_NE(table.Table(), nullptr);
        for (std::size_t i = 0; i < ArvoBridge::kSlotCount; ++i)
            table.Table()->Slot(i).SetInUse(true);
        table.Table()->SetCount(ArvoBridge::kSlotCount);
    }
    EXPECT_EQ(Ask(Request("en")), -1);
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "host-64.json"));
}

TEST_F(Broker, AServerThatCannotStartGivesItsSlotBack)
{
    std::filesystem::remove(programFolder_ / "arvoserver");
    StartBroker();
    EXPECT_EQ(Ask(Request("en")), 0);
    ArvoBridge::SharedSlotMapping table = OpenTable();
    EXPECT_FALSE(table.Table()->Slot(0).InUse());
    EXPECT_EQ(table.Table()->Count(), 1u);
}

TEST_F(Broker, InTestModeServersGetVerboseFirst)
{
    ARVORESPONDER::SetServerTestMode(true);
    EXPECT_EQ(ARVORESPONDER::ServerArguments(3, "de", "30"),
              (Arguments{"-v", "-lang", "de", "-pqd", "-index", "3", "-timeout", "30"}));
    ARVORESPONDER::SetServerTestMode(false);
    EXPECT_EQ(ARVORESPONDER::ServerArguments(3, "de", ""), (Arguments{"-lang", "de", "-pqd", "-index", "3"}));
}

TEST_F(Broker, AtStopOnlyLiveServersAreAskedToExit)
{
    StartBroker();
    ASSERT_EQ(Ask(Request("en")), 0);
    auto host = HostRecord(0);
    ASSERT_TRUE(host);
    ArvoBridge::SharedSlotMapping table = OpenTable();
    for (int i = 0; i < 500 && table.Table()->Slot(0).Port() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(table.Table()->Slot(0).Port(), 0);
    // Slot 1 assigned without a port, slot 2 free with a stale port: neither
    // is asked (a stale port may belong to anything by now).
    table.Table()->SetCount(3);
    table.Table()->Slot(1).MarkAssigned();
    table.Table()->Slot(2).Publish(table.Table()->Slot(0).Port(), 1);
    StopBroker();
    EXPECT_TRUE(WaitForSlotFree(0));
    EXPECT_TRUE(Log().ends_with("PQD Responder Monitor Stopped\r\n")) << Log();
    EXPECT_EQ(win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                               win::OPEN_EXISTING, 0, nullptr),
              win::INVALID_HANDLE_VALUE);
}

TEST_F(Broker, ATableHeldElsewhereMeansNoPipe)
{
    // A server left over from an earlier run still holds the table.
    win::HANDLE leftover = win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                                   ArvoBridge::kSlotTableBytes, ArvoBridge::kSharedSlotTableName);
    ASSERT_NE(leftover, nullptr);
    StartBroker();
    StopBroker();
    EXPECT_EQ(Log(), "PQD Responder Monitor Started\r\n"
                     "PQD Responder Monitor could not allocate global shared memory.\r\n"
                     "PQD Responder Monitor Stopped\r\n");
    EXPECT_FALSE(std::filesystem::exists(win::NamedPipeSocketPath(ArvoBridge::kBrokerPipeName)));
    win::CloseHandle(leftover);
}

} // namespace
