// The broker in this process, with test hosts as session servers: slot
// assignment, the servers' arguments, refused requests, and the stop.
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "platform/DeviceIo.h"
#include "platform/FileMapping.h"
#include "platform/NamedPipe.h"
#include "platform/ServiceProcess.h"
#include "platform/Sockets.h"
#include "platform/StorageIoctl.h"
#include "programs/arvorequestor/PipeRequest.h"
#include "programs/arvoresponder/PQDResponderMonitor.h"
#include "programs/arvoresponder/ServerLauncher.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

using namespace BridgeTesting;
using Arguments = std::vector<std::string>;

// A client of the broker's pipe that sends the given messages and reads the
// 2-byte reply; -1 when none came.
int Ask(const std::vector<std::string>& messages)
{
    win::HANDLE pipe = win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                        win::OPEN_EXISTING, 0, nullptr);
    // A pipe that cannot be opened gives -2, so a test can tell a broker that is not there from
    // one that refuses the request.
    if (pipe == win::INVALID_HANDLE_VALUE)
        return -2;
    win::DWORD done = 0;
    // Each message is a write of its own, because the tests for malformed requests depend on where
    // one message ends and the next begins. A failed write is not noticed here; the read below
    // decides the outcome.
    for (const std::string& message : messages)
        win::WriteFile(pipe, message.data(), static_cast<win::DWORD>(message.size()), &done, nullptr);
    // The buffer is larger than a valid reply, so an answer of 3 or 4 bytes shows up in `done` and
    // counts as no answer instead of being cut to 2 bytes.
    unsigned char reply[4] = {};
    const bool answered = win::ReadFile(pipe, reply, sizeof reply, &done, nullptr) && done == 2;
    win::CloseHandle(pipe);
    // The slot index comes low byte first: the bytes 07 00 give 7.
    return answered ? reply[0] | (reply[1] << 8) : -1;
}

// Four bytes, lowest first: 300 (0x12C) becomes 2C 01 00 00. The brace list makes a string of
// exactly four characters, zero bytes included, which a plain C string would stop at.
std::string Length(std::uint32_t length)
{
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                       static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
}

// A loopback port that nothing listens on.
std::uint16_t ClosedPort()
{
    const win::SOCKET socket = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in address{};
    address.sin_family = win::AF_INET;
    address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    int length = sizeof address;
    // The port is still 0 here, so the system picks a free one and getsockname reads it back. The
    // socket never listens, and closing it releases the port.
    win::bind(socket, reinterpret_cast<win::sockaddr*>(&address), sizeof address);
    win::getsockname(socket, reinterpret_cast<win::sockaddr*>(&address), &length);
    win::closesocket(socket);
    return win::ntohs(address.sin_port);
}

