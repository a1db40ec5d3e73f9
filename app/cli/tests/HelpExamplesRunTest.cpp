// Every example of the help runs on a machine that has what its words name:
// none of them may be refused for its form.
#include "app/cli/help/HelpTable.h"
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/cli/tests/HelpExampleLines.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using CliTest::Turn;

// Answers that say the example itself is wrong: its words, its target or
// the kind of device it names, or a device the machine does not have.
const std::regex kRefusedForm("Syntax error|Invalid target syntax|must be a|identified by .* was not detected|"
                              "does not have an? (Storage Enclosure|SEP|array|physicaldrive) identified by",
                              std::regex::icase);

// One row of the table on a machine of its own (slots 1, 3 and 5, each the
// default machine's first controller), since its examples may delete what
// another row's examples name. Every question is declined.
class HelpRowExamples : public CliTest::ConfigCommandFixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    // The example's whole answer, every question declined.
    std::string RunDeclining(const std::string& line)
    {
        Turn turn = Begin(line);
        std::string output = turn.output + turn.prompt;
        for (int questions = 0; !turn.prompt.empty() && questions < 10; ++questions) {
            turn = Continue("n");
            output += turn.output + turn.prompt;
        }
        return output;
    }
};

TEST_P(HelpRowExamples, RunAsWritten)
{
    const VWDCML_PRIVATE::HelpRowText& row = VWDCML_PRIVATE::HelpTableRows()[GetParam()];
    const std::vector<std::string> lines = CliTest::CommandExamples(row);
    if (lines.empty())
        GTEST_SKIP() << "no example a console runs";
    StartOn("app/cli/tests/data/help_machine.json");
    for (const std::string& line : lines) {
        const std::string answer = RunDeclining(line);
        EXPECT_FALSE(std::regex_search(answer, kRefusedForm)) << line << "\n" << answer;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, HelpRowExamples,
                         ::testing::Range(std::size_t(0), VWDCML_PRIVATE::HelpTableRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Row" + std::to_string(info.param + 1);
                         });

} // namespace
