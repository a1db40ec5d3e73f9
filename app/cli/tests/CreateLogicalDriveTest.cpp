// The create operation's second step and what follows it, on the
// configuration machine: the parameters only the command line knows, the
// creation's warnings and failures, the SSD I/O path, the full-stripe
// question, volatile keys and the refusals of a write-back cached drive.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;
using VWDCML_PRIVATE::CreateParameterTexts;

// Fills in the least a new RAID 1 array needs, so that a test sets only the parameter it is about.
// The default pair exists on several slots and differs in kind: solid state on slot 2, but not on
// slot 0.
CreateParameterTexts Mirror(const std::string& drives = "1I:1:1,1I:1:2")
{
    CreateParameterTexts texts;
    texts.drives = drives;
    texts.raidLevel = "1";
    return texts;
}

// The tests pass a target and a set of parameter texts to Create instead of typing a command line;
// a third argument of true stands for forced. SetUp loads the machine anew for each test, so the
// absolute drive counts below start from the data file. Within a test the changes add up.
class CreateLogicalDrive : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine.json");
    }

    // Counts after the configuration has been read again, so the number reflects what the
    // controller holds. The reread also refreshes the tree that Below searches, and one test calls
    // this for that effect alone.
    std::size_t LogicalDrives(const std::string& slot)
    {
        return CountAfterRereading(slot, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    }
};