// The announced length covers both texts together, and an empty time-out is left out instead of
// sent as an empty message. "de" with "30&PN2=x" gives 2 + 8 = 10 and three messages; "en" alone
// gives 2 and two messages.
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
    // The slot must be free before the next request, or that request would get slot 2 while 0 and
    // 1 are both taken.
    ASSERT_TRUE(WaitForSlotFree(0));
    // Without this the HostRecord(0) below could return the record of the server that just ended.
    std::filesystem::remove(programFolder_ / "host-0.json");
    // The explicit count of 7 carries the zero byte and "junk" into the message. The server must
    // get only "15", the text before the zero byte.
    EXPECT_EQ(Ask(Request("fr", std::string("15\0junk", 7))), 0);
    auto third = HostRecord(0);
    ASSERT_TRUE(third);
    EXPECT_EQ((*third)["arguments"].back(), "15");
    {
        ArvoBridge::SharedSlotMapping table = OpenTable();
        // Reusing slot 0 leaves the count at 2. It tells how far into the table slots have been
        // handed out, not how many sessions are alive.
        EXPECT_EQ(table.Table()->Count(), 2u);
    }
    const std::string log = Log();
    EXPECT_NE(log.find("PQD Responder Monitor Started\r\n"), std::string::npos);
    EXPECT_NE(log.find("New Client Request Received. Lang requested: de, Timeout: 30, Index assigned: 0\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Lang requested: en, Timeout: , Index assigned: 1\r\n"), std::string::npos);
    // The parameters after the "&" stay out of the log as well as out of the server's arguments.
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
    // Each case breaks one rule and keeps the others. Length(8) matches "en" plus "-index" (2 +
    // 6), so only the content of the time-out can be the cause of the refusal, whereas Length(4)
    // with "en" and "3" is one byte short.
    const Case cases[] = {
        {"length below 2", {Length(1), "e"}},
        {"time-out over 4096 bytes", {Length(2 + timeoutTooLong.size()), "en", timeoutTooLong}},
        {"a length message of 5 bytes", {Length(2) + "x", "en"}},
        {"a language of 3 bytes", {Length(2), "eng"}},
        {"a time-out shorter than announced", {Length(4), "en", "3"}},
        {"nothing after the length", {Length(2)}},
        // Both texts become arguments of the server: nothing may read as an
        // option there.
        {"a language that is not letters", {Length(2), "-v"}},
        {"a time-out that is not digits", {Length(8), "en", "-index"}},
        {"a time-out with digits and more", {Length(5), "en", "3 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ask keeps its end of the pipe open while it waits for the reply, so on an incomplete
        // request the broker has to give up by itself. The limit catches a broker that goes on
        // waiting for the rest.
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
        // Slots in use without a published port look like servers that are still starting, and the
        // broker does not take those back. That leaves it no slot to give.
        for (std::size_t i = 0; i < ArvoBridge::kSlotCount; ++i)
            table.Table()->Slot(i).SetInUse(true);
        table.Table()->SetCount(ArvoBridge::kSlotCount);
    }
    EXPECT_EQ(Ask(Request("en")), -1);
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "host-64.json"));
}

TEST_F(Broker, AServerThatCannotStartGivesItsSlotBack)
{
    // Removed before the broker starts, so that launching the server for the request below fails.
    std::filesystem::remove(programFolder_ / "arvoserver");
    StartBroker();
    // The client still gets its index: the reply tells which slot was assigned, not that a server
    // runs in it.
    EXPECT_EQ(Ask(Request("en")), 0);
    ArvoBridge::SharedSlotMapping table = OpenTable();
    // There is no wait before this check, so the slot has to be free again by the time the reply
    // arrives. The count stays at 1 because giving a slot back does not lower it.
    EXPECT_FALSE(table.Table()->Slot(0).InUse());
    EXPECT_EQ(table.Table()->Count(), 1u);
}

TEST_F(Broker, InTestModeServersGetVerboseFirst)
{
    // The mode is state of the whole process, so it is switched off again below before other tests
    // start servers. No broker is needed here, as the argument list is built by a plain function.
    ARVORESPONDER::SetServerTestMode(true);
    EXPECT_EQ(ARVORESPONDER::ServerArguments(3, "de", "30"),
              (Arguments{"-v", "-lang", "de", "-pqd", "-index", "3", "-timeout", "30"}));
    ARVORESPONDER::SetServerTestMode(false);
    // An empty time-out drops the "-timeout" option together with its value.
    EXPECT_EQ(ARVORESPONDER::ServerArguments(3, "de", ""), (Arguments{"-lang", "de", "-pqd", "-index", "3"}));
}

