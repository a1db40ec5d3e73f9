// The console test mode: its lines, Esc, the other ways out, and a second
// test mode beside the first.
#include "programs/arvoresponder/tests/ResponderFixture.h"

#include <csignal>

namespace {

using namespace ResponderTesting;

using TestMode = ResponderWorld;

constexpr const char* kStartLines[] = {"Press: Esc to exit.", "Configuration Change Monitor Started",
                                       "PQD Responder Monitor Started"};
constexpr const char* kStopLines[] = {"Configuration Change Monitor Stopped", "PQD Responder Monitor Stopped"};

TEST_F(TestMode, RunsBothMonitorsUntilEscAndASecondOneServesNothing)
{
    ChildProcess first(ResponderPath(), {"-test"}, folder_ / "first.txt");
    for (const char* line : kStartLines)
        ASSERT_TRUE(first.WaitForOutput(line)) << line << first.Output();
    // The broker is up once its pipe is.
    ASSERT_TRUE(first.WaitForOutput("PQD Responder Monitor Started"));

    ChildProcess second(ResponderPath(), {"-test"}, folder_ / "second.txt");
    // Only the real reason, no line about memory or a pipe error code. The
    // configuration monitor's start line may come between the broker's two.
    EXPECT_TRUE(second.WaitForOutput("\nPQD Responder Monitor cannot serve: another "
                                     "responder serves the lock folder " +
                                     (folder_ / "locks").string() + ".\r\n"))
        << second.Output();
    EXPECT_TRUE(second.WaitForOutput("PQD Responder Monitor Stopped")) << second.Output();
    EXPECT_EQ(second.Output().find("could not allocate"), std::string::npos) << second.Output();
    EXPECT_EQ(second.Output().find("Error Creating"), std::string::npos) << second.Output();
    second.Write("x\x1b");
    EXPECT_EQ(second.Wait(), 255);

    // Keys other than Esc go unnoticed.
    first.Write("abc");
    first.Write("\x1b");
    EXPECT_EQ(first.Wait(), 255);
    for (const char* line : kStopLines)
        EXPECT_NE(first.Output().find(line), std::string::npos) << line << first.Output();
}

// The token of a requestor's reply frame.
std::string TokenOf(const std::string& frame)
{
    if (frame.empty())
        return {};
    const std::size_t at = 1 + static_cast<unsigned char>(frame[0]);
    if (at >= frame.size())
        return {};
    return frame.substr(at + 1, static_cast<unsigned char>(frame[at]));
}

TEST_F(TestMode, ARestartedResponderServesTheSessionsThatOutlivedItsPredecessor)
{
    auto request = [&](const std::string& token) {
        ChildProcess requestor((programFolder_ / "arvorequestor").string(),
                               {"", token, "/a.json", "", "en", "GET", "", "", "", ""}, folder_ / "requestor.txt");
        requestor.CloseInput();
        requestor.Wait();
        return requestor.Output();
    };
    std::string token;
    {
        ChildProcess first(ResponderPath(), {"-test"}, folder_ / "first.txt");
        ASSERT_TRUE(first.WaitForOutput("PQD Responder Monitor Started")) << first.Output();
        token = TokenOf(request(""));
        ASSERT_EQ(token.rfind("0:", 0), 0u) << token;
        // Killed outright: its session server lives on, holding the table,
        // and its pipe's socket file stays behind.
        ::kill(first.Pid(), SIGKILL);
        first.Wait();
    }
    ChildProcess second(ResponderPath(), {"-test"}, folder_ / "second.txt");
    ASSERT_TRUE(second.WaitForOutput("PQD Responder Monitor Started")) << second.Output();
    // The surviving session is served on, under its own token; a new one
    // gets the next slot.
    const std::string again = request(token);
    EXPECT_EQ(TokenOf(again), token);
    EXPECT_NE(again.find("\"target\":\"/a.json\""), std::string::npos) << again;
    EXPECT_EQ(TokenOf(request("")).rfind("1:", 0), 0u);
    second.Write("\x1b");
    EXPECT_EQ(second.Wait(), 255);
    EXPECT_EQ(second.Output().find("could not allocate"), std::string::npos) << second.Output();
}

TEST_F(TestMode, EndsAlsoAtTheEndOfInputAndOnSigterm)
{
    {
        ChildProcess closed(ResponderPath(), {"-test"}, folder_ / "closed.txt");
        ASSERT_TRUE(closed.WaitForOutput("PQD Responder Monitor Started"));
        closed.CloseInput();
        EXPECT_EQ(closed.Wait(), 255);
        EXPECT_NE(closed.Output().find("PQD Responder Monitor Stopped"), std::string::npos) << closed.Output();
    }
    ChildProcess signalled(ResponderPath(), {"-test"}, folder_ / "signalled.txt");
    ASSERT_TRUE(signalled.WaitForOutput("PQD Responder Monitor Started"));
    ::kill(signalled.Pid(), SIGTERM);
    EXPECT_EQ(signalled.Wait(), 255);
    EXPECT_NE(signalled.Output().find("PQD Responder Monitor Stopped"), std::string::npos) << signalled.Output();
}

} // namespace
