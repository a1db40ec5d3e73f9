// modify instantsecureerase and fwlock through the executor, on a local-key
// controller with an encrypted logical drive beside plaintext ones.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

// Erases an encrypted logical drive and locks the controller firmware, and checks the login, the
// questions and the lasting effect of each. Both operations need the crypto user, whose login can
// be given on the same line and then serves later lines of the same process. The erase is proved
// by a generation counter in the machine's own state, the lock by an attribute read after
// NewProcess. This login text starts with a space so that it can be appended straight to a
// command.
const std::string kConfiguredLogin = std::string(" user=crypto password=") + kCryptoPassword;

class ModifyEncryptedConfiguration : public EncryptionMachine {
protected:
    std::string MachineFile() const override { return "app/cli/tests/data/encryption_keys_machine.json"; }

    // How often the machine has replaced the data of the encrypted volume
    // (logical drive 3 of slot 6).
    std::uint32_t ErasedGenerations()
    {
        // The snapshot is kept in a local because the volume pointer below leads into it and must
        // not outlive it.
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        // Both numbers count from zero here: index 5 is the adapter of slot 6 and 2 is logical
        // drive 3. If the volume is missing the function returns 0, and the final comparison with
        // before + 1 fails.
        const Sim::LogicalDrive* volume = state.adapters.at(5).controller->FindLogicalDrive(2);
        return volume != nullptr ? volume->detail.contentsGeneration : 0;
    }

    std::string FirmwareLocked()
    {
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == "6")
                return controller->GetValueFor("ATTR_NAME_ENCRYPTION_FW_LOCKED");
        // Not an attribute value, so a missing slot 6 shows up as a readable mismatch.
        return "no controller";
    }
};

TEST_F(ModifyEncryptedConfiguration, InstantSecureEraseLogsInAsksAndErasesOnlyWhenNothingIsLeftOver)
{
    // Each row gets one check further: a value on a word that takes none, then a wrong target,
    // then a valid line without a login. None of them may ask the question.
    const struct {
        std::string line;
        std::string output;
    } refusals[] = {
        {"ctrl slot=6 ld 3 modify instantsecureerase=yes",
         "\nError: Invalid parameters. instantsecureerase does not take any values.\n\n\n"},
        {"ctrl slot=6 modify instantsecureerase", ErrorBlock("The specified target must be a logicaldrive.")},
        {"ctrl slot=6 ld 3 modify instantsecureerase", ErrorBlock("Needs login. The user may no longer be logged in.")},
    };
    for (const auto& c : refusals) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
    }
    // Counted after the refusals, as the base for both erase attempts below.
    const std::uint32_t before = ErasedGenerations();

    // The login on the line runs first; a leftover is reported, still asked
    // about, and nothing is erased.
    Turn turn = Begin("ctrl slot=6 ld 3 modify instantsecureerase drives=1I:1:1" + kConfiguredLogin);
    EXPECT_EQ(turn.prompt, "Warning: Instant Secure Erase will cause the logical drive to lose all its\n"
                           "         data. Continue? (y/n)");
    EXPECT_NE(turn.output.find("Error: \"drives\"  See help for usage."), std::string::npos) << turn.output;
    turn = Continue("y");
    // Even a confirmed erase is dropped when a word on the line was not understood; the unchanged
    // counter shows it.
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(ErasedGenerations(), before);

    // No login on this line: the one given with the previous command still holds, although that
    // command failed.
    Begin("ctrl slot=6 ld 3 modify instantsecureerase");
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    NewProcess();
    // Exactly one more, although the question was answered with y twice.
    EXPECT_EQ(ErasedGenerations(), before + 1);
}

TEST_F(ModifyEncryptedConfiguration, TheFirmwareLockIsAskedForKeptAndNotSetTwice)
{
    // Without a login the lock is refused. The same request with the login appended then reaches
    // the question.
    EXPECT_EQ(Begin("ctrl slot=6 modify fwlock=on").output, ErrorBlock("Not logged in"));
    Turn turn = Begin("ctrl slot=6 modify fwlock=on" + kConfiguredLogin);
    EXPECT_EQ(turn.prompt, "Warning: This operation will prevent the controller's firmware from being\n"
                           "         updated. Continue? (y/n)");
    EXPECT_EQ(Continue("y").output, "");
    NewProcess();
    EXPECT_EQ(FirmwareLocked(), "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");
    // The login is repeated because a new process has begun. Setting the lock again prints a plain
    // notice and not an error block.
    EXPECT_EQ(Begin("ctrl slot=6 modify fwlock=on" + kConfiguredLogin).output, "The firmware is already locked.\n");
    turn = Begin("ctrl slot=6 modify fwlock=off forced");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(Begin("ctrl slot=6 modify fwlock=off").output, "The firmware is already unlocked.\n");

    // A query lists the choices and changes nothing.
    const Turn query = Begin("ctrl slot=6 modify fwlock=?" + kConfiguredLogin);
    // The list names the choices lock and unlock, while the command takes on and off. The current
    // value is unlock because the lock was removed just above.
    EXPECT_EQ(query.output, "\nAvailable options are:\n   lock\n   unlock (current value)\n\n");
    EXPECT_EQ(query.result, 0);
}

} // namespace
} // namespace CliTest
