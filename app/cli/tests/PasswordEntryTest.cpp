// Password entry: a typed password is judged without a prompt, an empty one
// is asked for (once, or twice with a confirmation), and a new password
// meets the length and character rules, the first broken rule alone being
// reported.
#include "app/cli/encryption/PasswordEntry.h"
#include "app/cli/tests/ExecutorFixture.h"

namespace CliTest {
namespace {

const std::string kRulesError =
    // "combination" begins at the wrapping limit: the blank before it stays.
    "\nError: Passwords for all roles are 8 to 16 character fields and must contain a \n"
    "       combination of alphanumeric characters including at least:\n"
    "       \tone upper-case  character,\n"
    "       \tone lower-case character,\n"
    "       \tone numeric character,\n"
    "       \tand one non-alphanumeric character (such as \"#\" or \"$\").\n"
    "\n\n";
const std::string kMismatchLine = "Passwords do not match. Please try again.\n";

std::string EntryError(const std::string& message)
{
    return "\nError: " + message + "\n\n";
}

// The password handed to the next entry; the console line itself is
// lower-cased on its way in.
std::string& GivenPassword()
{
    static std::string given;
    return given;
}

// "entry new|old rule|free": one call of the entry, then what it answered
// and the password it left.
bool EntryCommand(const std::string& line, const VWDCML_PRIVATE::CLIPrinter& printer)
{
    if (line.rfind("entry ", 0) != 0)
        return false;
    const bool askNew = line.compare(6, 3, "new") == 0;
    const bool rules = line.compare(10, 4, "rule") == 0;
    std::string password = GivenPassword();
    const bool accepted = VWDCML_PRIVATE::EnterNewPassword(printer, password, askNew, rules);
    printer.PrintLine(std::string(accepted ? "accepted" : "refused") + " [" + password + "]");
    return true;
}

class PasswordEntry : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        VWDCML_PRIVATE::SetCommandTurnHookForTests(EntryCommand);
        StartExecutor();
        GivenPassword().clear();
    }
};

TEST_F(PasswordEntry, ATypedNewPasswordIsJudgedWithoutAPromptAndOnlyItsFirstBrokenRuleIsReported)
{
    struct Case {
        std::string password;
        std::string output;
    };
    const Case cases[] = {
        {"Abcdef1#", "accepted [Abcdef1#]\n"},
        {"Abcdefghijklm1#x", "accepted [Abcdefghijklm1#x]\n"},
        // Length first: no character rule follows the rules error.
        {"Abcde1#", kRulesError + "refused [Abcde1#]\n"},
        {"Abcdefghijklm1#xy", kRulesError + "refused [Abcdefghijklm1#xy]\n"},
        // 15 characters and one of two bytes make 17 bytes.
        {"Abcdefghijklm1#\xC3\xA9", kRulesError + "refused [Abcdefghijklm1#\xC3\xA9]\n"},
        {"abcdef1#",
         EntryError("The password must include at least one upper-case character.") + "refused [abcdef1#]\n"},
        // Eight capitals break the lower-case rule before the digit rule.
        {"ABCDEFGH",
         EntryError("The password must include at least one lower-case character.") + "refused [ABCDEFGH]\n"},
        {"Abcdefg#", EntryError("The password must include at least one numeric character.") + "refused [Abcdefg#]\n"},
        {"Abcdefg1", "\nError: The password must include at least one non-alphanumeric character (such \n"
                     "       as # or $).\n\nrefused [Abcdefg1]\n"},
        // A blank is the non-alphanumeric character.
        {"Abcdefg1 ", "accepted [Abcdefg1 ]\n"},
        // An accented byte counts as non-alphanumeric, then fails the last
        // rule.
        {"Abcdef1\xC3\xA9", EntryError("Invalid parameters. password  must only contain ASCII characters.") +
                                "refused [Abcdef1\xC3\xA9]\n"},
    };
    for (const Case& c : cases) {
        GivenPassword() = c.password;
        const Turn turn = Begin("entry new rule");
        EXPECT_EQ(turn.output, c.output) << c.password;
        // A refusal is an error of the turn.
        EXPECT_EQ(turn.result, c.output.starts_with("accepted") ? 0 : 3) << c.password;
    }
}

TEST_F(PasswordEntry, AnExistingPasswordIsPassedOnAsTypedOrAskedForOnce)
{
    GivenPassword() = "aBc";
    EXPECT_EQ(Begin("entry old free").output, "accepted [aBc]\n");
    GivenPassword().clear();
    const Turn asked = Begin("entry old free");
    EXPECT_EQ(asked.result, 8);
    EXPECT_EQ(asked.prompt, "Enter Password: ");
    // Even an empty answer is passed on.
    EXPECT_EQ(Continue("").output, "accepted []\n");
    // A refused prompt stops the command without a word.
    EXPECT_EQ(Begin("entry old free").result, 8);
    const Turn refused = Abort(VWDCML_PRIVATE::kUserDeclined);
    EXPECT_EQ(refused.output, "refused []\n");
    EXPECT_EQ(refused.returnCode, 0);
}

TEST_F(PasswordEntry, ThreeMismatchesEndTheEntryWithoutTheRules)
{
    Turn turn = Begin("entry new rule");
    std::string output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_EQ(turn.prompt, "Enter New Password: ");
        turn = Continue("Abcdef1#");
        ASSERT_EQ(turn.prompt, "Re-enter New Password: ");
        // The confirmation differs in its last character.
        turn = Continue("Abcdef1$");
        output += turn.output;
    }
    EXPECT_EQ(output, kMismatchLine + kMismatchLine + kMismatchLine +
                          EntryError("Passwords do not match. Please try again.") + "refused [Abcdef1#]\n");
    EXPECT_EQ(turn.result, 3);
}

TEST_F(PasswordEntry, AMatchAtTheSecondAttemptGoesOnToTheRules)
{
    Begin("entry new rule");
    Continue("Abcdef1#");
    EXPECT_EQ(Continue("Abcdef1").output, kMismatchLine);
    EXPECT_EQ(Continue("abcdef1#").prompt, "Re-enter New Password: ");
    const Turn turn = Continue("abcdef1#");
    EXPECT_EQ(turn.output,
              EntryError("The password must include at least one upper-case character.") + "refused [abcdef1#]\n");
}

} // namespace
} // namespace CliTest
