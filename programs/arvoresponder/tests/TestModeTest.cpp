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
    EXPECT_TRUE(second.WaitForOutput("PQD Responder Monitor could not allocate global shared memory."))
        << second.Output();
    EXPECT_TRUE(second.WaitForOutput("PQD Responder Monitor Stopped")) << second.Output();
    second.Write("x\x1b");
    EXPECT_EQ(second.Wait(), 255);

    // Keys other than Esc go unnoticed.
    first.Write("abc");
    first.Write("\x1b");
    EXPECT_EQ(first.Wait(), 255);
    for (const char* line : kStopLines)
        EXPECT_NE(first.Output().find(line), std::string::npos) << line << first.Output();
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
