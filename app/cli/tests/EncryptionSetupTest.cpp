// enableencryption, setmasterkey, clearencryptionconfig and show eula
// through the executor; a new process sees what they changed.
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/tests/EncryptionMachine.h"

#include <filesystem>

namespace CliTest {
namespace {

const std::string kRecordTheKey = "\nIMPORTANT!!! Please record the Master Key. A method does not exist for\n"
                                  "recovering or displaying the Master Key once the value is set. Failure to\n"
                                  "provide the Master Key may result in encrypted data being inaccessible.\n";

std::string MasterKeyInfo(int slot)
{
    return "Master Key Info:\nHost Name: vault-host\nController Name: Orrin Array D140-4i in Slot " +
           std::to_string(slot) + "\nController Serial Number: OACCLI00010" + std::to_string(slot) +
           "\nMaster Key: ****\n";
}

const std::string kAlreadyInitialized =
    "\nError: Encryption has already been initialized. Please use the modify command\n"
    "       to change the encryption settings.\n\n";

class EncryptionSetup : public EncryptionMachine {
protected:
    // The saved state of the machine, every file of the folder.
    std::string SavedState()
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(StateDirectory()))
            text += SimTest::ReadFile(entry.path().string());
        return text;
    }
};

TEST_F(EncryptionSetup, EncryptionTurnedOnShowsTheMasterKeyBlockAndANewProcessTakesTheLogin)
{
    const Turn turn =
        Begin("ctrl slot=1 enableencryption encryption=on eula=yes masterkey=First-Master-01 password=Abcdef1#");
    EXPECT_EQ(turn.output, kRecordTheKey + MasterKeyInfo(1));
    EXPECT_EQ(turn.result, 0);

    NewProcess();
    EXPECT_EQ(Begin("ctrl slot=1 enableencryption encryption=on eula=yes masterkey=First-Master-01").output,
              kAlreadyInitialized);
    EXPECT_EQ(Begin("ctrl slot=1 login user=crypto password=Abcdef1#").output, "");
}

TEST_F(EncryptionSetup, EnableencryptionRefusesWhatItCannotUse)
{
    const std::string onOff = "\n       Available options are:\n          on\n          off\n\n";
    struct Case {
        const char* line;
        std::string output;
        int result;
    };
    const Case cases[] = {
        {"ctrl slot=1 enableencryption encryption=?", "\nAvailable options are:\n   on\n   off\n", 0},
        {"ctrl slot=1 enableencryption", "\nError: Invalid parameters. encryption" + onOff, 3},
        {"ctrl slot=1 enableencryption encryption=on masterkey=First-Master-01",
         "\nError: Invalid parameters. eula\n       Available options are:\n          yes\n\n"
         "       You must accept the EULA using the \"eula=yes\" option when turning\n"
         "       encryption on. Use the \"controller slot=X show eula\" command to view the\n"
         "       EULA.\n\n",
         3},
        {"ctrl slot=1 enableencryption encryption=on eula=yes", ErrorBlock("Invalid parameters. masterkey"), 3},
        // Both the refusal of mixedvolumes with "off" and of its value.
        {"ctrl slot=1 enableencryption encryption=off mixedvolumes=x",
         "\nError: Invalid parameters. mixedvolumes\n\n\n\nError: Invalid parameters. mixedvolumes" + onOff, 3},
        {"ctrl slot=1 enableencryption encryption=off eula=yes", "\nError: Invalid parameters. eula\n\n\n", 3},
        {"ctrl slot=1 enableencryption encryption=on eula=yes localkeymanagermode=maybe masterkey=First-Master-01",
         "\nError: Invalid parameters. localkeymanagermode" + onOff, 3},
        {"ctrl slot=1 enableencryption encryption=on eula=yes masterkey=Short-key password=Abcdef1#",
         "\nError: Invalid parameters. \"masterkey\" - The value entered contains less than\n"
         "       the minimum number of chars: 10\n\n",
         3},
        {"ctrl slot=2 enableencryption encryption=on eula=yes masterkey=First-Master-01", kAlreadyInitialized, 3},
        {"ctrl slot=8 enableencryption encryption=on", ErrorBlock("Encryption not supported."), 3},
        {"ctrl slot=5 ld 1 enableencryption encryption=on", ErrorBlock("The specified target must be a controller."),
         3},
        // The key manager of slot 4 cannot be reached.
        {"ctrl slot=4 enableencryption encryption=on eula=yes localkeymanagermode=off masterkey=Vault-Key-9 "
         "password=Abcdef1#",
         "\nError: The operation failed. Kavlo was unable to retrieve the Array Controller \n"
         "       Master Key from the Remote Key Manager. Please check your Kavlo and\n"
         "       remote key manager settings.\n\n",
         3},
    };
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
    }
    // Nothing was set up on slot 1.
    EXPECT_EQ(Begin("ctrl slot=1 enableencryption encryption=?").result, 0);
}

TEST_F(EncryptionSetup, AMasterKeyNameBelowTheMinimumIsRefusedAndAValidOneReplacesTheKey)
{
    const std::string login = std::string(" user=crypto password=") + kCryptoPassword;
    EXPECT_EQ(Begin("ctrl slot=2 setmasterkey masterkey=Nine-char" + login).output,
              "\nError: Invalid parameters. \"masterkey\" - The value entered contains less than\n"
              "       the minimum number of chars: 10\n\n");
    const std::string before = SavedState();

    NewProcess();
    const Turn turn = Begin("ctrl slot=2 setmasterkey masterkey=Renamed-Key-02" + login);
    EXPECT_EQ(turn.output, kRecordTheKey + MasterKeyInfo(2));
    EXPECT_EQ(turn.result, 0);
    EXPECT_NE(SavedState(), before);
    // A leftover parameter on a target that is no controller: both said.
    EXPECT_EQ(Begin("ctrl slot=5 ld 1 setmasterkey masterkey=Renamed-Key-05 drives=1I:1:1").output,
              "\nCommand Line Entered: \n   controller slot=5 logicaldrive 1 setmasterkey masterkey=**** "
              "drives=1i:1:1\n\nError: \"drives\"  See help for usage.\n\n" +
                  ErrorBlock("The specified target must be a controller."));
}

