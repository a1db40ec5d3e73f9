// setpasswd, setrecoveryparams and recoverpassword through the executor:
// what each refuses, and that a new process takes only the passwords they
// set.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

class EncryptionPasswords : public EncryptionMachine {
protected:
    std::string Login(const std::string& user, const std::string& password)
    {
        return Begin("ctrl slot=2 login user=" + user + " password=" + password).output;
    }
};

TEST_F(EncryptionPasswords, NewPasswordsForBothRolesAreTheOnlyOnesANewProcessTakes)
{
    // The crypto officer logs in on the command's own line.
    Turn turn = Begin(std::string("ctrl slot=2 setpasswd suser=crypto spassword=New-Crypto-2# user=crypto password=") +
                      kCryptoPassword);
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd suser=?").output, "Available options are:\n   crypto\n   user\n");
    // Without spassword= the new password is asked for twice.
    turn = Begin("ctrl slot=2 setpasswd suser=user");
    EXPECT_EQ(turn.prompt, "Enter New Password: ");
    EXPECT_EQ(Continue("New-User-3$").prompt, "Re-enter New Password: ");
    turn = Continue("New-User-3$");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);

    NewProcess();
    EXPECT_EQ(Login("crypto", kCryptoPassword), kInvalidPasswordError + "You have 2 login attempt(s) remaining\n");
    EXPECT_EQ(Login("crypto", "New-Crypto-2#"), "");
    EXPECT_EQ(Begin("ctrl slot=2 logout").output, "");
    EXPECT_EQ(Login("user", kUserPassword), kInvalidPasswordError + "You have 2 login attempt(s) remaining\n");
    EXPECT_EQ(Login("user", "New-User-3$"), "");
}

TEST_F(EncryptionPasswords, SetpasswdNeedsARoleALoginAndTheRightRole)
{
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd spassword=New-Crypto-2#").output, ErrorBlock("Invalid parameters. user - "));
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd suser=crypto spassword=New-Crypto-2#").output, ErrorBlock("Not logged in"));
    EXPECT_EQ(Login("user", kUserPassword), "");
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd suser=?").output, "Available options are:\n   user\n");
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd suser=crypto spassword=New-Crypto-2#").output,
              ErrorBlock("The user account cannot set the crypto password."));
    // The rules are applied before anything is sent.
    EXPECT_EQ(Begin("ctrl slot=2 setpasswd suser=user spassword=newuser3$").output,
              ErrorBlock("The password must include at least one upper-case character."));
}

TEST_F(EncryptionPasswords, RecoveryTextsAreBoundByTheControllersLimits)
{
    const std::string login = std::string(" user=crypto password=") + kCryptoPassword;
    const std::string question15 = "Fifteen-bytes-q";
    const std::string question16 = "Sixteen-bytes-qq";
    const std::string answer16 = "Sixteen-bytes-aa";
    const std::string answer65(65, 'a');
    EXPECT_EQ(Begin("ctrl slot=2 setrecoveryparams question=" + question15 + " answer=" + answer16 + login).output,
              "\nError: Invalid parameters. \"question\" - The value entered contains less than\n"
              "       the minimum number of chars: 16\n\n");
    // The answer is tested first.
    EXPECT_EQ(Begin("ctrl slot=2 setrecoveryparams question=" + question15 + " answer=" + answer65).output,
              "\nError: Invalid parameters. \"answer\" - The value entered contains more than the \n"
              "       maximum number of chars: 64\n\n");
    EXPECT_EQ(Begin("ctrl slot=2 setrecoveryparams question=" + question16 + " answer=" + answer16).output, "");
    // The new question is the one recovery asks.
    Begin("ctrl slot=2 logout");
    EXPECT_EQ(Begin("ctrl slot=2 recoverpassword").prompt, "question: Sixteen-bytes-qq\nAnswer: ");
    Abort(VWDCML_PRIVATE::kUserDeclined);
    // A leftover parameter and a target that is no controller: both said.
    const Turn turn =
        Begin("ctrl slot=5 ld 1 setrecoveryparams question=" + question16 + " answer=" + answer16 + " drives=1I:1:1");
    EXPECT_EQ(turn.output, "\nCommand Line Entered: \n   controller slot=5 logicaldrive 1 setrecoveryparams question=" +
                               question16 + " answer=**** drives=1i:1:1\n\nError: \"drives\"  See help for usage.\n\n" +
                               ErrorBlock("The specified target must be a controller."));
}

TEST_F(EncryptionPasswords, ARecoveredPasswordReplacesTheOldOneAfterAWrongAnswer)
{
    Turn turn = Begin("ctrl slot=2 recoverpassword answer=Wrong-Answer-0000 password=Recovered-Pass1!");
    EXPECT_EQ(turn.output,
              "\nError: Invalid crypto recovery answer.\n       You have 2 recovery attempt(s) remaining\n\n");
    EXPECT_EQ(turn.result, 3);
    // Without answer= the stored question is shown and the answer awaited.
    turn = Begin("ctrl slot=2 recoverpassword password=Recovered-Pass1!");
    EXPECT_EQ(turn.result, 7);
    EXPECT_EQ(turn.prompt, "question: Name of the first server room?\nAnswer: ");
    turn = Continue(kRecoveryAnswer);
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);

    NewProcess();
    EXPECT_EQ(Login("crypto", kCryptoPassword), kInvalidPasswordError + "You have 2 login attempt(s) remaining\n");
    EXPECT_EQ(Login("crypto", "Recovered-Pass1!"), "");
}

TEST_F(EncryptionPasswords, RecoveryIsRefusedWhileLoggedInAndWithoutAQuestion)
{
    EXPECT_EQ(Login("crypto", kCryptoPassword), "");
    // Refused before any prompt.
    const Turn loggedIn = Begin("ctrl slot=2 recoverpassword");
    EXPECT_EQ(loggedIn.output, "\nError: The recover password feature is not available if logged into the system.\n"
                               "       Please logout and try again.\n\n");
    EXPECT_EQ(loggedIn.result, 3);
    EXPECT_EQ(Begin("ctrl slot=5 recoverpassword").output, ErrorBlock("No recovery question set"));
    // An answer left empty at the prompt.
    Begin("ctrl slot=2 logout");
    EXPECT_EQ(Begin("ctrl slot=2 recoverpassword").result, 7);
    EXPECT_EQ(Continue("").output, ErrorBlock("Invalid parameters. answer"));
}

} // namespace
} // namespace CliTest
