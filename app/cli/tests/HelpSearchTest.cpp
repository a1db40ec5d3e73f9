// The help table and its search: word sets, which rows each topic and each
// keyword of the overview selects, and the texts printed from the rows.
#include "app/cli/help/CHelpSearch.h"
#include "app/cli/help/HelpCommand.h"
#include "app/cli/help/HelpTable.h"
#include "app/cli/tests/HelpExampleLines.h"
#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/facade/ValueWordTables.h"
#include "app/cli/grammar/CommandGrammar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using Words = std::vector<std::string>;
using RowNumbers = std::vector<int>;

Words WordsOf(const Common::set<std::string>& set)
{
    Words words;
    for (const auto& word : set)
        words.push_back(word.first);
    return words;
}

// The one-based table numbers of the rows a search kept.
RowNumbers RowsFound(const CHelpSearch& search)
{
    const auto table = HelpTableRows();
    RowNumbers numbers;
    for (const HelpEntry& row : search.Rows()) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (row.sKeywords == table[i].keywords && row.sSyntax == table[i].syntax &&
                row.sDescription == table[i].description) {
                numbers.push_back(static_cast<int>(i) + 1);
                break;
            }
        }
    }
    return numbers;
}

RowNumbers Range(int first, int last)
{
    RowNumbers numbers;
    for (int i = first; i <= last; ++i)
        numbers.push_back(i);
    return numbers;
}

RowNumbers Join(std::initializer_list<RowNumbers> parts)
{
    RowNumbers joined;
    for (const RowNumbers& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

TEST(MakeKeywordSet, SplitsDropsLowerCaseSAndKeepsQuotedPhrases)
{
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"drives drive", {"drive"}},
        {"show", {"how"}},
        {"SAS drives", {"drive", "sas"}},
        {" a", {"", "a"}},
        {" ", {""}},
        {"a  b", {"a", "b"}},
        {"a   ", {"a"}},
        {"\"array controllers\"x ctrl", {"array controllersx", "ctrl"}},
        {"\"open phrase s", {"open phrase s"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordsOf(MakeKeywordSet(c.text)), c.words) << '"' << c.text << '"';
}

TEST(HelpTable, HoldsTheRowsOfEveryCommandWordAndEndsWithFlash)
{
    const auto rows = HelpTableRows();
    ASSERT_EQ(rows.size(), 106u);
    std::map<std::string, int> commands;
    int withMixedMode = 0;
    for (const HelpRowText& row : rows) {
        ++commands[row.command];
        withMixedMode += row.mixedModeExamples[0] != '\0';
    }
    EXPECT_EQ(commands["modify"], 50);
    EXPECT_EQ(commands["show"], 4);
    EXPECT_EQ(commands["remove"], 2);
    EXPECT_EQ(commands["target"], 28);
    EXPECT_EQ(commands["<command>"], 2);
    EXPECT_EQ(commands[""], 6);
    EXPECT_EQ(commands[" "], 2);
    EXPECT_EQ(commands["show ssdinfo"], 1);
    EXPECT_EQ(commands["create modify"], 1);
    EXPECT_EQ(withMixedMode, 1);
    EXPECT_STREQ(rows[105].command, "flash");
    // Rows kept exactly as they have always read.
    EXPECT_STREQ(rows[21].examples, "ctrl ch=\"lab 3\" show config detail");
    EXPECT_STREQ(rows[21].keywords, " show display print config layout detail verbose");
    EXPECT_STREQ(rows[57].syntax, "arvocli -page");
    EXPECT_STREQ(rows[57].keywords, "page pagination paginat e");
    EXPECT_STREQ(rows[104].syntax, "-configfile <fullpath_to_filename>");
    EXPECT_STREQ(rows[104].command, " ");
    EXPECT_STREQ(rows[54].mixedModeExamples, "controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                                             "controller slot=1 pd cn0:1:1 modify bootvolume=none");
}

// The value words the command line takes for a parameter, from the tables
// that turn typed words into attribute values; empty where it takes any
// value (numbers, names, addresses).
std::set<std::string> ValueWordsOf(const std::string& parameter)
{
    std::set<std::string> words;
    // A word that names several settings ("action", "user") takes the
    // values of whichever its command means: not judged here.
    int settings = 0;
    for (const auto& entry : ParameterWordTable())
        settings += entry.second == parameter;
    if (settings != 1)
        return words;
    for (const auto& [attribute, word] : ParameterWordTable()) {
        if (word != parameter)
            continue;
        const auto values = ValueWordTable().find(attribute);
        if (values == ValueWordTable().end())
            continue;
        for (const auto& value : values->second)
            words.insert(value.first);
    }
    return words;
}

// What is wrong with a value of the parameter, empty when nothing is. Words
// that ask for a value or a default are taken by every command.
std::string ValueFault(const std::string& parameter, const std::string& value)
{
    static const std::set<std::string> kAnyParameter = {"?", "default", "min", "max", "maxmbr"};
    const std::set<std::string> words = ValueWordsOf(parameter);
    if (words.empty() || kAnyParameter.count(value) != 0 || words.count(value) != 0)
        return {};
    return parameter + "=" + value + " is no value of " + parameter;
}

// What the grammar refuses in an example line, empty when it takes it.
std::string GrammarFault(const std::string& example)
{
    const std::string line = ExpandShorthand(example);
    if (line == "version" || line == "autoconfig" || line == "rescan")
        return {};
    // The console's own settings are taken before the grammar sees a line.
    for (const char* setting : {"set target ", "show target", "clear target"})
        if (line.rfind(setting, 0) == 0)
            return {};
    const std::vector<std::string> words = SplitCommandLine(line, false, ' ');
    const auto command = std::find_if(words.begin(), words.end(), IsCommandWord);
    if (command == words.end())
        return "no command word";
    const std::vector<std::string> commandWords(command, words.end());
    const std::string misplaced = FindCommandSyntaxError(commandWords);
    if (!misplaced.empty())
        return "syntax error at " + misplaced;
    for (const std::string& word : commandWords) {
        if (!IsWellFormedCommandPart(word))
            return "syntax error at " + word;
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            const std::string fault = ValueFault(word.substr(0, equals), word.substr(equals + 1));
            if (!fault.empty())
                return fault;
        }
    }
    return {};
}

using CliTest::CommandExamples;

TEST(HelpTable, EveryExampleIsALineTheGrammarTakes)
{
    const auto rows = HelpTableRows();
    std::size_t examples = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const std::string& line : CommandExamples(rows[i])) {
            ++examples;
            EXPECT_EQ(GrammarFault(line), "") << "row " << i + 1 << ": " << line;
        }
    }
    // The shorthand pairs and the console switches alone are left out.
    EXPECT_GT(examples, 150u);
}

