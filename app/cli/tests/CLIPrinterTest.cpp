// The printer, the one error form and the wrapping it uses, the parameter
// takers and the report of a parameter no handler took.
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/show/CommandFlags.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

class Printing : public testing::Test {
protected:
    void SetUp() override { ResetCommandFlags(); }
    void TearDown() override { ResetCommandFlags(); }

    std::string Printed() { return sink_.GetText(); }

    Common::OutputStreamToBuffer sink_;
    CLIPrinter printer_{&sink_};
};

TEST_F(Printing, PrintPadsToTheWidthAndStopsAtANul)
{
    printer_.Print("abc", 6);
    printer_.Print("|");
    printer_.Print("abc", 2);
    printer_.Print(std::string("ab\0cd", 5), 0);
    EXPECT_EQ(Printed(), "abc   |abcab");
}

TEST_F(Printing, ADisabledCopyLeavesTheOthersPrinting)
{
    CLIPrinter quiet = printer_;
    quiet.Disable();
    quiet.PrintLine("hidden");
    quiet.PrintLines("a*-*b", "", "\n", 0);
    printer_.PrintLine("shown");
    EXPECT_EQ(Printed(), "shown\n");
}

TEST_F(Printing, PrintLinesPrintsEveryItemRepeatsIncluded)
{
    printer_.PrintLines("a*-*bb*-*a", "- ", ";\n", 6);
    printer_.PrintLines("", "never", "\n", 0);
    EXPECT_EQ(Printed(), "- a;\n - bb;\n- a;\n ");
}

// Words of nine letters, each of its own letter so that a repeated or lost
// word shows.
std::string NineLetterWords(char first, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : " ") + std::string(9, static_cast<char>(first + i));
    return text;
}

TEST(WordWrap, BreaksAtSeventyNineColumnsAndIndentsAfterThePrefix)
{
    const std::string indent(7, ' ');
    struct Case {
        std::string text;
        std::string prefix;
        std::string wrapped;
    } cases[] = {
        {"", "Error: ", "Error: "},
        {" ", "", ""},
        {"\nabc", "", "\nabc"},
        {"abc\ndef", "Error: ", "Error: abc\n" + indent + "def"},
        // A blank after a line feed stays behind the indent; without a
        // prefix it goes.
        {"ab\n cd", "Error: ", "Error: ab\n" + indent + " cd"},
        {"ab\n cd", "", "ab\ncd"},
        // The word that would cross column 79 moves whole, without the blank
        // before it.
        {NineLetterWords('a', 10),
         "Error: ", "Error: " + NineLetterWords('a', 7) + "\n" + indent + NineLetterWords('h', 3)},
        // The same after a line feed: no word is repeated or lost.
        {"x\n" + NineLetterWords('a', 8),
         "Error: ", "Error: x\n" + indent + NineLetterWords('a', 7) + "\n" + indent + NineLetterWords('h', 1)},
        // A word longer than a line is cut at column 79.
        {std::string(100, 'w'), "Error: ", "Error: " + std::string(72, 'w') + "\n" + indent + std::string(28, 'w')},
        // So is one of several lines behind a short word, at every line.
        {"ab " + std::string(200, 'w') + " cd", "Error: ",
         "Error: ab " + std::string(69, 'w') + "\n" + indent + std::string(72, 'w') + "\n" + indent +
             std::string(59, 'w') + " cd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordWrap(c.text, c.prefix), c.wrapped) << '"' << c.text << '"';
}

TEST_F(Printing, AnErrorPrintsItsFormAndMarksTheTurn)
{
    EXPECT_FALSE(printer_.PrintError("Invalid size.", "Use help modify"));
    EXPECT_EQ(Printed(), "\nError: Invalid size.\nUse help modify\n");
    EXPECT_FALSE(IsCommandErrorFree());
    EXPECT_FALSE(IsExitRequested());

    sink_.ClearChunks();
    printer_.PrintError("No detail.");
    EXPECT_EQ(Printed(), "\nError: No detail.\n\n");

    // Empty lines inside the message and a closing line feed print empty,
    // not as lines of the indent's blanks.
    sink_.ClearChunks();
    printer_.PrintError("First.\n\nSecond.\n");
    EXPECT_EQ(Printed(), "\nError: First.\n\n       Second.\n\n\n");
}

TEST_F(Printing, AnErrorUnderExitOnErrorRequestsTheExitEvenWhenQuiet)
{
    SetExitOnErrorEnabled(true);
    CLIPrinter quiet = printer_;
    quiet.Disable();
    EXPECT_TRUE(quiet.PrintError("Hidden."));
    EXPECT_EQ(Printed(), "");
    EXPECT_FALSE(IsCommandErrorFree());
    EXPECT_TRUE(IsExitRequested());
}

TEST(ParameterTakers, TakeTheFirstMatchingPairOnly)
{
    ParameterList parameters;
    for (const auto& [name, value] : {std::pair{"size", "10"}, {"forced", "yes"}, {"size", "20"}, {"forced", ""}})
        parameters.PushBack(Common::pair<std::string, std::string>(name, value));

    EXPECT_EQ(TakeParameterValue(parameters, "size", "max"), "10");
    EXPECT_EQ(TakeParameterValue(parameters, "raid", "5"), "5");
    // A flag is taken only without a value: forced=yes stays.
    EXPECT_TRUE(TakeFlagParameter(parameters, "forced"));
    EXPECT_FALSE(TakeFlagParameter(parameters, "forced"));
    EXPECT_FALSE(TakeFlagParameter(parameters, "drives"));
    ASSERT_EQ(parameters.Size(), 2u);
    EXPECT_EQ(parameters.begin()->first, "forced");
    EXPECT_EQ(parameters.begin()->second, "yes");
    EXPECT_EQ(TakeParameterValue(parameters, "size", ""), "20");
}

TEST_F(Printing, AnUnusedParameterIsReportedWithTheLineItsSecretsMasked)
{
    StorageUTILS utilities(printer_);
    EXPECT_FALSE(utilities.RejectUnusedParameters());
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(IsCommandErrorFree());

    utilities.commandLine = "ctrl slot=1 modify forced=yes password=\"two words\" masterkey=k1 answer=rex drives=1:1";
    utilities.parameters.PushBack(Common::pair<std::string, std::string>("forced", "yes"));
    EXPECT_TRUE(utilities.RejectUnusedParameters());
    EXPECT_EQ(Printed(), "\nCommand Line Entered: \n"
                         "   ctrl slot=1 modify forced=yes password=**** masterkey=**** answer=**** drives=1:1\n"
                         "\nError: \"forced\"  See help for usage.\n\n");
    EXPECT_FALSE(IsCommandErrorFree());
}

} // namespace
} // namespace VWDCML_PRIVATE
