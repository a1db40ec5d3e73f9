// Every example of the help runs on a machine that has what its words name:
// none of them may be refused for its form, and none may fail for anything
// but what that machine holds.
#include "app/cli/help/HelpTable.h"
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/cli/tests/HelpExampleLines.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using CliTest::Turn;

// Answers that say the example itself is wrong: its words, its target or
// the kind of device it names, or a device the machine does not have.
const std::regex kRefusedForm("Syntax error|Invalid target syntax|must be a|identified by .* was not detected|"
                              "does not have an? (Storage Enclosure|SEP|array|physicaldrive) identified by",
                              std::regex::icase);

// Refusals in which the machine, not the example's words, declines: the help
// machine has no encryption, an OrrinCache on its arrays, drives in use where
// some examples name free ones, runs online, and the image files the flash
// examples name are not there. Any other error is the example's own.
const std::regex kMachineDeclines(
    "not supported with the current configuration|Encryption not supported|does not support encryption|"
    "Regular file does not exist|only valid in the offline environment|ACE not supported|HBA Mode NOT supported|"
    "only supported on Orrin HBA controllers|does not have power down capability|\"orrin cached\"|"
    "Cannot add physical drive|must match the drives in the targeted array|Array not created|"
    "No valid drives specified|drives specified are data drives|does not have any supported physical drives|"
    "does not have a logicaldrive identified by\\s+\"osname|crypto user\\s+be logged in|"
    "can not be added to the array as a spare|does not contain spare|Array is transforming|"
    "There are no options currently available");

// Answers that say the example's parameters are wrong, whatever the machine:
// a value or a name the command does not take, a parameter left over, or an
// inline login made of what the example meant for something else (which
// logs the crypto user out).
const std::regex kWrongParameters("Invalid parameters|See help for usage|Command Line Entered|logged out");

const std::regex kMissingImage("Invalid parameters\\.  Regular file does not exist\\.");

// A report command answers 1 for the report it wrote.
const std::regex kReportCommand(" (diag|genkdxrep|genssdrep) ");

// The example of the show row names a chassis ("ch=") that no target
// selector of this system takes.
const char kChassisExample[] = "ctrl ch=\"lab 3\" show config detail";

// Each error of an answer, from its "Error:" to the next one.
std::vector<std::string> ErrorsOf(const std::string& answer)
{
    std::vector<std::string> errors;
    for (std::size_t at = answer.find("Error:"); at != std::string::npos;) {
        const std::size_t next = answer.find("Error:", at + 1);
        errors.push_back(answer.substr(at, next - at));
        at = next;
    }
    return errors;
}

class HelpExamples : public CliTest::ConfigCommandFixture {
protected:
    // The example's whole answer, every question declined, and the codes
    // of its last turn.
    Turn RunDeclining(const std::string& line)
    {
        Turn turn = Begin(line);
        std::string output = turn.output + turn.prompt;
        for (int questions = 0; !turn.prompt.empty() && questions < 10; ++questions) {
            turn = Continue("n");
            output += turn.output + turn.prompt;
        }
        turn.output = std::move(output);
        return turn;
    }
};

// One row of the table on a machine of its own (slots 1, 3 and 5, each the
// default machine's first controller), since its examples may delete what
// another row's examples name. Every question is declined.
class HelpRowExamples : public HelpExamples, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HelpRowExamples, RunAsWritten)
{
    const VWDCML_PRIVATE::HelpRowText& row = VWDCML_PRIVATE::HelpTableRows()[GetParam()];
    const std::vector<std::string> lines = CliTest::CommandExamples(row);
    if (lines.empty())
        GTEST_SKIP() << "no example a console runs";
    StartOn("app/cli/tests/data/help_machine.json");
    // Background work (a rebuild) done: the arrays take changes.
    sim_->clock().Advance(24ull * 3600 * 1000);
    for (const std::string& line : lines) {
        if (line == kChassisExample)
            continue;
        const Turn turn = RunDeclining(line);
        EXPECT_FALSE(std::regex_search(turn.output, kRefusedForm)) << line << "\n" << turn.output;
        // The image files the flash examples name are not there, which the
        // command says in the words of a wrong parameter.
        const std::string wrong = std::regex_replace(turn.output, kMissingImage, "");
        EXPECT_FALSE(std::regex_search(wrong, kWrongParameters)) << line << "\n" << turn.output;
        // Nor may it fail for any reason but what the machine holds.
        const std::vector<std::string> errors = ErrorsOf(turn.output);
        for (const std::string& error : errors)
            EXPECT_TRUE(std::regex_search(error, kMachineDeclines)) << line << "\n" << turn.output;
        if (errors.empty()) {
            EXPECT_EQ(turn.returnCode, 0) << line << "\n" << turn.output;
            EXPECT_EQ(turn.result, std::regex_search(line, kReportCommand) ? 1 : 0) << line << "\n" << turn.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, HelpRowExamples,
                         ::testing::Range(std::size_t(0), VWDCML_PRIVATE::HelpTableRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Row" + std::to_string(info.param + 1);
                         });

// The encryption rows on a controller that has encryption, in the state each
// example needs: the set-up examples on a controller with nothing set up,
// the others once it is set up and the crypto user is logged in, with the
// examples that end the login or the set-up last. One machine per state;
// every question is declined, and no example may log anyone out but the
// one whose work that is.
TEST_F(HelpExamples, EncryptionRowsRunInTheStateTheyNeed)
{
    const char kLogoutRow = 76;
    const struct {
        const char* state;
        std::vector<const char*> setUp;
        std::vector<int> rows;
    } groups[] = {
        {"nothing set up", {}, {92, 70, 72}},
        {"nothing set up, express", {}, {71}},
        // Setting encryption up logs the crypto user in.
        {"set up, crypto user logged in",
         {"controller slot=3 enableencryption encryption=on eula=yes masterkey=examplekey01 localkeymanagermode=on "
          "mixedvolumes=on password=Made-Up-1"},
         {74, 75, 77, 78, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 93, 94, 95, 73, 79, kLogoutRow}},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.state);
        StartOn("app/cli/tests/data/help_encryption_machine.json");
        for (const char* line : group.setUp)
            ASSERT_EQ(Begin(line).result, 0) << line;
        for (const int number : group.rows) {
            const VWDCML_PRIVATE::HelpRowText& row = VWDCML_PRIVATE::HelpTableRows()[static_cast<std::size_t>(number - 1)];
            for (const std::string& line : CliTest::CommandExamples(row)) {
                const Turn turn = RunDeclining(line);
                EXPECT_FALSE(std::regex_search(turn.output, kRefusedForm)) << line << "\n" << turn.output;
                const std::string wrong = number == kLogoutRow ? std::regex_replace(turn.output,
                                                                                     std::regex("logged out"), "")
                                                               : turn.output;
                EXPECT_FALSE(std::regex_search(wrong, kWrongParameters)) << line << "\n" << turn.output;
            }
        }
        VWDCML_PRIVATE::StopCliExecutor();
        CliTest::ResetCommandLine();
        Reset();
        sim_.reset();
    }
}

} // namespace
