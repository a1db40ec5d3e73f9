// modify encryption=, volatileencryptionkeys=, volatileencryptionkeyaction=
// and keymanagerauthentication= through the executor, on a controller whose
// crypto officer is set and encryption off, a remote-key controller with
// encrypted, volatile and plaintext volumes, one with a key cache and a
// backup under way, and one never set up.
#include "app/cli/tests/EncryptionMachine.h"
#include "app/client/LibLog.h"

namespace CliTest {
namespace {

// Changes encryption settings on five simulated controllers in different states and checks
// messages, questions and the attributes that remain. A login counts as an encryption write
// itself, so tests clear the log after it before they demand that a refused or declined command
// wrote nothing. Time passes only through the simulated clock, which is advanced to let key
// restores and backups finish. NewProcess then shows which settings outlast the program. Log and
// saved state are also searched for the secrets typed on the command line.
const std::string kSettingsLogin = std::string(" user=crypto password=") + kCryptoPassword;
// Distinctive enough to be searched for in the log and the saved state, and longer than the
// minimum of 10 characters.
const char kSettingsMasterKey[] = "Local-Master-Key-77";

// Expected both when eula is missing and when it is no; either way the terms were not accepted.
const std::string kSettingsEulaError =
    "\nError: Invalid parameters. eula\n"
    "       Available options are:\n"
    "          yes\n"
    "\n"
    "       You must accept the EULA using the \"eula=yes\" option when turning\n"
    "       encryption on. Use the \"controller slot=X show eula\" command to view the\n"
    "       EULA.\n\n";
// Only the list of choices. The line that names the refused parameter comes before it and is added
// where the text is used.
const std::string kSettingsOnOffError = "       Available options are:\n          on\n          off\n\n";

class ModifyEncryptionSettings : public EncryptionMachine {
protected:
    void SetUp() override
    {
        EncryptionMachine::SetUp();
        // The search for secrets needs a log with text in it, so the library's log level is set
        // for each test once the machine is up.
        VWDCLIENT_PRIVATE::SetLibLogLevelValue(4);
    }
    std::string MachineFile() const override { return "app/cli/tests/data/encryption_modify_machine.json"; }

    // Encryption commands written to the controllers since the log was last
    // cleared.
    std::size_t EncryptionWrites()
    {
        // Reads with the same opcode are left out, so asking the controller for its state does not
        // count as a change.
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& record) { return record.opcode == 0x1E && record.write; })
            .size();
    }
};

