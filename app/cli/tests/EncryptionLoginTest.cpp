// The login and logout commands through the executor: the password prompt
// comes before the controller checks, a failed login tells the attempts
// left or the lockout, a query lists the roles without logging in, and a
// logical drive's login acts on its controller.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

const std::string kHbaRefusal = "\nError: Encryption is not supported in HBA mode, or while HBA mode is pending.\n"
                                "       If HBA mode is pending, cancel the pending HBA mode to perform\n"
                                "       encryption operations.\n\n";
const std::string kNotLoggedIn = "\nError: Not logged in\n\n";

std::string Unsupported(const std::string& reason)
{
    return "\nError: This operation is not supported with the current configuration. Use the \n"
           "       \"show\" command on devices to show additional details about the\n"
           "       configuration.\n"
           "       Reason: " +
           reason + "\n\n";
}

class EncryptionLogin : public EncryptionMachine {
protected:
    // Nobody is logged in when setpasswd's query says so.
    bool NobodyLoggedIn(int slot)
    {
        return Begin("ctrl slot=" + std::to_string(slot) + " setpasswd suser=?").output == kNotLoggedIn;
    }
};

TEST_F(EncryptionLogin, ThePasswordIsAskedForBeforeTheControllerChecks)
{
    // Slot 6 turns to HBA mode at its next start, slot 7 has a port that will.
    for (const char* slot : {"6", "7"}) {
        const Turn asked = Begin(std::string("ctrl slot=") + slot + " login user=crypto");
        EXPECT_EQ(asked.result, 8) << slot;
        EXPECT_EQ(asked.prompt, "Enter Password: ") << slot;
        const Turn answered = Continue("Anything-1#");
        EXPECT_EQ(answered.output, kHbaRefusal) << slot;
        EXPECT_EQ(answered.result, 3) << slot;
    }
    // Without encryption support the login stops before it asks.
    const Turn plain = Begin("ctrl slot=8 login user=crypto");
    EXPECT_EQ(plain.output, "\nError: Encryption not supported.\n\n");
    EXPECT_EQ(plain.result, 3);
}

TEST_F(EncryptionLogin, WrongPasswordsCountDownToALockoutWithItsWait)
{
    Turn turn = Begin("ctrl slot=2 login user=crypto password=Wrong-Pass1!");
    EXPECT_EQ(turn.output, kInvalidPasswordError + "You have 2 login attempt(s) remaining\n");
    EXPECT_EQ(turn.result, 3);
    turn = Begin("ctrl slot=2 login user=crypto password=Wrong-Pass2!");
    EXPECT_EQ(turn.output, kInvalidPasswordError + "You have 1 login attempt(s) remaining\n");
    // The third brings the counter to 0; the lockout lasts 125 seconds.
    turn = Begin("ctrl slot=2 login user=crypto password=Wrong-Pass3!");
    EXPECT_EQ(turn.output, kInvalidPasswordError +
                               "Your account has been locked out due to too many failed login attempts. Please wait "
                               "3 minute(s) to try again.\n");
    // Locked out, even the right password is refused.
    turn = Begin(std::string("ctrl slot=2 login user=crypto password=") + kCryptoPassword);
    EXPECT_EQ(turn.output, kInvalidPasswordError +
                               "Your account has been locked out due to too many failed login attempts. Please wait "
                               "3 minute(s) to try again.\n");
}

TEST_F(EncryptionLogin, AQueryListsTheRolesAndLogsNobodyIn)
{
    const Turn asked = Begin("ctrl slot=2 login user=?");
    EXPECT_EQ(asked.prompt, "Enter Password: ");
    const Turn listed = Continue(kCryptoPassword);
    EXPECT_EQ(listed.output, "\nAvailable options are:\n   crypto (default value)\n   user\n\n");
    EXPECT_EQ(listed.result, 0);
    EXPECT_TRUE(NobodyLoggedIn(2));
}

TEST_F(EncryptionLogin, ASecondLoginIsRefusedUntilTheLogout)
{
    const std::string login = std::string("ctrl slot=2 login user=crypto password=") + kCryptoPassword;
    EXPECT_EQ(Begin(login).output, "");
    EXPECT_EQ(Begin(login).output, Unsupported("Already logged in"));
    // Extra parameters do not stop a logout.
    const Turn logout = Begin("ctrl slot=2 logout drives=1I:1:1");
    EXPECT_EQ(logout.output, "");
    EXPECT_EQ(logout.result, 0);
    EXPECT_TRUE(NobodyLoggedIn(2));
    EXPECT_EQ(Begin(login).output, "");
}

TEST_F(EncryptionLogin, OnALogicalDriveLoginAndLogoutActOnItsController)
{
    EXPECT_EQ(Begin(std::string("ctrl slot=5 ld 1 login user=crypto password=") + kCryptoPassword).output, "");
    EXPECT_EQ(Begin("ctrl slot=5 setpasswd suser=?").output, "Available options are:\n   crypto\n   user\n");
    // Other commands work on the target itself.
    EXPECT_EQ(Begin("ctrl slot=5 ld 1 setmasterkey masterkey=Another-Key-1").output,
              "\nError: The specified target must be a controller.\n\n");
    EXPECT_EQ(Begin("ctrl slot=5 ld 1 logout").result, 0);
    EXPECT_TRUE(NobodyLoggedIn(5));
}

TEST_F(EncryptionLogin, BadUserValuesAndLeftoverParametersStopTheLogin)
{
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        // The empty value leaves two blanks in a row.
        {"ctrl slot=2 login password=Any-Pass-1!",
         "\nError: Invalid parameters. user -  Encryption has been logged out.\n\n"},
        {"ctrl slot=2 login user=admin password=Any-Pass-1!",
         "\nError: Invalid parameters. user - admin Encryption has been logged out.\n\n"},
        // The user role has no password yet on slot 5.
        {"ctrl slot=5 login user=user password=Any-Pass-1!",
         "\nError: The \"user\" account password has not been set. Login to the crypto\n"
         "       account to initially set the \"user\" account password using the\n"
         "       \"setpasswd\" command.\n\n"},
        // A leftover secret is masked in the echoed line (shorthand expanded).
        {"ctrl slot=2 login user=crypto password=Any-Pass-1! forced",
         "\nCommand Line Entered: \n   controller slot=2 login user=crypto password=**** forced\n\nError: \"forced\"  "
         "See help for usage.\n\n"},
    };
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    EXPECT_TRUE(NobodyLoggedIn(2));
}

TEST_F(EncryptionLogin, AnAbandonedPasswordPromptCostsNoAttempt)
{
    EXPECT_EQ(Begin("ctrl slot=2 login user=crypto").result, 8);
    const Turn aborted = Abort(VWDCML_PRIVATE::kUserDeclined);
    EXPECT_EQ(aborted.output, "");
    EXPECT_TRUE(NobodyLoggedIn(2));
    EXPECT_EQ(Begin("ctrl slot=2 login user=crypto password=Wrong-Pass1!").output,
              kInvalidPasswordError + "You have 2 login attempt(s) remaining\n");
}

} // namespace
} // namespace CliTest