TEST_F(Broker, AtStopOnlyLiveServersAreAskedToExit)
{
    StartBroker();
    ASSERT_EQ(Ask(Request("en")), 0);
    auto host = HostRecord(0);
    ASSERT_TRUE(host);
    ArvoBridge::SharedSlotMapping table = OpenTable();
    // Waits up to 10 s (500 times 20 ms) for the server to publish its port. The host's record
    // alone does not show that this has happened, and without a port the stop would have nobody to
    // ask.
    for (int i = 0; i < 500 && table.Table()->Slot(0).Port() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(table.Table()->Slot(0).Port(), 0);
    // Slot 1 assigned without a port, slot 2 free with a stale port: neither
    // is asked (a stale port may belong to anything by now).
    table.Table()->SetCount(3);
    // The count was raised to 3 first, so that slots 1 and 2 lie within the used part of the table
    // and are passed over for their state, not for their position.
    table.Table()->Slot(1).MarkAssigned();
    table.Table()->Slot(2).Publish(table.Table()->Slot(0).Port(), 1);
    StopBroker();
    // The server was not signalled by this test, so its slot can only clear because the stop's
    // request reached it.
    EXPECT_TRUE(WaitForSlotFree(0));
    EXPECT_TRUE(Log().ends_with("PQD Responder Monitor Stopped\r\n")) << Log();
    // Once the broker has stopped, its pipe name must no longer open.
    EXPECT_EQ(win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                               win::OPEN_EXISTING, 0, nullptr),
              win::INVALID_HANDLE_VALUE);
}