// The rows run in order on one machine. On slots 3 and 4 the row that succeeds comes last, because
// it uses up the default pair of drives that the earlier rows of that slot also name.
TEST_F(CreateLogicalDrive, ThePlainTextVolumeIsCheckedAgainstTheControllersEncryption)
{
    const struct {
        const char* target;
        const char* plainText;
        const char* user;
        const char* password;
        // Also decides the expected drive count: an empty text means that the drive is made,
        // anything else that it is not.
        const char* output;
    } cases[] = {
        // Slot 3 encrypts and allows mixed volumes, slot 4 is in express
        // local encryption, slot 0 has no encryption.
        {"ctrl slot=3", "?", "", "", "\nAvailable options are:\n   yes\n   no\n\n"},
        {"ctrl slot=0", "?", "", "", "\nAvailable options are:\n   no\n\n"},
        {"ctrl slot=0", "yes", "", "", "\nError: Encryption not supported.\n\n"},
        {"ctrl slot=3", "maybe", "", "",
         "\nError: Invalid parameters. plaintextvolume Available options are:\n          yes\n          no\n\n"},
        {"ctrl slot=3", "yes", "", "", "\nError: You must be logged in to perform this operation.\n\n"},
        {"ctrl slot=4", "yes", "", "",
         "\nError: Creating plain text volumes is not allowed on this controller.\n"
         "       Controller is in Express Local Encryption.\n\n"},
        {"ctrl slot=4", "no", "", "", ""},
        {"ctrl slot=3", "yes", "crypto", "Crypto-Officer1!", ""},
    };
    for (const auto& c : cases) {
        CreateParameterTexts texts = Mirror();
        texts.plainTextVolume = c.plainText;
        texts.encryptionUser = c.user;
        texts.encryptionPassword = c.password;
        // "ctrl slot=" is 10 characters long, so "ctrl slot=3" leaves "3". This holds only while a
        // target ends with its slot number; "ctrl slot=2 array a" would leave "2 array a".
        const std::string slot = std::string(c.target).substr(10);
        // Taken afresh for each row, since the slots start with different numbers of drives: two
        // on slot 0, none on slot 3.
        const std::size_t before = LogicalDrives(slot);
        const Turn turn = Create(c.target, texts);
        EXPECT_EQ(turn.output, c.output) << c.target << " " << c.plainText;
        EXPECT_EQ(LogicalDrives(slot), before + (std::string(c.output).empty() ? 1 : 0))
            << c.target << " " << c.plainText;
    }
    // The plain-text drive: the controller keeps it unencrypted.
    const Core::DevicePtr plain = *Below("3", "ATTR_VALUE_TYPE_LOGICAL_DRIVE").begin();
    // The drive examined is the only one on slot 3, made by the last row. A value other than the
    // encrypted one passes.
    EXPECT_NE(plain->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCRYPTED");
}

// Goes through a query, the value "current" and the value "disable" in turn. The drive numbers and
// counts in the later steps depend on the earlier ones.
TEST_F(CreateLogicalDrive, TheSsdIoPathIsAnsweredAndApplied)
{
    CreateParameterTexts query;
    query.ssdIoPath = "?";
    EXPECT_EQ(Create("ctrl slot=2 array a", query).output,
              "Available options are:\n   disable\n   enable (default value)\n");
    EXPECT_EQ(Create("ctrl slot=0 array a", query).output,
              "Invalid parameters. ssdorrinpath\nThere are no options currently available.\n");
    // A "?" only lists the options, so slot 2 still has the one drive it started with.
    EXPECT_EQ(LogicalDrives("2"), 1u);

    // "current" is taken as a valid value and leaves the array's path as it is; the creation
    // itself goes ahead.
    CreateParameterTexts current;
    current.ssdIoPath = "current";
    const Turn kept = Create("ctrl slot=2 array a", current);
    EXPECT_EQ(kept.output, "");
    EXPECT_EQ(kept.result, 0);
    EXPECT_EQ(LogicalDrives("2"), 2u);

    // A new array of SSDs starts on the accelerated path; "disable" takes it
    // off and the accelerator follows.
    CreateParameterTexts off = Mirror();
    off.ssdIoPath = "disable";
    // Forced, because the first drive of a new SSD array otherwise stops to ask about
    // over-provisioning.
    const Turn disabled = Create("ctrl slot=2", off, true);
    EXPECT_EQ(disabled.output, "");
    EXPECT_EQ(disabled.result, 0);
    // The count is dropped on purpose: the call rereads the configuration, so that the lookups
    // below find the new array and drive.
    LogicalDrives("2");
    // Numbers start at 0, so the second array is number 1 and the third logical drive, looked up
    // below, is number 2.
    const Core::DevicePtr array = *Below("2", "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "1").begin();
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ACCELERATION_MODE"), "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT");
    // A single match means that array A kept its path and only the new array changed.
    EXPECT_EQ(CountInDump("2", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"), 1);
    const Core::DevicePtr drive = *Below("2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "2").begin();
    // No arrayAccelerator text was given, so this value was not asked for by name.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
}

// Gives three bad values at once. A check that stopped at the first of them would lose the other
// two messages.
TEST_F(CreateLogicalDrive, EveryInvalidValueIsAnsweredBeforeTheCreationStops)
{
    CreateParameterTexts texts = Mirror();
    texts.plainTextVolume = "bad";
    texts.ssdIoPath = "bad";
    texts.arrayAccelerator = "bad";
    const Turn turn = Create("ctrl slot=0", texts);
    // The messages come in a fixed order: plain text, SSD path, accelerator. Plain text offers
    // only "no" because slot 0 has no encryption.
    EXPECT_EQ(turn.output, "\nError: Invalid parameters. plaintextvolume Available options are:\n          no\n\n"
                           "\nError: Invalid parameters. ssdorrinpath\nThere are no options currently available.\n"
                           "\nError: Invalid parameters. arrayaccelerator\nAvailable options are:\n"
                           "   enable (default value)\n   disable\n");
    EXPECT_EQ(turn.result, 3);
    // The new array is taken back.
    EXPECT_EQ(LogicalDrives("0"), 2u);
    // Slot 0 starts with arrays A and B and one drive on each, so two of both means nothing was
    // left behind.
    EXPECT_EQ(Below("0", "ATTR_VALUE_TYPE_ARRAY").Size(), 2u);
}

TEST_F(CreateLogicalDrive, ALongLabelIsCutWithAWarningAndTheDriveIsMade)
{
    CreateParameterTexts texts;
    texts.logicalDriveLabel = std::string(70, 'L');
    texts.size = "1024";
    const Turn turn = Create("ctrl slot=0 array a", texts);
    EXPECT_EQ(turn.output, "Warning: The logicaldrivelabel specified has been truncated. Use the \"modify "
                           "logicaldrivelabel\" command to modify it.\n");
    // A warning alone does not fail the command: the shortened label is accepted and the result
    // stays 0.
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(LogicalDrives("0"), 3u);
}

TEST_F(CreateLogicalDrive, ADriveNumberedBelowALowerArraysDrivesRenamesTheArrayLetters)
{
    // Array A holds drive 1, array B drive 2: the new drive on B takes 0.
    CreateParameterTexts texts;
    // A small fixed size, since the same texts are used for two creations and array B needs room
    // for both.
    texts.size = "1024";
    const Turn turn = Create("ctrl slot=0 array b", texts);
    // The new drive's number 0 is below array A's 1, so array B now holds the lowest number and
    // the order of the letters changes.
    EXPECT_EQ(turn.output, "\nWarning: Creation of this logical drive has caused array letters to become\n"
                           "         renamed.\n\n");
    EXPECT_EQ(turn.result, 0);
    // Once 0 is taken the next drive is numbered above array A's.
    EXPECT_EQ(Create("ctrl slot=0 array b", texts).output, "");
}

// The login comes before the creation, so a bad password leaves no drive at all. Volatile keys
// without a login behave differently: there the drive is made and kept.
TEST_F(CreateLogicalDrive, AWrongPasswordIsReportedWithTheAttemptsLeft)
{
    CreateParameterTexts texts = Mirror();
    texts.plainTextVolume = "yes";
    texts.encryptionUser = "crypto";
    texts.encryptionPassword = "Wrong-Password1";
    const Turn turn = Create("ctrl slot=3", texts);
    EXPECT_EQ(turn.output, "\nError: Invalid Password: You entered a wrong password for login or the new\n"
                           "       password provided does not meet the complexity requirements as stated in\n"
                           "       the description for set password.\n\nYou have 2 login attempt(s) remaining\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(LogicalDrives("3"), 0u);
}

// The first half makes a drive that lacks its setting, the second a drive that has it. Both drives
// remain, which is why the count goes from 1 to 2.
TEST_F(CreateLogicalDrive, VolatileKeysNeedTheCryptoLoginWhichACommandOpensAndCloses)
{
    CreateParameterTexts texts = Mirror();
    texts.volatileKeys = "on";
    const Turn refused = Create("ctrl slot=3", texts);
    EXPECT_EQ(refused.output, "\nError: Turning on/off volatile encryption keys require that the crypto user be \n"
                              "       logged in. Please login and use the \"modify\" command to set the volatile\n"
                              "       encryption keys on your newly created logical drive. For example \"ld 1\n"
                              "       modify volatileencryptionkeys=on\" or \"ld 1 modify\n"
                              "       volatileencryptionkeys=off\"\n\n\n"
                              // The drive stays; the command names it and the setting it lacks.
                              "Error: logicaldrive 1 was created, but these settings were not stored:\n"
                              "       volatileencryptionkeys=on.\n\n");
    // The result is 3 although a drive now exists, so a failed result does not mean that nothing
    // was created.
    EXPECT_EQ(refused.result, 3);
    EXPECT_EQ(LogicalDrives("3"), 1u);

    // With the password the command logs in (the controller checks the
    // password), sets the keys and logs out again.
    texts = Mirror("1I:1:3,1I:1:4");
    texts.volatileKeys = "on";
    // No user name is set: for this setting the password alone is enough to log in.
    texts.encryptionPassword = "Crypto-Officer1!";
    // Cleared so that the 0x1E entry checked below can only come from this command and not from
    // the refused one.
    sim_->machine().Log().Clear();
    const Turn set = Create("ctrl slot=3", texts);
    EXPECT_EQ(set.output, "");
    EXPECT_EQ(set.result, 0);
    EXPECT_EQ(LogicalDrives("3"), 2u);
    EXPECT_FALSE(sim_->machine().Log().Bmic(0x1E).empty());
    // Slot 3 had no drives at the start, so the drive just made is its second and has number 1.
    const Core::DevicePtr keyed = *Below("3", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1").begin();
    EXPECT_EQ(keyed->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    const Core::DevicePtr controller = *Below("3", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").begin();
    // The missing status attribute shows that the login did not outlast the command.
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    // The password must not turn up in the log text.
    EXPECT_EQ(LogText().find("Crypto-Officer1!"), std::string::npos);
}

// The question is asked when the array and the drive have already been set up, so "n" has to undo
// both.
TEST_F(CreateLogicalDrive, ADeclinedFullStripeQuestionTakesBackTheDriveAndItsNewArray)
{
    CreateParameterTexts texts = Mirror("1I:1:1,1I:1:2,1I:1:3");
    texts.raidLevel = "5";
    const Turn asked = Create("ctrl slot=7", texts);
    // Result 6 means that the command is waiting for an answer, as opposed to 0 for done and 3 for
    // refused.
    EXPECT_EQ(asked.result, 6);
    EXPECT_NE(asked.prompt.find("full stripe size exceeds the transformation"), std::string::npos) << asked.prompt;
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "");
    // The reread tree is checked for the drive and for the array, and then the dump for the array,
    // since an empty array could remain after its drive is gone.
    EXPECT_EQ(LogicalDrives("7"), 0u);
    EXPECT_EQ(Below("7", "ATTR_VALUE_TYPE_ARRAY").Size(), 0u);
    EXPECT_EQ(CountInDump("7", "<ATTR_VALUE_TYPE_ARRAY>"), 0);

    // Uses the same three drives again, which works only if declining has released them.
    const Turn forced = Create("ctrl slot=7", texts, true);
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(LogicalDrives("7"), 1u);
}

// Here "n" turns down just the optimization and the drive is still made, unlike the full stripe
// question, where "n" undoes the creation.
TEST_F(CreateLogicalDrive, TheFirstDriveOfAnSsdArrayAsksAboutOverprovisioningAndIsMadeEitherWay)
{
    const Turn asked = Create("ctrl slot=2", Mirror());
    EXPECT_EQ(asked.result, 6);
    EXPECT_NE(asked.prompt.find("SSD Over Provisioning Optimization"), std::string::npos) << asked.prompt;
    EXPECT_EQ(Continue("n").result, 0);
    // Array A's drive and the new one.
    EXPECT_EQ(LogicalDrives("2"), 2u);

    // The same drive names on slot 0 are not solid state, so asking for the optimization outright
    // is an error there.
    CreateParameterTexts hdd = Mirror();
    hdd.overprovisioning = "on";
    EXPECT_EQ(Create("ctrl slot=0", hdd).output,
              "\nError: Overprovisioning optimization is only supported on solid state drives.\n\n");
}

// Tries the cache drive itself and then the array that holds it; each is refused with its own
// message.
TEST_F(CreateLogicalDrive, AWriteBackCacheKeepsItsCacheDriveAndArray)
{
    const Turn drive = Delete("ctrl slot=8 ld 2");
    // The command shown in the message is a fixed example: it names slot 0 and drive 1 although
    // the target is drive 2 on slot 8.
    EXPECT_EQ(drive.output, "\nError: Unable to delete logicaldrive 2. This logical drive is a cache LUN and\n"
                            "       has its write policy currently set to \"write-back\". To be able to delete\n"
                            "       it, convert the associated primary LUN cache write policy to\n"
                            "       \"write-through\". For example, the following command converts logical\n"
                            "       drive 1 on the controller in slot 0 to use the \"write-through\" write\n"
                            "       policy:\n       \tctrl slot=0 ld 1 modify writepolicy=writethrough\n\n\n"
                            "Reason: Cache is writeback\n");
    EXPECT_EQ(drive.result, 3);
    // The array's refusal has no reason line.
    const Turn array = Delete("ctrl slot=8 array b");
    EXPECT_EQ(array.output, "\nError: Unable to delete array B. This array cannot be deleted since it contains\n"
                            "       a logical drive that has write-back cache write policy for QSN\n"
                            "       OrrinCache. To be able to delete it, convert the logical drive to\n"
                            "       \"write-through\" write policy. For example, the following command\n"
                            "       converts logical drive 1 on the controller in slot 0 to use the\n"
                            "       \"write-through\" write policy:\n"
                            "       \tctrl slot=0 ld 1 modify writepolicy=writethrough\n\n\n");
    EXPECT_EQ(array.result, 3);
    // Counted after both attempts, so it covers the drive's deletion and the array's.
    EXPECT_EQ(LogicalDrives("8"), 3u);
}

} // namespace