TEST(HelpTable, EverySyntaxNamesParametersAndValuesTheGrammarTakes)
{
    // name=alternative|alternative..., up to a blank, a bracket or a line end.
    const std::regex parameter(R"(([a-z0-9]+)=([^\s\[\]]*))");
    const std::regex plainWord(R"([a-z0-9+_]+)");
    const auto rows = HelpTableRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string syntax = rows[i].syntax;
        for (auto it = std::sregex_iterator(syntax.begin(), syntax.end(), parameter); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            // Target words stand in the target formats' rows.
            if (name == "slot" || name == "serialnumber")
                continue;
            EXPECT_TRUE(IsParameterName(name)) << "row " << i + 1 << ": " << name;
            std::istringstream alternatives((*it)[2]);
            for (std::string value; std::getline(alternatives, value, '|');) {
                if (std::regex_match(value, plainWord))
                    EXPECT_EQ(ValueFault(name, value), "") << "row " << i + 1;
            }
        }
    }
}

TEST(HelpSearch, EveryTopicSelectsItsOwnRows)
{
    const std::map<std::string, RowNumbers> expected = {
        {"add", {1}},
        {"create", {4}},
        {"delete", {5}},
        {"diag", {27}},
        {"modify", Join({{2, 3},
                         Range(6, 8),
                         Range(10, 18),
                         Range(28, 30),
                         {39},
                         Range(41, 56),
                         {61},
                         Range(67, 69),
                         {73, 88, 90},
                         Range(93, 95),
                         Range(97, 103)})},
        {"remove", {5, 19, 20}},
        {"rescan", {21}},
        {"shorthand", {25}},
        {"show", {22, 23, 24}},
        {"target", {31, 32, 33}},
    };
    const Common::map<std::string, std::string> topics = BuildHelpTopics();
    ASSERT_EQ(topics.Size(), expected.size());
    for (const auto& topic : topics) {
        SCOPED_TRACE(topic.first);
        ASSERT_EQ(expected.count(topic.first), 1u);
        const CHelpSearch search(topic.second, " ");
        EXPECT_TRUE(search.Found());
        EXPECT_EQ(RowsFound(search), expected.at(topic.first));
    }
}