TEST_F(Broker, SlotsOfServersThatEndedWithoutAWordAreTakenBackWhenNoneIsFree)
{
    StartBroker();
    ASSERT_EQ(Ask(Request("en")), 0);
    auto host = HostRecord(0);
    ASSERT_TRUE(host);
    ArvoBridge::SharedSlotMapping mapping = OpenTable();
    ArvoBridge::SharedSlotTable& table = *mapping.Table();
    for (int i = 0; i < 500 && table.Slot(0).Port() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(table.Slot(0).Port(), 0);
    // The text is the port and the number published with it, joined by a colon, as in "4321:99".
    const std::string staleEndpoint = table.Slot(0).EndpointText();
    // Killed outright, the server leaves its slot marked in use.
    const pid_t killed = (*host)["pid"].get<pid_t>();
    ::kill(killed, SIGKILL);
    // Waits up to 5 s for the process to be gone. A request sent earlier could find the server
    // still alive and its slot not yet due to be taken back.
    for (int i = 0; i < 500 && Platform::ProcessAlive(killed); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::remove(programFolder_ / "host-0.json");
    // Slot 7 names a port nobody listens on any more (a server of an
    // earlier responder that died); the rest are busy or starting.
    for (std::size_t i = 1; i < ArvoBridge::kSlotCount; ++i)
        table.Slot(i).SetInUse(true);
    table.Slot(7).Publish(ClosedPort(), 5);
    table.SetCount(ArvoBridge::kSlotCount);

    // Slots 0 and 7 can both be taken back, and the lowest one goes first; the next request then
    // gets 7.
    EXPECT_EQ(Ask(Request("en")), 0);
    auto next = HostRecord(0);
    ASSERT_TRUE(next);
    EXPECT_NE((*next)["pid"], (*host)["pid"]);
    // The old session's token no longer matches its slot.
    EXPECT_NE(table.Slot(0).EndpointText(), staleEndpoint);
    EXPECT_EQ(Ask(Request("en")), 7);
    // Nothing else has ended: the table is full.
    EXPECT_EQ(Ask(Request("en")), -1);
}

TEST_F(Broker, AnotherUsersListenerOnASlotsPortNeitherKeepsTheSlotNorHearsTheStop)
{
    ForeignListener neighbour;
    // The listener has to belong to another user: it accepts connections, so a mere connection
    // test would take slot 3 for a live server of ours.
    ASSERT_TRUE(neighbour.Ready()) << "a listener as nobody needs root";
    StartBroker();
    {
        // Every slot busy; slot 3's server has ended and another user has
        // bound its port since.
        ArvoBridge::SharedSlotMapping mapping = OpenTable();
        ASSERT_NE(mapping.Table(), nullptr) << Log();
        ArvoBridge::SharedSlotTable& table = *mapping.Table();
        for (std::size_t i = 0; i < ArvoBridge::kSlotCount; ++i)
            table.Slot(i).SetInUse(true);
        table.Slot(3).Publish(neighbour.Port(), 5);
        table.SetCount(ArvoBridge::kSlotCount);
    }
    // Slot 3 is taken back although something answers on its port, because that listener is not
    // this user's.
    EXPECT_EQ(Ask(Request("en")), 3);
    {
        ArvoBridge::SharedSlotMapping mapping = OpenTable();
        // Slot 5 is still marked in use, so at the stop it looks like a running server except for
        // who owns the listener.
        mapping.Table()->Slot(5).Publish(neighbour.Port(), 6);
    }
    // The stop's exit request goes to servers of ours only.
    StopBroker();
    // Received ends the listener after it has taken what is pending, so it is called only after
    // the stop is complete. Empty means that neither the check of slot 3 nor the stop sent it any
    // bytes.
    EXPECT_EQ(neighbour.Received(), "");
}

TEST_F(Broker, ATableHeldBySurvivingServersIsTakenOverWithTheirSlots)
{
    // A server of a responder that died still holds the table, with its
    // published slot; the dead responder's socket file is still there.
    win::HANDLE survivor = win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                                   ArvoBridge::kSlotTableBytes, ArvoBridge::kSharedSlotTableName);
    ASSERT_NE(survivor, nullptr);
    {
        ArvoBridge::SharedSlotMapping mapping = OpenTable();
        mapping.Table()->SetCount(1);
        mapping.Table()->Slot(0).MarkAssigned();
        mapping.Table()->Slot(0).Publish(4321, 99);
    }
    // An ordinary file now occupies the path of the pipe's socket; the broker has to get past it
    // to serve at all.
    std::ofstream(win::NamedPipeSocketPath(ArvoBridge::kBrokerPipeName)) << "stale";
    StartBroker();
    for (int i = 0; i < 500 && Log().find("Monitor Started") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Log().find("could not allocate"), std::string::npos) << Log();
    // Slot 0 counts as taken, so the new session gets slot 1. Other slots are free, so the broker
    // has no need to find out whether anything still listens on port 4321.
    EXPECT_EQ(Ask(Request("en")), 1);
    {
        ArvoBridge::SharedSlotMapping mapping = OpenTable();
        EXPECT_EQ(mapping.Table()->Slot(0).EndpointText(), "4321:99");
        EXPECT_EQ(mapping.Table()->Count(), 2u);
    }
    StopBroker();
    win::CloseHandle(survivor);
}

TEST_F(Broker, WhateverLiesUnderTheTablesNameDoesNotStopIt)
{
    const std::filesystem::path victim = folder_ / "victim";
    std::ofstream(victim) << "keep";
    std::filesystem::create_directories(folder_ / "locks");
    // The link sits where the table's file belongs and must be there before the broker starts. A
    // broker that followed it would overwrite the victim's text.
    std::filesystem::create_symlink(victim, folder_ / "locks" / "mapping.ARVOResponder");
    StartBroker();
    EXPECT_EQ(Ask(Request("en")), 0);
    std::ifstream kept(victim);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(Broker, ASecondBrokerServesNothingAndSaysWhy)
{
    StartBroker();
    std::string reason;
    ARVORESPONDER::PQDResponderMonitor second;
    // Prepare is called directly, without running the second broker, so the refusal and its reason
    // can be checked in this thread.
    EXPECT_FALSE(second.Prepare(reason));
    EXPECT_EQ(reason, "another responder serves the lock folder " + (folder_ / "locks").string());
    // The first one's table and pipe are untouched.
    EXPECT_EQ(Ask(Request("en")), 0);
}

TEST_F(Broker, ALockFolderOthersMayChangeIsRefusedWithItsName)
{
    std::filesystem::create_directories(folder_ / "locks");
    std::filesystem::permissions(folder_ / "locks", std::filesystem::perms::all);
    std::string reason;
    ARVORESPONDER::PQDResponderMonitor broker;
    EXPECT_FALSE(broker.Prepare(reason));
    EXPECT_EQ(reason, "the lock folder " + (folder_ / "locks").string() +
                          " is not a folder of this user only (another user owns it, or others may change it)");
    // The refusal comes before anything is created: no table file may appear in a folder that
    // others can write to.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "locks" / "mapping.ARVOResponder"));
}

} // namespace
