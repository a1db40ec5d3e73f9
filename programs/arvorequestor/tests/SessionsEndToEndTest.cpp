// Whole sessions through the requestor: the library's own server on the
// default simulated machine behind a session, sessions kept apart, and
// other users kept out.
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "platform/DeviceIo.h"
#include "platform/NamedPipe.h"
#include "platform/StorageIoctl.h"
#include "common/OutputStreamToBuffer.h"
#include "programs/arvorequestor/ClientSocket.h"
#include "programs/arvorequestor/PipeRequest.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace BridgeTesting;

using Sessions = Bridge;

TEST_F(Sessions, TheLibrarysServerAnswersThroughTheRequestor)
{
    StartBroker();
    ::setenv("VW_TESTHOST_MODE", "arvo", 1);
    const ProcessResult first = RunRequestor(RequestArguments("", "/GetVariables.json", "en", "POST", "PROP=Vars"));
    const Frame variables = ParseFrame(first.output);
    ASSERT_TRUE(variables.complete) << first.errors;
    EXPECT_NE(variables.body.find("\"ApplicationTitle\" : \"QSN Volume Warden\""), std::string::npos) << variables.body;
    // Slot 0 of a fresh table. The requests below pass this token on, so they reach the same
    // library server.
    ASSERT_TRUE(variables.token.starts_with("0:")) << variables.token;

    const Frame devices = ParseFrame(RunRequestor(RequestArguments(variables.token, "/EnumerateDevices.json", "en",
                                                                   "POST", "PV0=TypeOrrinArrayController"))
                                         .output);
    EXPECT_EQ(devices.token, variables.token);
    // Parsed without exceptions, so that a broken answer fails the next check with its body
    // printed.
    auto answer = nlohmann::json::parse(devices.body, nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << devices.body;
    // Both array controllers of the default machine, and nothing else.
    ASSERT_TRUE(answer["RequestResult"].is_array()) << devices.body;
    EXPECT_EQ(answer["RequestResult"].size(), 2u);
    for (const auto& id : answer["RequestResult"])
        EXPECT_TRUE(id.get<std::string>().starts_with("AC:")) << id;

    const Frame exit =
        ParseFrame(RunRequestor(RequestArguments(variables.token, "/ExitApplication.json", "en", "POST")).output);
    EXPECT_TRUE(exit.complete);
    EXPECT_EQ(exit.token, "");
    // The host frees its slot only after the library's server has shut down and the library is
    // uninitialized, so this wait has a limit of its own.
    EXPECT_TRUE(WaitForSlotFree(0, 60));
}

TEST_F(Sessions, TheRestTreeAnswersThroughTheRequestor)
{
    StartBroker();
    ::setenv("VW_TESTHOST_MODE", "ris", 1);
    const ProcessResult result = RunRequestor(RequestArguments("", "/rest/v1/Systems/1/OrrinStorage", "en", "GET"));
    const Frame frame = ParseFrame(result.output);
    ASSERT_TRUE(frame.complete) << result.errors;
    EXPECT_EQ(frame.contentType, "application/json");
    EXPECT_FALSE(nlohmann::json::parse(frame.body, nullptr, false).is_discarded()) << frame.body;
    EXPECT_NE(frame.body.find("OrrinStorage"), std::string::npos) << frame.body;
    // The session server's front passes the library's status on.
    VWDCOMMON::IPClientSocket socket("127.0.0.1", static_cast<std::uint16_t>(std::stoi(frame.token.substr(2))));
    // Goes straight to the session server, because the requestor's frame holds only content type,
    // token and body and would not show the status. The port comes from the token: without its
    // first two characters "0:40123:77" is "40123:77", and std::stoi stops at the colon.
    socket.Connect();
    ASSERT_TRUE(socket.IsOpen());
    std::string statusLine;
    VWDCOMMON::HeaderMap headers;
    Common::OutputStreamToBuffer body;
    socket.SendHttpRequest("GET", "/rest/v1/Systems/1/Nothing", "", statusLine, headers, body);
    // A path the tree lacks is refused, not "200 OK".
    EXPECT_TRUE(statusLine.starts_with("HTTP/1.0 4")) << statusLine;
    // The answer is not looked at; the freed slot below shows that the session ended. The host
    // takes one request per connection, so the direct one above does not stand in the way.
    RunRequestor(RequestArguments(frame.token, "/ExitApplication.json", "en", "POST"));
    EXPECT_TRUE(WaitForSlotFree(0, 60));
}

TEST_F(Sessions, EachSessionReachesOnlyItsOwnServer)
{
    StartBroker();
    const Frame a = ParseFrame(RunRequestor(RequestArguments("", "/a", "en", "GET")).output);
    const Frame b = ParseFrame(RunRequestor(RequestArguments("", "/b", "en", "GET")).output);
    // The requests ran one after the other, so the slots are handed out in order. The code below
    // relies on one-digit slots when it cuts the first two characters off a token.
    ASSERT_TRUE(a.token.starts_with("0:") && b.token.starts_with("1:")) << a.token << " " << b.token;
    // The host's arguments are "-lang en -pqd -index N", so element 4 is the slot number, kept as
    // text. It tells which host answered, whatever the token in the frame says.
    auto hostOf = [](const Frame& frame) { return nlohmann::json::parse(frame.body)["arguments"][4]; };
    EXPECT_EQ(hostOf(ParseFrame(RunRequestor(RequestArguments(a.token, "/a", "en", "GET")).output)), "0");
    EXPECT_EQ(hostOf(ParseFrame(RunRequestor(RequestArguments(b.token, "/b", "en", "GET")).output)), "1");
    // Slot 0 with slot 1's port and key is no session: it gets a slot of its own.
    const std::string forged = "0:" + b.token.substr(2);
    const Frame other = ParseFrame(RunRequestor(RequestArguments(forged, "/c", "en", "GET")).output);
    EXPECT_TRUE(other.token.starts_with("2:")) << other.token;
    EXPECT_EQ(hostOf(other), "2");
}

TEST_F(Sessions, AnotherUserGetsNeitherTableNorSlot)
{
    // Only root may change to another user id, which both the copied requestor and the forked
    // child below depend on.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    StartBroker();
    // The other user runs a copy from the test's own folder: the build's
    // folder need not be open to it.
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    // Another user needs the execute bit on each folder along the path to reach the copy. The lock
    // folder is left closed until the second half of the test.
    ASSERT_EQ(::chmod(programFolder_.c_str(), 0755), 0);
    std::filesystem::copy_file(requestorPath_, programFolder_ / "arvorequestor");
    requestorPath_ = (programFolder_ / "arvorequestor").string();
    const ProcessResult outsider = RunRequestor(RequestArguments("", "/a", "en", "GET"), true);
    ASSERT_EQ(outsider.exitCode, 0) << outsider.errors;
    // The outsider gets the same frame as when no responder runs, so the answer does not tell that
    // one is there.
    EXPECT_EQ(outsider.output, std::string("\x09text/html\x00\x07\x00\x00\x00", 15) + "Error:1");

    // Even with the folder and the socket opened up, the broker drops such a
    // client unread.
    const std::string locks = (folder_ / "locks").string();
    ASSERT_EQ(::chmod(locks.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(win::NamedPipeSocketPath(ArvoBridge::kBrokerPipeName).c_str(), 0777), 0);
    // The child leaves through _exit on every path; returning would run the rest of the test and
    // the fixture's cleanup a second time. Its exit codes are 2 for a failed change of user, 3 for
    // a pipe that did not open, 4 for a reply received and 0 for none.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        win::HANDLE pipe = win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0,
                                            nullptr, win::OPEN_EXISTING, 0, nullptr);
        if (pipe == win::INVALID_HANDLE_VALUE)
            ::_exit(3);
        win::DWORD done = 0;
        // A request is a four-byte length, low byte first, and then the text: 2 and "en".
        const char length[4] = {2, 0, 0, 0};
        // The results of the writes are ignored, as the broker may already have closed its end.
        // Only the read decides the outcome.
        win::WriteFile(pipe, length, 4, &done, nullptr);
        win::WriteFile(pipe, "en", 2, &done, nullptr);
        char reply[2];
        ::_exit(win::ReadFile(pipe, reply, 2, &done, nullptr) ? 4 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal fails here too, not only one with a nonzero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ArvoBridge::SharedSlotMapping table = OpenTable();
    ASSERT_NE(table.Table(), nullptr);
    // The count is still zero, so neither the outsider's requestor nor the direct pipe request was
    // given a slot.
    EXPECT_EQ(table.Table()->Count(), 0u);
}

} // namespace
