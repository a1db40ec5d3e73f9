// The settings kept between turns: the implicit target, the view and
// exit-on-error, as console transcripts on the command-line test machine.
#include "app/cli/engine/CImplicitTarget.h"
#include "app/cli/tests/ExecutorFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

class ConsoleSettings : public CliTest::ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/cli_machine.json"));
    }
};

const char kSetSyntaxError[] = "\nError: Syntax error. Use \"help set\" to see supported settings.\n\n";

TEST_F(ConsoleSettings, TheTargetIsSetShownUsedAndCleared)
{
    EXPECT_EQ(Begin("show target").output, "\n   Target not set.\n\n");
    const Turn set = Begin("set target ctrl slot=0");
    EXPECT_EQ(set.output, "\n   \"controller slot=0\"\n\n");
    EXPECT_EQ(set.result, 0);
    EXPECT_EQ(Begin("target").output, "\n   controller slot=0\n\n");

    // A line without a controller runs on the kept target; the handler
    // then refuses its parameters, which shows the target resolved.
    EXPECT_EQ(Begin("ld 1 modify forced").output, "\nError: Invalid parameters.\n\n");

    const Turn failed = Begin("set target ctrl slot=4");
    EXPECT_EQ(failed.output, "   The target was not changed. Current target: \"controller slot=0\"\n\n");
    EXPECT_EQ(failed.result, 3);

    EXPECT_EQ(Begin("clear target").output, "\n   Target Cleared.\n\n");
    EXPECT_EQ(Begin("show target").output, "\n   Target not set.\n\n");
    const Turn notSet = Begin("set target ctrl slot=4");
    EXPECT_EQ(notSet.output, "   The target was not set. The controller identified by \"slot=4\" was not detected.\n\n");
    EXPECT_EQ(notSet.result, 3);
    // Without a blank after it, "target" is a second command word.
    EXPECT_EQ(Begin("set target").output, "\nError: Syntax error at \"target\"\n\n");
}

TEST_F(ConsoleSettings, ViewAndExitOnErrorAreSetShownAndKeptAcrossRestarts)
{
    EXPECT_EQ(Begin("show view show exitonerror").output, "\n   view=logical\n\n\n   exitonerror=disabled\n\n");
    EXPECT_EQ(Begin("set view=p").output, "\n   view=physical\n\n");
    EXPECT_EQ(Begin("set view=physical exitonerror=enable").output, "\n   view=physical\n\n");
    const Turn wrong = Begin("set exitonerror=enabled");
    EXPECT_EQ(wrong.output, "\n" + std::string(kSetSyntaxError) + "\n");
    EXPECT_EQ(wrong.result, 3);

    EXPECT_EQ(Begin("set eoe=enable").output, "\n   exitonerror=enabled\n\n");
    EXPECT_EQ(Begin("ctrl slot=4 target").result, 4);
    EXPECT_EQ(Begin("set exitonerror=disable").output, "\n   exitonerror=disabled\n\n");
    EXPECT_EQ(Begin("ctrl slot=4 target").result, 3);

    Begin("set target ctrl slot=0");
    VWDCML_PRIVATE::StopCliExecutor();
    VWDCOMMON::SynchronousProcess* executor = VWDCML_PRIVATE::PrepareCliExecutor("arvo", false);
    ASSERT_NE(executor, nullptr);
    VWDCOMMON::StartCliExecutorThread(*executor);
    VWDCOMMON::WaitForCliExecutorReady(*executor);
    EXPECT_EQ(Begin("show view show target").output, "\n   controller slot=0\n\n\n   view=physical\n\n");
}

TEST(ImplicitTargetPhrases, CountOnlyAsWholeWordsOutsideQuotes)
{
    VWDCML_PRIVATE::CImplicitTarget implicit{VWDCML_PRIVATE::CLIPrinter()};
    implicit.SetTargetText("controller slot=0");
    bool view = false;
    bool exitOnError = false;
    struct Case {
        const char* line;
        const char* result;
    };
    const Case cases[] = {
        {"show config", "controller slot=0 show config"},
        {"controller slot=1 show config", "controller slot=1 show config"},
        {"ld 1 modify label=\"clear target\"", "controller slot=0 ld 1 modify label=\"clear target\""},
        {"ld 1 modify label=\"set target x\"", "controller slot=0 ld 1 modify label=\"set target x\""},
        {"show target detail", "controller slot=0 show target detail"},
        {"show viewer", "controller slot=0 show viewer"},
        {"show view", ""},
        {"show target", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(implicit.ApplyToCommandLine(c.line, &view, &exitOnError), c.result);
    }
    VWDCML_PRIVATE::CImplicitTarget none{VWDCML_PRIVATE::CLIPrinter()};
    EXPECT_EQ(none.ApplyToCommandLine("show config", &view, &exitOnError), " show config");
}

} // namespace
