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

    // What an adapter was sent since the log was last taken: "1e:<sub-function>"
    // for each encryption command written, "read" for each controller
    // identification (one per rereading of the controller).
    std::string TakeCommands(const std::string& adapter)
    {
        std::string sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic)
                continue;
            if (record.opcode == 0x1E && record.write)
                sent += "1e:" + std::to_string(record.target32) + " ";
            else if (record.opcode == 0x11 && !sent.empty())
                sent += "read ";
        }
        sim_->machine().Log().Clear();
        return sent;
    }
};

TEST_F(EncryptionDriveKeys, RekeyGoesOnPastVolumesWithoutTheOperationButFailsTheCommand)
{
    Begin("ctrl slot=6 login" + kAsLogin);
    TakeCommands("volumes");
    const Turn turn = Begin("ctrl slot=6 ld all rekey forced");
    EXPECT_EQ(turn.output, RekeyBlock("logicaldrive 1", "No encrypted volumes") +
                               RekeyBlock("logicaldrive 2", "No encrypted volumes") + "\nlogicaldrive 3: Done.\n");
    EXPECT_EQ(turn.result, 3);
    // The encrypted third drive alone was rekeyed.
    EXPECT_EQ(TakeCommands("volumes"), "1e:16 ");
}

TEST_F(EncryptionDriveKeys, ARekeysProgressMovesWithItsRun)
{
    Begin("ctrl slot=6 login" + kAsLogin);
    ASSERT_EQ(Begin("ctrl slot=6 ld 3 rekey forced").result, 0);
    // The rekey waits a second, then runs for a minute.
    std::uint64_t elapsed = 0;
    for (const auto& [seconds, shown] : {std::pair{16u, "Encryption Rekey Running, 25.00% complete"},
                                         std::pair{31u, "Encryption Rekey Running, 50.00% complete"},
                                         std::pair{58u, "Encryption Rekey Running, 95.00% complete"}}) {
        sim_->clock().Advance((seconds - elapsed) * 1000);
        elapsed = seconds;
        const std::string output = Begin("ctrl slot=6 ld 3 show").output;
        EXPECT_NE(output.find(shown), std::string::npos) << seconds << "\n" << output;
    }
    sim_->clock().Advance(3000);
    EXPECT_EQ(Begin("ctrl slot=6 ld 3 show status").output, "\n   logicaldrive 3 (100.0 GB, 1): OK\n\n");
}

TEST_F(EncryptionDriveKeys, AControllerRekeyTheControllerRefusesRereadsItAndSaysNoEncryptedVolumes)
{
    Begin("ctrl slot=6 login" + kAsLogin);
    TakeCommands("volumes");
    Sim::FaultTarget rekey = Sim::FaultTarget::Bmic(0x1E, "volumes");
    rekey.target32 = 16;
    sim_->machine().Faults().Arm(rekey, Sim::Fault::CommandStatus(4));
    const Turn turn = Begin("ctrl slot=6 rekey forced");
    EXPECT_EQ(turn.output, ErrorBlock("No encrypted volumes"));
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(TakeCommands("volumes"), "1e:16 read ");
}

TEST_F(EncryptionDriveKeys, RekeyAsksBeforeItLooksAtTheTarget)
{
    const Turn asked = Begin("ctrl slot=6 pd all rekey" + kAsLogin);
    EXPECT_EQ(asked.prompt, "Warning: New drive encryption keys will be generated for all the encrypted\n"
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
    TakeCommands("volumes");
    const Turn encoded = Begin("ctrl slot=6 array A encode");
    EXPECT_EQ(encoded.output, "");
    EXPECT_EQ(encoded.result, 0);
    // One encode per plaintext volume of the array.
    EXPECT_EQ(TakeCommands("volumes"), "1e:16 1e:16 ");
    EXPECT_EQ(Begin("ctrl slot=6 ld 3 encode").output, ErrorBlock("Volume is already encrypted."));
    EXPECT_EQ(Begin("ctrl slot=6 encode").output, ErrorBlock("The specified target must be a logicaldrive."));
    Begin("ctrl slot=6 logout");
    EXPECT_EQ(Begin("ctrl slot=6 ld 3 encode").output, ErrorBlock("Not logged in"));

    // The volumes convert on the machine's clock; a new process reads them
    // encrypted.
    NewProcess();
    sim_->clock().Advance(200 * 1000);
    EXPECT_EQ(ValueWords(6, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ON ON ON ");
}

TEST_F(EncryptionDriveKeys, EncodeOnEveryLogicalDriveNamesTheOneItRefusesAndTheOnesItTook)
{
    Begin("ctrl slot=6 login" + kAsLogin);
    TakeCommands("volumes");
    const Turn turn = Begin("ctrl slot=6 ld all encode");
    EXPECT_EQ(turn.output, "\nError: logicaldrive 3: Volume is already encrypted.\n\n"
                           "\nlogicaldrive 1: Done.\nlogicaldrive 2: Done.\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(TakeCommands("volumes"), "1e:16 1e:16 ");
}

TEST_F(EncryptionDriveKeys, RescanKeysNeedsAKeyManager)
{
    // The remote key manager of slot 5 is reachable.
    EXPECT_EQ(Begin("ctrl slot=5 login" + kAsLogin).output, "");
    TakeCommands("remote");
    const Turn remote = Begin("ctrl slot=5 rescankeys");
    EXPECT_EQ(remote.output, "");
    EXPECT_EQ(remote.result, 0);
    // The rescan, then the controller read again.
    EXPECT_EQ(TakeCommands("remote"), "1e:24 read ");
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
