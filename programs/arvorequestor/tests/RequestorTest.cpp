// The requestor program between the web server and the session servers:
// new, reused and stale sessions, the exit request, and every road that
// ends without an answer.
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "common/Clock.h"
#include "programs/arvorequestor/RequestorRelay.h"

#include <filesystem>
#include <regex>

namespace {

using namespace BridgeTesting;
using Arguments = std::vector<std::string>;

using Requestor = Bridge;

// The slot, port and key of a new token.
struct TokenParts {
    // Stays -1 when the token does not have the expected shape, so a check for slot 0 also catches
    // an empty or malformed token.
    int index = -1;
    std::string port;
    std::string key;
};

// The whole text must match: slot, port without a leading zero, and key, parted by colons.
// Anything else gives the default parts, with an empty port that std::stoi would throw on, so
// tests check the index before they use the port.
TokenParts PartsOf(const std::string& token)
{
    static const std::regex shape("([0-9]+):([1-9][0-9]*):([0-9]+)");
    std::smatch match;
    TokenParts parts;
    if (std::regex_match(token, match, shape))
        parts = {std::stoi(match[1]), match[2], match[3]};
    return parts;
}

nlohmann::json Echo(const Frame& frame)
{
    // Parses without exceptions: a body that is not JSON gives a discarded value, and the first
    // lookup of a key in it then throws and fails the test.
    return nlohmann::json::parse(frame.body, nullptr, false);
}

TEST_F(Requestor, WithoutAResponderItAnswersErrorOne)
{
    const ProcessResult result = RunRequestor(RequestArguments("", "/GetVariables.json", "en", "GET"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "Error: the responder is not running\n");
    // The head is 1 + 9 + 1 + 4 = 15 bytes: the content type with its length, an empty token, and
    // the body length 7. The exit code stays 0, so only the frame and the error line tell of the
    // failure.
    EXPECT_EQ(result.output, std::string("\x09text/html\x00\x07\x00\x00\x00", 15) + "Error:1");

    // Fewer than ten arguments: nothing at all.
    Arguments few = RequestArguments("", "/x", "en", "GET");
    few.resize(9);
    const ProcessResult none = RunRequestor(few);
    EXPECT_EQ(none.exitCode, 0);
    // Joined, so that one check covers both streams.
    EXPECT_EQ(none.output + none.errors, "");
}

TEST_F(Requestor, ANewSessionGetsAServerAndKeepsItsToken)
{
    StartBroker();
    const ProcessResult first = RunRequestor(RequestArguments("", "/GetVariables.json", "eng", "GET", "PROP=Vars"));
    const Frame frame = ParseFrame(first.output);
    ASSERT_TRUE(frame.complete) << first.errors;
    const TokenParts token = PartsOf(frame.token);
    ASSERT_EQ(token.index, 0) << frame.token;
    // The port line goes to the error stream on success too, so error text alone does not mean
    // that a request failed.
    EXPECT_EQ(first.errors, "Port: " + token.port + "\n");
    EXPECT_EQ(frame.contentType, "application/json");
    const nlohmann::json echo = Echo(frame);
    EXPECT_EQ(echo["method"], "GET");
    // For a GET the query is joined to the path with a question mark; the POST below keeps its
    // path bare and carries the same argument as its body.
    EXPECT_EQ(echo["target"], "/GetVariables.json?PROP=Vars");
    // "eng" is no two-letter code.
    EXPECT_EQ(echo["arguments"], (Arguments{"-lang", "en", "-pqd", "-index", "0"}));

    // The token is reused as it is; a POST carries argument 10 as its body.
    const ProcessResult again =
        RunRequestor(RequestArguments(frame.token, "/Set.json", "de", "POST", "a=1&PN1=STO&PV1=30"));
    const Frame reused = ParseFrame(again.output);
    EXPECT_EQ(reused.token, frame.token);
    EXPECT_EQ(Echo(reused)["body"], "a=1&PN1=STO&PV1=30");
    EXPECT_EQ(Echo(reused)["target"], "/Set.json");
    // With twelve arguments argument 10 is not used; other methods send no body.
    Arguments twelve = RequestArguments(frame.token, "/Get.json", "de", "GET", "q=1");
    twelve.push_back("extra");
    EXPECT_EQ(Echo(ParseFrame(RunRequestor(twelve).output))["target"], "/Get.json");
    // A PUT loses its query altogether: it shows up neither in the target nor in the body.
    const Frame put = ParseFrame(RunRequestor(RequestArguments(frame.token, "/Put.json", "de", "PUT", "q=1")).output);
    EXPECT_EQ(Echo(put)["target"], "/Put.json");
    EXPECT_EQ(Echo(put)["body"], "");
    // Each host writes a record named after its slot when it starts. No record for slot 1 means
    // that all the requests with the token were served by the first host.
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "host-1.json"));
}