TEST_F(EncryptionSetup, ClearingNeedsNoEncryptedDrivesOnlineAndTheKeyOffline)
{
    EXPECT_EQ(Begin("ctrl slot=5 clearencryptionconfig forced").output,
              "\nError: All encrypted logical drives must be deleted from this controller before\n"
              "       attempting to clear the encryption configuration.\n\n");

    NewProcess(true);
    EXPECT_EQ(Begin("ctrl slot=5 clearencryptionconfig forced").output,
              ErrorBlock("The masterkey must be provided using the \"masterkey=\" parameter."));
    const Turn cleared = Begin("ctrl slot=5 clearencryptionconfig masterkey=Local-Master-Key-05 forced");
    EXPECT_EQ(cleared.output, "");
    EXPECT_EQ(cleared.result, 0);

    // Back in the factory state: encryption can be set up again.
    NewProcess();
    EXPECT_EQ(Begin("ctrl slot=5 enableencryption encryption=?").output, "\nAvailable options are:\n   on\n   off\n");
}

TEST_F(EncryptionSetup, ClearingAsksUnlessForcedAndTwiceWithARemoteKey)
{
    Turn turn = Begin("ctrl slot=2 clearencryptionconfig");
    EXPECT_EQ(turn.result, 6);
    EXPECT_EQ(turn.prompt.substr(0, 62), "Warning: Clearing the encryption configuration will clear all ");
    // Declined: nothing changes, and nothing is said.
    turn = Abort(VWDCML_PRIVATE::kUserDeclined);
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(Begin("ctrl slot=2 enableencryption encryption=?").output, kAlreadyInitialized);

    turn = Begin("ctrl slot=3 clearencryptionconfig");
    EXPECT_EQ(turn.result, 6);
    turn = Continue("y");
    EXPECT_EQ(turn.result, 6);
    EXPECT_EQ(turn.prompt.substr(0, 50), "Warning: The remote master key in the key manager ");
    EXPECT_EQ(Continue("y").result, 0);
    EXPECT_EQ(Begin("ctrl slot=3 enableencryption encryption=?").result, 0);

    // Forced, nothing is asked.
    turn = Begin("ctrl slot=2 clearencryptionconfig forced");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(turn.prompt, "");
}

TEST_F(EncryptionSetup, TheAgreementIsShownForTheMakersControllersOnly)
{
    std::string agreement;
    for (const char* identifier :
         {"STR_EULA_TITLE", "STR_EULA_PART_1", "STR_EULA_PART_2", "STR_EULA_PART_3", "STR_EULA_PART_4",
          "STR_EULA_PART_5", "STR_EULA_PART_6", "STR_EULA_PART_7", "STR_EULA_PART_8", "STR_EULA_PART_9",
          "STR_EULA_PART_10", "STR_EULA_PART_11", "STR_EULA_PART_12", "STR_EULA_PART_13", "STR_EULA_PART_14",
          "STR_EULA_PART_15", "STR_EULA_PART_16", "STR_EULA_VERSION", "STR_EULA_COPYRIGHT"})
        agreement += VWDCML_PRIVATE::LookupCLIString(identifier) + "\n";
    ASSERT_EQ(agreement.substr(0, 58), "Controller Encryption Feature: End-User License Agreement\n");
    const std::string notAController = ErrorBlock("The specified target must be a controller.");
    const std::string noEncryption = ErrorBlock("This controller does not support encryption.");
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        // Vendor "QS " with its trailing blank, and "QSN".
        {"ctrl slot=1 show eula", agreement},
        {"ctrl slot=3 show eula", agreement},
        {"ctrl slot=2 show eula", "Not Applicable\n"},
        {"ctrl slot=4 show eula", "Not Applicable\n"},
        {"ctrl slot=5 ld 1 show eula", notAController + noEncryption},
        {"ctrl slot=8 show eula", ErrorBlock("Encryption not supported.") + noEncryption},
        {"ctrl slot=6 show eula", "\nError: Encryption is not supported in HBA mode, or while HBA mode is pending.\n"
                                  "       If HBA mode is pending, cancel the pending HBA mode to perform\n"
                                  "       encryption operations.\n\n" +
                                      noEncryption},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Begin(c.line).output, c.output) << c.line;
}

// The controller takes no blank in a password: the refusal carries its
// reason, and nothing is set up.
TEST_F(EncryptionSetup, APasswordTheControllerRefusesIsAnsweredWithItsReason)
{
    const Turn turn = Begin(
        "ctrl slot=1 enableencryption encryption=on eula=yes masterkey=First-Master-01 password=\"Made Up 1\"");
    EXPECT_EQ(turn.output,
              "\nError: This command did not complete properly. Please check your configuration \n"
              "       for possible hardware or configuration problems. Use the \"show\" command \n"
              "       on devices to show additional details about the configuration.\n\n"
              "Reason: Invalid Password: You entered a wrong password for login or the new\n"
              "        password provided does not meet the complexity requirements as stated\n"
              "        in the description for set password.\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(Begin("ctrl slot=1 login user=crypto password=\"Made Up 1\"").result, 3);
}

} // namespace
} // namespace CliTest