TEST(HelpSearch, KeywordsOfTheOverviewFindTheirRows)
{
    const std::map<std::string, RowNumbers> expected = {
        {"heal", {66}},
        {"version", {59}},
        {"migrate", {16}},
        {"expand", {1, 7}},
        {"extend", {8}},
        {"flash", {106}},
        {"ctrlpasswdstate", {90}},
        {"clearencryptionconfig", {79}},
        {"encode", {82}},
        {"encrypt", {70}},
        {"enableencryption", {72}},
        {"encryption", {73}},
        {"eula", {92}},
        {"fwlock", {77}},
        {"import", {87}},
        {"instantsecureerase", {88}},
        {"localkeymanagermode", {72, 73}},
        {"login", {75}},
        {"logout", {76}},
        {"recoverpassword", {81}},
        {"rekey", {84}},
        {"remotekey", {72}},
        {"removectrlpasswd", {91}},
        {"rescankeys", {83}},
        {"setmasterkeycache", {86}},
        {"setctrlpasswd", {89}},
        {"setpasswd", {74}},
        {"setrecoveryparams", {80}},
        {"unlockvolumes", {78}},
        {"show config", {22}},
        {"page", {58}},
        {"configfile", {105}},
        {"bootvolume", {55}},
        {"add drives", {1}},
    };
    for (const auto& [text, rows] : expected)
        EXPECT_EQ(RowsFound(CHelpSearch(text, "")), rows) << text;
}

TEST(HelpSearch, PluralsMeetAndALeadingBlankKeepsOnlyRowsThatBeginWithOne)
{
    const RowNumbers drives = RowsFound(CHelpSearch("drives", ""));
    EXPECT_FALSE(drives.empty());
    EXPECT_EQ(RowsFound(CHelpSearch("drive", "")), drives);

    const CHelpSearch blankFirst(" drives", "");
    ASSERT_TRUE(blankFirst.Found());
    for (const HelpEntry& row : blankFirst.Rows())
        EXPECT_EQ(row.sKeywords.front(), ' ') << row.sKeywords;
    EXPECT_LT(blankFirst.Rows().Size(), drives.size());

    EXPECT_FALSE(CHelpSearch("xyz", "").Found());
    EXPECT_EQ(CHelpSearch("", "").Rows().Size(), 106u);
}

TEST(HelpSearch, DocumentationLinesFollowEachRowsCommandWord)
{
    // An empty syntax still prints the prefix; the description ends with the
    // target sentence.
    EXPECT_EQ(CHelpSearch("rescan refresh", "").GetDocumentation(),
              "The following documentation pertains to your search:\n"
              "\n"
              "<target> rescan \n"
              "   The rescan command detects newly added controllers. The target does not need\n"
              "   to be specified for this operation because rescan operates at the top level \n"
              "   to discover new controllers.\n"
              "   ");
    // The console switches print without the target; a one-blank command
    // word leaves three blanks after it.
    EXPECT_EQ(CHelpSearch("page", " ").GetDocumentation().substr(0, 16), "  arvocli -page\n");
    EXPECT_NE(CHelpSearch("configfile", "")
                  .GetDocumentation()
                  .find(":\n\n<target>   -configfile <fullpath_to_filename>\n   The \"-configfile\""),
              std::string::npos);
}

TEST(HelpSearch, MixedModeExamplesFollowTheirRowOnlyWhenAskedFor)
{
    const CHelpSearch search("bootvolume", "");
    const std::string plain = "Examples:\n"
                              "   controller slot=1 ld 1 modify bootvolume=primary\n"
                              "   controller slot=1 modify bootvolume=none\n"
                              "   controller slot=1 ld 1 modify bootvolume=none\n";
    EXPECT_EQ(search.GetExamples(false), plain);
    EXPECT_EQ(search.GetExamples(true), plain.substr(0, plain.size() - 1) +
                                            "\n   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                                            "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n");
    // Rows without such examples gain no blank line.
    const CHelpSearch several("expand", "");
    EXPECT_EQ(several.GetExamples(true), several.GetExamples(false));
}

} // namespace
} // namespace VWDCML_PRIVATE
