// The word tables, the splitter, the wildcard test and the shorthand
// expansion every command line passes through.
#include "app/cli/grammar/CommandGrammar.h"

#include "app/cli/grammar/CommandWordTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using Words = std::vector<std::string>;

TEST(CommandWordTables, CountsAndSpotRows)
{
    EXPECT_EQ(CommandWords().size(), 37u);
    EXPECT_EQ(FlagOptions().size(), 26u);
    EXPECT_EQ(ParameterNames().size(), 102u);
    EXPECT_EQ(ShorthandPairs().size(), 46u);
    for (auto table : {CommandWords(), FlagOptions(), ParameterNames()})
        EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size()) << "a word twice";

    EXPECT_TRUE(IsCommandWord("create"));
    EXPECT_TRUE(IsCommandWord("fixmbr"));
    EXPECT_TRUE(IsCommandWord("expresslocalencryption"));
    EXPECT_FALSE(IsCommandWord("Show"));
    EXPECT_FALSE(IsCommandWord("controller"));
    EXPECT_TRUE(IsFlagOption("forced"));
    EXPECT_TRUE(IsFlagOption("startrebuild"));
    EXPECT_FALSE(IsFlagOption("raid"));
    EXPECT_TRUE(IsParameterName("raid"));
    EXPECT_TRUE(IsParameterName("rebuildmode"));
    EXPECT_FALSE(IsParameterName("forced"));
    // Three words are both.
    for (const char* both : {"eula", "view", "exitonerror"}) {
        EXPECT_TRUE(IsFlagOption(both)) << both;
        EXPECT_TRUE(IsParameterName(both)) << both;
    }
}

TEST(CommandGrammar, SplitCommandLine)
{
    const struct {
        const char* text;
        bool keepQuotes;
        Words expected;
    } cases[] = {
        {" a b", true, {"", "a", "b"}},
        {"   a", true, {"", "a"}},
        {"a  b", true, {"a", "b"}},
        {"a b ", true, {"a", "b"}},
        {"", true, {}},
        {"ldl=\"My Data\" x", true, {"ldl=\"My Data\"", "x"}},
        {"ldl=\"My Data\" x", false, {"ldl=My Data", "x"}},
        {"file=\"unclosed rest  of it", true, {"file=\"unclosed rest  of it"}},
        {"a\"\"b", true, {"a\"\"b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text, c.keepQuotes, ' '), c.expected) << c.text;
    EXPECT_EQ(SplitCommandLine("1:2::3", false, ':'), (Words{"1", "2", "3"}));
}

TEST(CommandGrammar, SplitAndJoinWords)
{
    EXPECT_EQ(SplitWords("  ctrl\r\nslot=1   show \n"), (Words{"ctrl", "slot=1", "show"}));
    EXPECT_EQ(SplitWords(" \r\n "), Words{});
    EXPECT_EQ(JoinWords({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(JoinWords({}, " "), "");
}

TEST(CommandGrammar, TargetHasWildcard)
{
    const struct {
        const char* line;
        bool expected;
    } cases[] = {
        {"controller slot=1 logicaldrive all show", true},
        {"controller all show", true},
        {"controller slot=1 physicaldrive allunassigned show", true},
        {"controller slot=1 enclosure port=1E box=1 show", true},
        {"controller slot=1 physicaldrive status=failed show", true},
        {"controller slot=1 show status", false},
        {"controller slot=1 modify drives=all", false},
        // Values are never looked at.
        {"controller serialnumber=tall1 show", false},
        {"controller chassisname=port=x show", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetHasWildcard(c.line), c.expected) << c.line;
}

TEST(CommandGrammar, ExpandShorthand)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"CTRL SLOT=1 PD ALL SHOW", "controller slot=1 physicaldrive all show"},
        {"ctrl slot=1 array a modify ldl=My_Data", "controller slot=1 array A modify logicaldrivelabel=My_Data"},
        {"ctrl slot=1 create type=ld drives=au", "controller slot=1 create type=logicaldrive drives=allunassigned"},
        {"ctrl slot=1 array all show", "controller slot=1 array all show"},
        // A command or a drive word after "array" is no array's letter.
        {"ctrl slot=1 array show", "controller slot=1 array show"},
        {"ctrl slot=1 array ld 1 show", "controller slot=1 array logicaldrive 1 show"},
        {"ctrl slot=1 create type=\"ld\"", "controller slot=1 create type=logicaldrive"},
        {"x", "exit"},
        {"X", "exit"},
        // A case-kept value is never rewritten, even when it is a short form.
        {"ctrl slot=1 login user=crypto password=x", "controller slot=1 login user=crypto password=x"},
        {"ctrl slot=1 setpasswd password=MyPass", "controller slot=1 setpasswd password=MyPass"},
        {"ctrl slot=1 modify ldl=\"My Label\"", "controller slot=1 modify logicaldrivelabel=\"My Label\""},
        {"ctrl slot=1 ld 1 modify ldl=ld", "controller slot=1 logicaldrive 1 modify logicaldrivelabel=ld"},
        {"ctrl slot=1 modify file=C:\\Temp\\FW.bin", "controller slot=1 modify file=C:\\Temp\\FW.bin"},
        {"ctrl slot=1 pd 1I:1:1 modify dt=SAS", "controller slot=1 physicaldrive 1i:1:1 modify drivetype=sas"},
        {"ctrl\tslot=1\t\tshow", "controller slot=1 show"},
        {"   ctrl   slot=1   show   ", "controller slot=1 show"},
        {"   ", ""},
        {"ctrl slot=1 modify ss=64 ssd=3", "controller slot=1 modify stripsize=64 surfacescandelay=3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandShorthand(c.line), c.expected) << c.line;
}

} // namespace
} // namespace VWDCML_PRIVATE