TEST_F(Requestor, StaleTokensLeadToANewSession)
{
    StartBroker();
    const Frame first = ParseFrame(RunRequestor(RequestArguments("", "/a", "en", "GET")).output);
    const TokenParts token = PartsOf(first.token);
    ASSERT_EQ(token.index, 0);
    // Each text spoils the live token of slot 0 in one way. The session behind that token keeps
    // running, so a new slot can only come from the token being turned down.
    const std::string stale[] = {
        "0:" + token.port + ":" + token.key + "1", // another key
        "1:" + token.port + ":" + token.key, // index at the count
        "-1:" + token.port + ":" + token.key, // below zero reads as far beyond
        token.port + ":" + token.key, // one colon only
    };
    // Every stale token starts one more server, and the earlier ones still hold their slots, so
    // the four rounds must give slots 1, 2, 3 and 4 in turn.
    int expectedIndex = 1;
    for (const std::string& text : stale) {
        SCOPED_TRACE(text);
        const ProcessResult result =
            RunRequestor(RequestArguments(text, "/b", "de", "POST", "x=1&PN1=STO&PV1=30&PN2=y"));
        const Frame frame = ParseFrame(result.output);
        EXPECT_EQ(PartsOf(frame.token).index, expectedIndex++) << result.errors;
    }
    auto record = HostRecord(1);
    ASSERT_TRUE(record);
    // Slot 1 belongs to the first stale token. Its POST body pairs PN1=STO with PV1=30, which the
    // new server receives as "-timeout 30"; the other fields add no argument.
    EXPECT_EQ((*record)["arguments"], (Arguments{"-lang", "de", "-pqd", "-index", "1", "-timeout", "30"}));
}

TEST_F(Requestor, TheExitRequestEndsTheSession)
{
    StartBroker();
    // Without a session there is nothing to stop.
    const ProcessResult none = RunRequestor(RequestArguments("", "/ExitApplication.json", "en", "POST"));
    // The head is 1 + 16 + 1 + 4 = 22 bytes, and 0x17 is 23, the length of the body that follows.
    // The requestor gives this answer itself, as the absent host record below confirms.
    EXPECT_EQ(none.output, std::string("\x10"
                                       "application/json"
                                       "\x00\x17\x00\x00\x00",
                                       22) +
                               "{ 'RequestStatus' : 0 }");
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "host-0.json"));

    const Frame first = ParseFrame(RunRequestor(RequestArguments("", "/a", "en", "GET")).output);
    ASSERT_EQ(PartsOf(first.token).index, 0);
    const Frame exit =
        ParseFrame(RunRequestor(RequestArguments(first.token, "/ExitApplication.json", "en", "POST")).output);
    EXPECT_TRUE(exit.complete);
    // An empty token in the answer leaves the page with no session to name in its next request.
    EXPECT_EQ(exit.token, "");
    // The answer arrives before the host has ended. The echo host closes its listener first and
    // clears its in-use byte after that, so once the slot is free the next connection finds no
    // listener.
    EXPECT_TRUE(WaitForSlotFree(0));

    // The old token still matches the slot's text, but nobody listens.
    const ProcessResult gone = RunRequestor(RequestArguments(first.token, "/a", "en", "GET"));
    EXPECT_EQ(gone.output, std::string("\x09text/html\x00\x07\x00\x00\x00", 15) + "Error:2");
    // The port line shows that the old token was accepted and a connection was tried; a rejected
    // token would have led to a new session instead of Error:2.
    EXPECT_EQ(gone.errors, "Port: " + PartsOf(first.token).port + "\n");
}

