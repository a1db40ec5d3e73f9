// rekey, encode and rescankeys through the executor, on a controller with
// plaintext and encrypted logical drives, a remote key manager and a local
// one.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

const std::string kAsLogin = std::string(" user=crypto password=") + kCryptoPassword;

std::string RekeyBlock(const std::string& name, const std::string& reason)
{
    return "\nError: " + name +
           ": This operation is not supported with the current\n"
           "       configuration. Use the \"show\" command on devices to show additional\n"
           "       details about the configuration.\n"
           "Reason: " +
           reason + "\n";
}

class EncryptionDriveKeys : public EncryptionMachine {
protected:
    std::string MachineFile() const override { return "app/cli/tests/data/encryption_keys_machine.json"; }
};

TEST_F(EncryptionDriveKeys, RekeyGoesOnPastVolumesWithoutTheOperationButFailsTheCommand)
{
    const Turn turn = Begin("ctrl slot=6 ld all rekey forced" + kAsLogin);
    EXPECT_EQ(turn.output, RekeyBlock("logicaldrive 1", "No encrypted volumes") +
                               RekeyBlock("logicaldrive 2", "No encrypted volumes"));
    EXPECT_EQ(turn.result, 3);
    // The encrypted third drive was rekeyed: only the two plaintext ones
    // were reported.
}

TEST_F(EncryptionDriveKeys, RekeyAsksBeforeItLooksAtTheTarget)
{
    const Turn asked = Begin("ctrl slot=6 pd all rekey" + kAsLogin);
    EXPECT_EQ(asked.prompt,
              "Warning: New drive encryption keys will be generated for all the encrypted\n"
              "         physical/logical drives. Continue? (y/n)")
        << asked.output;
    EXPECT_EQ(Continue("y").output, ErrorBlock("The specified target must be a controller or logical drive."));
    // Declined: nothing is said.
    Begin("ctrl slot=6 rekey");
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
}

TEST_F(EncryptionDriveKeys, EncodeTakesThePlaintextArrayAndRefusesWhatItCannotEncode)
{
    EXPECT_EQ(Begin("ctrl slot=6 ld 1 encode preservedata=?" + kAsLogin).output,
              "Available options are:\nyes (default)\nno\n");
    // Losing the data is asked first.
    EXPECT_EQ(Begin("ctrl slot=6 ld 1 encode preservedata=no").prompt,
              "Warning: All data on this logical drive will be lost. Continue? (y/n)");
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
    const Turn encoded = Begin("ctrl slot=6 array A encode");
    EXPECT_EQ(encoded.output, "");
    EXPECT_EQ(encoded.result, 0);
    EXPECT_EQ(Begin("ctrl slot=6 ld 3 encode").output, ErrorBlock("Volume is already encrypted."));
    EXPECT_EQ(Begin("ctrl slot=6 encode").output, ErrorBlock("The specified target must be a logicaldrive."));
    Begin("ctrl slot=6 logout");
    EXPECT_EQ(Begin("ctrl slot=6 ld 3 encode").output, ErrorBlock("Not logged in"));
}

TEST_F(EncryptionDriveKeys, RescanKeysNeedsAKeyManager)
{
    // The remote key manager of slot 5 is reachable.
    EXPECT_EQ(Begin("ctrl slot=5 login" + kAsLogin).output, "");
    const Turn remote = Begin("ctrl slot=5 rescankeys");
    EXPECT_EQ(remote.output, "");
    EXPECT_EQ(remote.result, 0);
    EXPECT_EQ(Begin("ctrl slot=4 rescankeys").output,
              "\nError: This operation is not supported with the current configuration. Use the \n"
              "       \"show\" command on devices to show additional details about the\n"
              "       configuration.\n"
              "       Reason: Not applicable in local key manager mode.\n\n");
    // A leftover parameter and a target that is no controller: both said.
    EXPECT_EQ(Begin("ctrl slot=6 ld 1 rescankeys drives=1I:1:1").output,
              "\nCommand Line Entered: \n   controller slot=6 logicaldrive 1 rescankeys drives=1i:1:1\n\nError: "
              "\"drives\"  See help for usage.\n\n" +
                  ErrorBlock("The specified target must be a controller."));
}

} // namespace
} // namespace CliTest
