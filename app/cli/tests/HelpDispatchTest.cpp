// Help reached through the interpreter: its three opening words, help after
// a target, the failed search's result, and an implicit target that does
// not resolve.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace CliTest {
namespace {

bool HasPrefix(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

class HelpThroughExecutor : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor();
    }
};

TEST_F(HelpThroughExecutor, EveryOpeningWordAndHelpAfterATargetPrintTheOverview)
{
    for (const char* line : {"help", "HELP", "zaruroror", "orrinhelp", "ctrl all help"}) {
        const Turn turn = Begin(line);
        EXPECT_TRUE(HasPrefix(turn.output, "\nCLI Syntax\n   A typical ARVOCLI command line")) << line;
        EXPECT_EQ(turn.result, 0) << line;
    }
}

TEST_F(HelpThroughExecutor, SearchesAnswerAndAFailedOneFailsTheTurn)
{
    const Turn version = Begin("help version");
    EXPECT_EQ(version.result, 0);
    EXPECT_TRUE(HasPrefix(version.output, "\nThe following documentation pertains to your search:\n\n  version\n"));

    // Shorthand expands before the search: "pd" is physicaldrive.
    const Turn shorthand = Begin("help pd");
    EXPECT_EQ(shorthand.result, 0);
    EXPECT_NE(shorthand.output.find("<target> add [drives="), std::string::npos);

    const Turn failed = Begin("help xyz");
    EXPECT_TRUE(HasPrefix(failed.output, "\n\nError: No help content matches the search criteria."));
    EXPECT_EQ(failed.result, 3);
}

class HelpOnCliMachine : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/cli_machine.json"));
    }
};

TEST_F(HelpOnCliMachine, BootvolumeAddsTheMixedModeLinesForAMixedModeImplicitTarget)
{
    const std::string mixedLines = "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                                   "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n";
    EXPECT_EQ(Begin("help bootvolume").output.find(mixedLines), std::string::npos);
    // Slot 6 runs in mixed mode.
    ASSERT_EQ(Begin("set target ctrl slot=6").result, 0);
    const Turn mixed = Begin("help bootvolume");
    EXPECT_EQ(mixed.result, 0);
    EXPECT_NE(mixed.output.find(mixedLines), std::string::npos);
    ASSERT_EQ(Begin("set target ctrl slot=0").result, 0);
    EXPECT_EQ(Begin("help bootvolume").output.find(mixedLines), std::string::npos);
}

TEST(HelpInterpreter, AnImplicitTargetThatDoesNotResolveNeitherPrintsNorFails)
{
    VWDCML_PRIVATE::ResetCommandFlags();
    FacadeTest::CapturedPrinter out;
    VWDCML_PRIVATE::StorageCLI cli(out.printer, nullptr);
    cli.SetImplicitTargetText("ctrl slot=9");
    bool reportWritten = true;
    cli.ProcessCommandLine("help bootvolume", &reportWritten);
    const std::string text = out.Text();
    EXPECT_TRUE(HasPrefix(text, "\nThe following documentation pertains to your search:\n\n<target> modify "
                                "[bootvolume=primary|secondary|none|?]\n"))
        << text;
    EXPECT_EQ(text.find("Error"), std::string::npos);
    EXPECT_EQ(text.find("CN0:1:1"), std::string::npos);
    EXPECT_TRUE(VWDCML_PRIVATE::IsCommandErrorFree());
    EXPECT_FALSE(reportWritten);
    VWDCML_PRIVATE::ResetCommandFlags();
}

} // namespace
} // namespace CliTest
