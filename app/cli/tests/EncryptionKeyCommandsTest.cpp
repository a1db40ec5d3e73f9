// setctrlpasswd, removectrlpasswd, setmasterkeycache and import through the
// executor, on controllers with a key cache (remote key manager), a suspended controller
// password, locked volumes missing that password, a volume waiting for a
// foreign key, and a remote key manager.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

// The leading space lets this be appended directly to a command line. A login lasts for the
// following commands on that controller, so tests add it once per slot and again after NewProcess
// where the command needs it.
const std::string kLogin = std::string(" user=crypto password=") + kCryptoPassword;

class EncryptionKeyCommands : public EncryptionMachine {
protected:
    // EncryptionDriveKeys loads the same description, so changing a slot or volume in it affects
    // both sets of tests.
    std::string MachineFile() const override { return "app/cli/tests/data/encryption_keys_machine.json"; }

    // An attribute of the controller in a slot, as the library reads it now.
    std::string ControllerValue(int slot, const std::string& name)
    {
        // Slots are compared as text. A slot that is not found gives a phrase no attribute has, so
        // a wrong number shows up in the failure instead of looking like an empty value.
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == std::to_string(slot))
                return controller->GetValueFor(name);
        return "no controller";
    }
};

TEST_F(EncryptionKeyCommands, TheControllerPasswordIsBoundByTheOperationsLengthsOnly)
{
    const std::string prefix = "\nError: Invalid parameters. \"spassword\" - The value entered contains ";
    // Seven letters are one short of the minimum, and the 33 below are one over the maximum. The
    // login on this line holds although the command is refused, which is why the next commands
    // carry none.
    EXPECT_EQ(Begin("ctrl slot=1 setctrlpasswd spassword=abcdefg" + kLogin).output,
              prefix + "less than\n       the minimum number of chars: 8\n\n");
    EXPECT_EQ(Begin("ctrl slot=1 setctrlpasswd spassword=" + std::string(33, 'a')).output,
              prefix + "more than\n       the maximum number of chars: 32\n\n");
    // Never asked for.
    const Turn empty = Begin("ctrl slot=1 setctrlpasswd");
    // Unlike the login password, a missing controller password is refused at once instead of being
    // prompted for.
    EXPECT_EQ(empty.output, ErrorBlock("Invalid parameters. \"spassword\"  is required."));
    EXPECT_EQ(empty.result, 3);
    // Lower-case letters only are enough, and leftovers are ignored.
    const Turn set = Begin("ctrl slot=1 setctrlpasswd spassword=abcdefgh preservedata=yes");
    EXPECT_EQ(set.output, "");
    EXPECT_EQ(set.result, 0);

    // The new process reads the controller afresh, so the check sees what was stored there and not
    // what the earlier process remembered.
    NewProcess();
    EXPECT_EQ(ControllerValue(1, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE");
    // The password has a valid length, so the refusal comes from the suspended state of slot 2.
    EXPECT_EQ(Begin("ctrl slot=2 setctrlpasswd spassword=abcdefgh" + kLogin).output,
              ErrorBlock("Encryption Has Suspended Controller Password"));
}

// A password set now has the controller's unlock attempts: after a loss of
// power it is asked for again, and the right one unlocks.
TEST_F(EncryptionKeyCommands, APasswordSetNowUnlocksTheControllerAfterALossOfPower)
{
    ASSERT_EQ(Begin("ctrl slot=1 setctrlpasswd spassword=abcdefgh" + kLogin).output, "");
    // The fault is armed for any request, so the tree is read next to run into it, and the new
    // process then finds the controller after the power loss.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Any(), Sim::Fault::PowerLost());
    RecordWholeTree();
    NewProcess();
    // ValueWords puts a space after each value, so "TRUE " also says that the slot yields exactly
    // one controller.
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"), "TRUE ");
    // Only the last letter is wrong. The first failure takes the attempts from 3 to 2, and neither
    // unlock command needs a login.
    EXPECT_EQ(Begin("ctrl slot=1 modify unlockvolumes ctrlpassword=abcdefgz").output,
              "\nError: Unlocking of the volumes failed. Please verify that the correct\n"
              "       controller password is being used.\n\n"
              "You have 2 unlock attempt(s) remaining\n");
    const Turn turn = Begin("ctrl slot=1 modify unlockvolumes ctrlpassword=abcdefgh");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"), "FALSE ");
    // The unlock gave the attempts back.
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS"),
              "3 ");
}

TEST_F(EncryptionKeyCommands, RemovingAsksOnlyOverLockedVolumesAndForcedAsksNothing)
{
    Turn turn = Begin("ctrl slot=3 removectrlpasswd" + kLogin);
    // Result 6 means a question is waiting for an answer, while 3 marks a failed command and 0 a
    // finished one.
    EXPECT_EQ(turn.result, 6);
    // Only the first 60 characters are compared, so the count and the literal must change
    // together.
    EXPECT_EQ(turn.prompt.substr(0, 60), "Warning: Removing the controller password will disable encry");
    // Declined: nothing is removed and nothing said.
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
    // This finds a password to remove only because the declined attempt left it in place.
    // Otherwise it would end in an error like the one slot 1 gives below.
    turn = Begin("ctrl slot=3 removectrlpasswd forced");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output, "");
    // No locked volumes: nothing is asked; without a controller password
    // there is nothing to remove.
    turn = Begin("ctrl slot=1 removectrlpasswd" + kLogin);
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output.substr(0, 79),
              "\nError: This operation is not supported with the current configuration. Use the");
}