TEST_F(ModifyEncryptionSettings, RefusalsComeBeforeAnyEncryptionCommand)
{
    // Logged in beforehand so that the slot 1 rows are not refused for a missing login. The log is
    // cleared afterwards because this login is an encryption write too.
    EXPECT_EQ(Begin("ctrl slot=1 login" + kSettingsLogin).output, "");
    sim_->machine().Log().Clear();
    // Each row fails at a different check. The key with the two bytes C3 A9, one non-ASCII letter
    // in UTF-8, is long enough, so only its characters are at fault; Short has 5 of the 10
    // characters required. Slot 4 was never set up and is sent to another command. The
    // mixedvolumes query lists its choices and must not switch encryption on, although the rest of
    // its line would.
    const struct {
        std::string line;
        std::string output;
    } cases[] = {
        {"ctrl slot=1 modify encryption=on", kSettingsEulaError},
        {"ctrl slot=1 modify encryption=on eula=no", kSettingsEulaError},
        {"ctrl slot=1 modify encryption=off eula=yes", "\nError: Invalid parameters. eula\n\n\n"},
        {"ctrl slot=1 modify encryption=maybe", "\nError: Invalid parameters. encryption\n" + kSettingsOnOffError},
        {"ctrl slot=1 modify encryption=on eula=yes mixedvolumes=?", "\nAvailable options are:\n   on\n   off\n"},
        {"ctrl slot=1 modify encryption=on eula=yes localkeymanagermode=on",
         ErrorBlock("Invalid parameters. masterkey")},
        {"ctrl slot=1 modify encryption=on eula=yes localkeymanagermode=on masterkey=K\xC3\xA9-long-enough-key",
         ErrorBlock("Invalid parameters. masterkey  must only contain ASCII characters.")},
        {"ctrl slot=1 modify encryption=on eula=yes localkeymanagermode=on masterkey=Short",
         "\nError: Invalid parameters. \"masterkey\" - The value entered contains less than\n"
         "       the minimum number of chars: 10\n\n"},
        {"ctrl slot=4 modify encryption=on eula=yes",
         ErrorBlock("Encryption must be enabled using the \"enableencryption\" command.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Begin(c.line).output, c.output) << c.line;
    // One check after the loop covers all rows, the query included.
    EXPECT_EQ(EncryptionWrites(), 0u);

    // In express local encryption a wrong value is refused twice over.
    EXPECT_EQ(Begin("ctrl slot=4 expresslocalencryption eula=yes forced").output, "");
    // Two messages are expected in this order: first that the controller's mode rules the
    // operation out, then that foo is no valid value.
    EXPECT_EQ(Begin("ctrl slot=4 modify encryption=foo").output,
              "\nError: This operation is not supported with the current configuration. Use the \n"
              "       \"show\" command on devices to show additional details about the\n"
              "       configuration.\n"
              "       Reason: Controller is in Express Local Encryption.\n\n"
              "\nError: Invalid parameters. encryption\n" +
                  kSettingsOnOffError);
}

TEST_F(ModifyEncryptionSettings, LocalKeyManagementAndEncryptionAreSetInOneCommand)
{
    // Master key, key manager mode, encryption and login all travel on one line. The mode comes
    // after the key here and before it in the table above, so the order of the words does not
    // matter.
    const Turn turn = Begin(std::string("ctrl slot=1 modify encryption=on eula=yes masterkey=") + kSettingsMasterKey +
                            " localkeymanagermode=on" + kSettingsLogin);
    // The whole text is compared, so the key must appear as asterisks; printing it in clear would
    // fail the test.
    EXPECT_EQ(turn.output, "\nIMPORTANT!!! Please record the Master Key. A method does not exist for\n"
                           "recovering or displaying the Master Key once the value is set. Failure to\n"
                           "provide the Master Key may result in encrypted data being inaccessible.\n"
                           "Master Key Info:\n"
                           "Host Name: vault-host\n"
                           "Controller Name: Orrin Array D140-4i in Slot 1\n"
                           "Controller Serial Number: OACMOD000101\n"
                           "Master Key: ****\n");
    EXPECT_EQ(turn.result, 0);
    const std::string log = LogText();
    // An empty log would let the two searches below pass without proving anything, so the test
    // stops here in that case.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find(kSettingsMasterKey), std::string::npos);
    EXPECT_EQ(log.find(kCryptoPassword), std::string::npos);

    // The values below are read by a fresh process, so they come from what the controller kept and
    // not from the memory of the one that set them.
    NewProcess();
    // ValueWords puts a space after each value, hence the trailing one.
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"),
              "TRUE ");
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_ENABLED"), "TRUE ");
    const std::string saved = SavedStateText();
    // The state is written to disk between processes, so neither the master key nor the password
    // may appear in it.
    EXPECT_EQ(saved.find(kSettingsMasterKey), std::string::npos);
    EXPECT_EQ(saved.find(kCryptoPassword), std::string::npos);
    // Already on, and nothing else asked for: nothing runs.
    sim_->machine().Log().Clear();
    EXPECT_EQ(Begin("ctrl slot=1 modify encryption=on eula=yes" + kSettingsLogin).output, "");
    // One write and not none, because the login on the line is still carried out; the encryption
    // setting itself adds nothing.
    EXPECT_EQ(EncryptionWrites(), 1u) << "the login alone";
}

TEST_F(ModifyEncryptionSettings, TurningOffAndLeavingVolatileBackupsAreAsked)
{
    // Turning encryption off asks first, since encrypted drives would become inaccessible. The
    // login on this line has already run when the prompt appears.
    Turn turn = Begin("ctrl slot=2 modify encryption=off" + kSettingsLogin);
    EXPECT_EQ(turn.prompt, "Warning: Turning off encryption will cause all physical drives that are\n"
                           "         currently encrypted to be inaccessible to the operating system.\n"
                           "         Continue? (y/n) ");
    // Cleared between question and answer, so the login is not counted and only a write that
    // follows the n would be.
    sim_->machine().Log().Clear();
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_EQ(EncryptionWrites(), 0u);

    // The volatile volume lost its key with the power; its backup brings it
    // back ("default" is the restore).
    EXPECT_EQ(Begin("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=default").output, "");
    // The clock counts milliseconds, so this is 20 simulated seconds for the restore, with no real
    // waiting.
    sim_->clock().Advance(20 * 1000);
    // One OK for each of the three volumes, including the volatile one that had lost its key.
    EXPECT_EQ(ValueWords(2, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STATUS"), "OK OK OK ");
    // Backed-up volatile keys are asked about even when forced.
    turn = Begin("ctrl slot=2 modify encryption=on eula=yes localkeymanagermode=on masterkey=Local-Master-Key-78 "
                 "forced");
    // 78 characters are exactly the first line of the warning with its line break. The rest of the
    // text is not compared.
    EXPECT_EQ(turn.prompt.substr(0, 78),
              "Warning: At least one of your logical drives are using volatile data keys and\n");
    sim_->machine().Log().Clear();
    // forced did not suppress this question, so the answer is still needed, and declining must
    // leave key manager and encryption as they were.
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_EQ(EncryptionWrites(), 0u);
}

TEST_F(ModifyEncryptionSettings, VolatileKeysNeedTheCryptoOfficerAnEncryptedVolumeAndAChange)
{
    // Nobody has logged in yet. The two parameters word this refusal differently, so both are
    // checked before the login that follows.
    EXPECT_EQ(Begin("ctrl slot=2 ld 1 modify volatileencryptionkeys=on").output,
              ErrorBlock("This option/operation requires the crypto user to login."));
    EXPECT_EQ(Begin("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=default").output,
              "\nError: Performing volatile encryption keys actions require that the crypto user\n"
              "       be logged in.\n\n");
    EXPECT_EQ(Begin("ctrl slot=2 login" + kSettingsLogin).output, "");
    // The same request that was refused above now passes, which shows that the login was the only
    // thing lacking.
    EXPECT_EQ(Begin("ctrl slot=2 ld 2 modify volatileencryptionkeyaction=default").output, "");
    sim_->clock().Advance(20 * 1000);

    // Drive 3 is plaintext and has no key to make volatile; drive 1 is encrypted but not volatile,
    // so off would change nothing. The query and the wrong value list the same choices, and the
    // last row names no logical drive.
    const struct {
        std::string line;
        std::string output;
    } cases[] = {
        {"ctrl slot=2 ld 3 modify volatileencryptionkeys=on", ErrorBlock("Not valid on plaintext volume.")},
        {"ctrl slot=2 ld 1 modify volatileencryptionkeys=off",
         ErrorBlock("Volatile encryption keys are already disabled.")},
        {"ctrl slot=2 ld 1 modify volatileencryptionkeys=?", "\nAvailable options are:\n   on\n   off\n\n"},
        {"ctrl slot=2 ld 1 modify volatileencryptionkeys=maybe",
         "\nError: Invalid parameters. volatileencryptionkeys\n\n       Available options are:\n"
         "          on\n          off\n\n\n"},
        {"ctrl slot=2 modify volatileencryptionkeys=on", ErrorBlock("The specified target must be a logicaldrive.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Begin(c.line).output, c.output) << c.line;

    // None of the rows above changed drive 1, so this is a real change from off to on and brings
    // up the question.
    Turn turn = Begin("ctrl slot=2 ld 1 modify volatileencryptionkeys=on");
    // 76 characters take in the first line of the warning and its line break.
    EXPECT_EQ(turn.prompt.substr(0, 76),
              "Warning: Enable volatile key to the logical drive will prevent the key from\n");
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // Switched on with a backup at the key manager.
    sim_->clock().Advance(20 * 1000);
    // Drives 1 and 2 report TRUE. Plaintext drive 3 has an empty value that still gets its space,
    // which is why the string ends in two.
    EXPECT_EQ(ValueWords(2, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "TRUE TRUE  ");
    // The same pattern for the backup attribute: drive 1 gained a backup together with its
    // volatile key, without a separate backup command.
    EXPECT_EQ(
        ValueWords(2, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP"),
        "TRUE TRUE  ");
    // Ending the program is no loss of power: the next one finds both
    // volatile volumes with their keys.
    NewProcess();
    // Compared with the state at the start, where drive 2 lacked its key, this shows that a
    // restart of the program alone does not discard volatile keys.
    EXPECT_EQ(ValueWords(2, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STATUS"), "OK OK OK ");
}

TEST_F(ModifyEncryptionSettings, ABackupUnderWayAndTheKeyManagerAuthentication)
{
    EXPECT_EQ(Begin("ctrl slot=3 login" + kSettingsLogin).output, "");
    // A second backup is refused while the first is still running. The clock is not advanced here,
    // so that one cannot finish in the meantime.
    EXPECT_EQ(Begin("ctrl slot=3 ld 1 modify volatileencryptionkeyaction=backup").output,
              ErrorBlock("Backup In Progress"));
    EXPECT_EQ(Begin("ctrl slot=3 modify keymanagerauthentication=?").output,
              "\n   There are no options currently available.\n\n");
    // Without a value the line does not parse.
    EXPECT_EQ(Begin("ctrl slot=3 modify keymanagerauthentication").output,
              ErrorBlock("Syntax error at \"keymanagerauthentication\""));
    EXPECT_EQ(Begin("ctrl slot=3 modify keymanagerauthentication=maybe").output,
              "\nError: Invalid parameters. keymanagerauthentication\n\n"
              "          There are no options currently available.\n\n\n");
    const Turn turn = Begin("ctrl slot=3 modify keymanagerauthentication=on");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // Read back in a new process to show that the setting was kept by the controller.
    NewProcess();
    EXPECT_EQ(
        ValueWords(3, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED"),
        "TRUE ");
}

TEST_F(ModifyEncryptionSettings, AWrongOrShortControllerPasswordLeavesTheVolumesLocked)
{
    // A wrong password is sent to the controller and uses up an attempt, after which 2 remain.
    EXPECT_EQ(Begin("ctrl slot=5 modify unlockvolumes ctrlpassword=Wrong-Secret-99").output,
              "\nError: Unlocking of the volumes failed. Please verify that the correct\n"
              "       controller password is being used.\n\n"
              "You have 2 unlock attempt(s) remaining\n");
    // Too short to be the password: refused before it costs an attempt.
    sim_->machine().Log().Clear();
    // abc has 3 characters and 8 are required, so the refusal comes from the length alone.
    EXPECT_EQ(Begin("ctrl slot=5 modify unlockvolumes ctrlpassword=abc").output,
              "\nError: Invalid parameters. \"ctrlpassword\" - The value entered contains less\n"
              "       than the minimum number of chars: 8\n\n");
    EXPECT_EQ(EncryptionWrites(), 0u);
    // Still 2, the same number as after the wrong password: the short one was never tried.
    EXPECT_EQ(ValueWords(5, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS"),
              "2 ");
    // The right password is accepted after a failed attempt, as long as some remain.
    const Turn turn = Begin("ctrl slot=5 modify unlockvolumes ctrlpassword=Boot-Secret-2027");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // Checked in the process that unlocked the volumes; the same check is repeated below in the
    // next one.
    EXPECT_EQ(ValueWords(5, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"), "FALSE ");
    // Nor does the next program find it locked again.
    NewProcess();
    EXPECT_EQ(ValueWords(5, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"), "FALSE ");

    // The password's state needs a login, which the operation asks for.
    EXPECT_EQ(Begin("ctrl slot=5 modify ctrlpasswdstate=suspend").output,
              "\nError: This operation is not supported with the current configuration. Use the \n"
              "       \"show\" command on devices to show additional details about the\n"
              "       configuration.\n"
              "       Reason: Needs login. The user may no longer be logged in.\n\n");
    // The request refused just above, now with the login on the same line. Unlocking the volumes
    // did not count as a login.
    EXPECT_EQ(Begin("ctrl slot=5 modify ctrlpasswdstate=suspend" + kSettingsLogin).output, "");
    NewProcess();
    EXPECT_EQ(ValueWords(5, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD"),
              "TRUE ");
    const std::string saved = SavedStateText();
    // Both passwords are searched for, the wrong one as well, since a failed attempt must not
    // leave what was typed in the saved state either.
    EXPECT_EQ(saved.find("Boot-Secret-2027"), std::string::npos);
    EXPECT_EQ(saved.find("Wrong-Secret-99"), std::string::npos);
}

} // namespace
} // namespace CliTest