TEST_F(Requestor, AnotherUsersListenerOnAFreedPortGetsNothing)
{
    StartBroker();
    const Frame first = ParseFrame(RunRequestor(RequestArguments("", "/a", "en", "GET")).output);
    ASSERT_EQ(PartsOf(first.token).index, 0);
    // Only the effect matters here: the server must end, so that slot 0 has no live owner when its
    // endpoint is rewritten.
    ParseFrame(RunRequestor(RequestArguments(first.token, "/ExitApplication.json", "en", "POST")).output);
    ASSERT_TRUE(WaitForSlotFree(0));
    // The ended server's slot keeps its endpoint, and another user listens
    // there now. (The server's own port waits out its closed connections
    // first; a port of the neighbour's choosing stands in for it.)
    ForeignListener neighbour;
    ASSERT_TRUE(neighbour.Ready()) << "a listener as nobody needs root";
    const std::uint32_t key = 77;
    // Slot and token get the same port and key, so the token check passes. Error:2 must then come
    // from what the requestor finds at the port, not from a stale token.
    OpenTable().Table()->Slot(0).Publish(neighbour.Port(), key);
    const std::string token = "0:" + std::to_string(neighbour.Port()) + ":" + std::to_string(key);
    const ProcessResult result =
        RunRequestor(RequestArguments(token, "/x.json", "en", "POST", "PN1=password&PV1=S3cret!pw"));
    EXPECT_EQ(result.output, std::string("\x09text/html\x00\x07\x00\x00\x00", 15) + "Error:2");
    // Error:2 alone could also follow a request that was sent and left unanswered. This check
    // proves that no byte of it, the password included, reached the other listener.
    EXPECT_EQ(neighbour.Received(), "");
}

// An IPv6-only socket on every address at the live server's port cannot
// take the requestor's IPv4 connection: the relay goes on as before, and
// that socket gets nothing. (Nobody's as root, else this user's.)
TEST_F(Requestor, AnIpv6OnlyListenerOnTheServersPortNeitherBlocksNorReceives)
{
    StartBroker();
    const Frame first = ParseFrame(RunRequestor(RequestArguments("", "/a", "en", "GET")).output);
    ASSERT_EQ(PartsOf(first.token).index, 0);
    // Takes the port out of the live token; the index check above makes sure there is a number for
    // std::stoi to read.
    ForeignListener neighbour(static_cast<std::uint16_t>(std::stoi(PartsOf(first.token).port)), true);
    ASSERT_TRUE(neighbour.Ready());
    const ProcessResult next = RunRequestor(RequestArguments(first.token, "/a", "en", "GET"));
    const Frame answer = ParseFrame(next.output);
    EXPECT_TRUE(answer.complete) << next.output << next.errors;
    // The same token shows that the old session answered, and not a new one started in its place.
    EXPECT_EQ(answer.token, first.token);
    EXPECT_EQ(neighbour.Received(), "");
}