TEST_F(EncryptionKeyCommands, TheKeyCacheTakesValuesInTheControllersRangesOnly)
{
    struct Case {
        std::string line;
        std::string output;
        int result;
    };
    // The order matters, since the first line logs in for the rest. Asking with "?" is a
    // successful query, but leaving the value out is an error that lists the same choices. With
    // the cache off the retry options are refused, and the message names each one given, even one
    // whose value is "?".
    const Case cases[] = {
        {"ctrl slot=1 setmasterkeycache masterkeycache=?" + kLogin, "Available options are:\n   on\n   off\n", 0},
        {"ctrl slot=1 setmasterkeycache",
         "\nError: Invalid parameters. masterkeycache\n       Available options are:\n          on\n          off\n\n",
         3},
        {"ctrl slot=1 setmasterkeycache masterkeycache=off retrycnt=5", ErrorBlock("Invalid parameters. retrycnt "), 3},
        {"ctrl slot=1 setmasterkeycache masterkeycache=off retrycnt=5 retryinterval=?",
         ErrorBlock("retrycnt , retryinterval "), 3},
    };
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
    }
    // Eleven is one above the maximum. The range message comes without the usual error block, so
    // ErrorBlock cannot build it.
    const Turn outOfRange = Begin("ctrl slot=1 setmasterkeycache masterkeycache=on retrycnt=11");
    EXPECT_EQ(outOfRange.output, "Invalid parameters. retrycnt\nAvailable options are:\n   min: 0\n   max: 10\n");
    EXPECT_EQ(outOfRange.result, 3);

    // Both values differ from each other, so a mix-up of the two attributes would show in the
    // checks after the new process.
    const Turn set = Begin("ctrl slot=1 setmasterkeycache masterkeycache=on retrycnt=5 retryinterval=30");
    EXPECT_EQ(set.output, "");
    EXPECT_EQ(set.result, 0);
    NewProcess();
    EXPECT_EQ(ControllerValue(1, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS"), "5");
    EXPECT_EQ(ControllerValue(1, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL"), "30");
}

TEST_F(EncryptionKeyCommands, ZeroAttemptsAreConfirmedEvenWhenForced)
{
    // Zero is within the range of 0 to 10, so it is questioned rather than refused. The forced
    // option, which silences the question of removectrlpasswd, does not silence this one.
    Turn turn = Begin("ctrl slot=1 setmasterkeycache masterkeycache=on retrycnt=0 forced" + kLogin);
    EXPECT_EQ(turn.result, 6);
    EXPECT_EQ(turn.prompt.substr(0, 70), "Warning: Setting number of access attempts for local key cache to 0 wi");
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
}

TEST_F(EncryptionKeyCommands, AnImportedForeignKeyReleasesTheWaitingVolume)
{
    // The second logical drive of slot 4 reads FAILED until its foreign key arrives, while the
    // first is unaffected.
    EXPECT_EQ(ValueWords(4, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STATUS"), "OK FAILED ");
    EXPECT_EQ(Begin("ctrl slot=4 import masterkey=Moved-In-Master-7" + kLogin).output, "");
    // The status is read by a new process, which is also why the next import has to log in again.
    NewProcess();
    EXPECT_EQ(ValueWords(4, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STATUS"), "OK OK ");
    // Nothing waits for the key any more, so repeating the same import fails with a reason instead
    // of passing silently.
    const Turn again = Begin("ctrl slot=4 import masterkey=Moved-In-Master-7" + kLogin);
    EXPECT_NE(again.output.find("Reason: "), std::string::npos) << again.output;
    EXPECT_EQ(again.result, 3);
    // Slot 5 has a remote key manager, so the import is refused for its mode.
    const Turn remote = Begin("ctrl slot=5 import masterkey=Vault-Key-One" + kLogin);
    EXPECT_EQ(remote.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                             "       \"show\" command on devices to show additional details about the\n"
                             "       configuration.\n"
                             "       Reason: Encryption mode is not local\n\n");
}

} // namespace
} // namespace CliTest