TEST_F(Requestor, ServersThatNeverServe)
{
    StartBroker();
    ::setenv("VW_TESTHOST_MODE", "quit-unready", 1);
    const ProcessResult quit = RunRequestor(RequestArguments("", "/a", "en", "GET"));
    EXPECT_EQ(quit.exitCode, 0);
    // No endpoint was ever published, so there is no frame at all. The dead port below was
    // published, and there the requestor does write a frame, with Error:2.
    EXPECT_EQ(quit.output, "");
    EXPECT_EQ(quit.errors, "Error: no session server started for slot 0 (the responder's log tells why)\n");

    ::setenv("VW_TESTHOST_MODE", "dead-port", 1);
    const ProcessResult dead = RunRequestor(RequestArguments("", "/a", "en", "GET"));
    EXPECT_EQ(dead.output, std::string("\x09text/html\x00\x07\x00\x00\x00", 15) + "Error:2");
    EXPECT_TRUE(dead.errors.starts_with("Port: ")) << dead.errors;

    // No session server at all: the broker logs why, the requestor says so.
    std::filesystem::remove(programFolder_ / "arvoserver");
    const ProcessResult missing = RunRequestor(RequestArguments("", "/a", "en", "GET"));
    EXPECT_EQ(missing.output, "");
    // The slot number is left open, because the dead-port host keeps its slot for three seconds
    // and may or may not still hold it now.
    EXPECT_TRUE(missing.errors.starts_with("Error: no session server started for slot ") &&
                missing.errors.ends_with(" (the responder's log tells why)\n"))
        << missing.errors;
    EXPECT_NE(Log().find("PQD Responder: the session server " + programFolder_.string() +
                         "/arvoserver could not be started: No such file or directory\r\n"),
              std::string::npos)
        << Log();
}

TEST_F(Requestor, ARequestThatCannotBeSentWritesOneLineAndNoFrame)
{
    StartBroker();
    struct Case {
        const char* method;
        const char* path;
        const char* query;
        const char* error;
    };
    // The first two cases spoil the method, the others the path. A line break in the query counts
    // as a path error, since a GET's query becomes part of the target.
    const Case cases[] = {
        {"GE T", "/a", "", "Error: the request method is not valid\n"},
        {"", "/a", "", "Error: the request method is not valid\n"},
        {"GET", "/a b", "", "Error: the request path is not valid\n"},
        {"GET", "/a\r\nX-VW-Token: t", "", "Error: the request path is not valid\n"},
        {"GET", "/a", "q=1\r\nHost: x", "Error: the request path is not valid\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProcessResult result = RunRequestor(RequestArguments("", c.path, "en", c.method, c.query));
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, c.error);
    }
    // The broker is running, so the missing record shows that the request is checked before a
    // session server is asked for.
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "host-0.json"));
}

TEST_F(Requestor, AServerThatNeverPublishesIsGivenUpAfterAMinute)
{
    StartBroker();
    ::setenv("VW_TESTHOST_MODE", "never-ready", 1);
    Common::FakeClock clock;
    // The requestor runs inside this process here, not as a child, because the fake clock cannot
    // reach another process. The waiting must also stay short in real time: the host frees its
    // slot after 30 real seconds, which would end the wait with another error.
    Common::ScopedClock useClock(clock);
    std::string frame;
    std::string errors;
    ArvoRequestor::RequestorOutput output;
    output.frame = [&](const char* data, std::size_t length) {
        frame.append(data, length);
        return length;
    };
    output.error = [&](const std::string& line) { errors += line; };
    EXPECT_EQ(ArvoRequestor::RunRequestor(RequestArguments("", "/a", "en", "GET"), output), 0);
    EXPECT_EQ(frame, "");
    EXPECT_EQ(errors, "Error: the session server did not start within 60 seconds\n");
    EXPECT_GE(clock.TotalSleptMilliseconds(), 60000u);
    // Allows up to 100 ms beyond the minute, as the wait is made of single sleeps and the last one
    // may overshoot.
    EXPECT_LE(clock.TotalSleptMilliseconds(), 60100u);
    // The host did start, so the minute ran out for want of a port and not for want of a server.
    ASSERT_TRUE(HostRecord(0));
}

} // namespace
