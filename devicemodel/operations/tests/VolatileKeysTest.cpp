// Volatile data keys of encrypted units on a simulated controller in remote
// key-manager mode: switching them on and off (with a backup to the key
// server), and backing them up, restoring and removing them. Volatile keys
// are gone after a loss of power, not after the end of a program.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

// Tests drive two operations, the drive options and the volatile-key actions, in three ways:
// asking the filter whether a device qualifies, reading the choices offered, and running the
// operation to see what the simulated controller did. The device tree is a snapshot, so a test
// logs in, rereads, acts, moves the simulated clock past the running action and rereads again
// before it checks attributes. The login session lives outside the fixture, while the controller's
// state lives in a directory that a restart or a second process can open again. The last test goes
// round the filters and sends raw feature commands.
constexpr const char* kVolatileMachine = "data/volatile_keys_machine.json";
// The machine file has to accept this password and the next for their roles, or LogIn returns
// false and the tests stop at their first assertion.
constexpr const char* kVolatileOfficer = "Crypto-Officer1!";
constexpr const char* kVolatileUser = "Plain-User-77!";
// Reads NO_OP at rest and an IN_PROGRESS value while a key action runs. Both operations refuse a
// volume in that second state, so tests wait for NO_OP between actions.
constexpr const char* kVolatileStatus = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS";

using VolatileArgs = std::vector<std::pair<std::string, std::string>>;

// Flattens a result into one line, so a table can compare status and details with a single string.
std::string VolatileOutcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    std::string text = result.GetValueFor("ATTR_NAME_STATUS");
    // The order of this list is the order of the words in the expected strings, and absent
    // attributes leave no gap. A refused plaintext volume gives the status, then the unavailable
    // reason, then its comment.
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_UNAVAILABLE_REASON",
                             "ATTR_NAME_ARGUMENT_NAME", "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"})
        if (result.HasAttribute(name))
            text += " " + result.GetValueFor(name);
    return text;
}

// The reason and explanation of an answer; "-" when available.
std::string VolatileAnswer(const Core::FilterReturn& answer)
{
    if (answer.IsAvailable())
        return "-";
    std::string text = answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    // Some reasons come without an explanation, such as the one for local key-manager mode; those
    // are compared without the " / " part.
    if (answer.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"))
        text += " / " + answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT");
    return text;
}

// Fixture that gives a test its own copy of the controller's state and no login. Devices are
// looked up by number in the current tree at each call, so a lookup after Reread sees the new
// tree.
class VolatileKeys : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        // Sessions outlive the objects that open them, so one left by an earlier test would let a
        // test pass without its own login.
        Encryption::ResetSessionsForTests();
        // Key changes persist in this directory. A new one for each test keeps volume 3 from
        // starting out volatile because another test switched it on.
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(kVolatileMachine, state_);
    }
    void TearDown() override
    {
        // Leaves no session behind for tests of other fixtures in the same program.
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    // Any role other than the crypto officer gets the plain user's password. The result must be
    // checked, since a failed login would otherwise surface later as a privilege refusal.
    bool LogIn(int role = Encryption::kCryptoOfficer)
    {
        std::string password = role == Encryption::kCryptoOfficer ? kVolatileOfficer : kVolatileUser;
        // The Encryption object is a temporary; the session it opens stays valid for the
        // operations that follow.
        return Encryption(Controller("1")).VerifyPassword(role, password);
    }

    Core::DevicePtr Volume(int number) { return LogicalDrive("1", number); }
    Core::DevicePtr Drive(int index)
    {
        // Drives are matched by device number, compared as text, below controller "1".
        return Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                    std::to_string(index));
    }
    // Goes through a member volume, so the array needs no number of its own. The volume must
    // exist, as its pointer is used unchecked.
    Core::DevicePtr ArrayOfVolume(int number) { return Volume(number)->GetParent(); }

    // Replaces the whole tree. Changes made by commands or by the passing of time show up only
    // after this, and attributes that a test set by hand are gone.
    void Reread() { root_ = BuildTree(); }

    // The drive-features commands the controller received, and how many of
    // them it refused.
    unsigned FeatureCommands(unsigned* refused = nullptr)
    {
        unsigned count = 0;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            // Counts only writes with this opcode and target, so other traffic in the log, such as
            // the reads that build a tree, does not disturb the count.
            if (r.opcode != 0x1E || !r.write || r.target32 != 34)
                continue;
            ++count;
            // Adds to the caller's counter without clearing it, so the caller has to start it at
            // zero. A refused command is part of the returned count as well.
            if (refused != nullptr && r.commandStatus != 0)
                ++*refused;
        }
        return count;
    }

    // The operation's answer for a case's device, logged in as its role on a
    // fresh read with the case's attributes set; an empty value removes one.
    template <class Operation>
    std::string ReasonFor(const struct VolatileReasonCase& c);

    // Lets a separate process read the same machine and state directory, which shows what was
    // really stored and not just held in this process. The absolute path does not depend on the
    // working directory.
    std::string Dump() { return TreeDumpOf(std::filesystem::absolute(kVolatileMachine).string(), state_); }

    // Passed to every opening of the machine within a test; a restart with another directory would
    // lose the key changes made so far.
    std::string state_;
};

// A device of the tree ("ld<n>", "pd<n>", "array<n>" for the array of
// volume n, "ctl"), and the attributes a case sets on devices over what the
// read gave.
struct VolatileOverride {
    const char* device;
    const char* name;
    // An empty string removes the attribute, which is not the same as setting it to a false value.
    // It must not be null, because ReasonFor looks at its first character.
    const char* value;
};

// One row of a reasons table: who asks, about which device, and with which changes to the tree.
struct VolatileReasonCase {
    const char* name;
    const char* device;
    // Applied in order after the login and the reread, to the in-memory tree alone; the controller
    // knows nothing of them.
    std::vector<VolatileOverride> overrides;
    // Handed to LogIn. In the tables role 0 has the capability and role 1 is refused for lack of
    // it.
    int role;
    // The text of VolatileAnswer: "-" when available, else the reason, with " / " and the
    // explanation if there is one.
    const char* expected;
};

// Turns a table's device name into a device of the given controller's tree; null when nothing
// matches.
Core::DevicePtr PickVolatileDevice(const std::string& which, const Core::DevicePtr& controller)
{
    if (which == "ctl")
        return controller;
    // Takes the number from the first digit on: "array3" and "ld3" both give 3. A name without a
    // digit, other than "ctl", makes substr throw.
    const int number = std::stoi(which.substr(which.find_first_of("0123456789")));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    const bool physical = which.rfind("pd", 0) == 0;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", physical ? "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"
                                                                        : "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    // Volumes and physical drives keep their numbers in different attributes, so the type decides
    // which one is compared.
    finder.AddCriterion(
        Core::NamedAttribute(physical ? "ATTR_NAME_DEVICE_NUMBER" : "ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    Core::DevicePtr device = finder.FindFirst(Core::DeviceFinder::Subtree);
    // For "array3" volume 3 was found first and its parent is the answer. A volume that was not
    // found stays null and is not dereferenced.
    return which.rfind("array", 0) == 0 && device ? device->GetParent() : device;
}

constexpr const char* kVolatileTrue = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE";
constexpr const char* kVolatileName = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE";
constexpr const char* kBackupName = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP";
// The test machine is in remote mode; setting this value on the controller makes the filters and
// choices treat it as local.
constexpr const char* kLocalMode = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
// Reason and explanation already joined the way VolatileAnswer joins them.
constexpr const char* kNoPrivilege =
    "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE / The logged in user does not "
    "have the ability to run the requested operation - ENCRYPTION_ROLE_ATTRIBUTES";
constexpr const char* kBackupAction = "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP";
// Shared by three rows, since one volume without its key blocks itself, its neighbours and the
// array alike.
constexpr const char* kMissingKeyArray = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / Can't modify volatile keys "
                                         "when there is a volume in the array with a missing key";

// Checks the drive options' filter. Volume 3 and drive 4 are offered as they stand, and each
// refused row on them changes one thing, an attribute or the role, so the reason can be traced to
// that change. Volumes 0, 1 and 2 and drive 5 are refused for the state the machine file gives
// them.
TEST_F(VolatileKeys, DriveOptionsReasons)
{
    const VolatileReasonCase cases[] = {
        {"encrypted volume offered", "ld3", {}, 0, "-"},
        {"encryption off",
         "ld3",
         {{"ctl", "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED"},
        {"user lacks the capability", "ld3", {}, 1, kNoPrivilege},
        {"split-mirror backup",
         "ld3",
         {{"ld3", "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET / The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this "
         "logical drive is ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"},
        {"plaintext volume",
         "ld2",
         {},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES / The logical drive is not encrypted"},
        {"cache volume",
         "ld3",
         {{"ld3", "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_FOR_ORRINCACHE / Volatile Key not applicable to OrrinCache"},
        {"key action under way",
         "ld3",
         {{"ld3", kVolatileStatus,
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / One of the volatile key actions (backup/remove/restore) is in "
         "progress"},
        {"no key action status",
         "ld3",
         {{"ld3", kVolatileStatus, ""}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / One of the volatile key actions (backup/remove/restore) is in "
         "progress"},
        {"failed volume",
         "ld3",
         {{"ld3", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK / The logical drive status is not OK."},
        // Volume 1 lost its volatile key at power-on: it passes the volume
        // tests, but it, every volume of its array and the array are refused.
        {"volume waiting for its key", "ld1", {}, 0, kMissingKeyArray},
        {"its neighbour", "ld0", {}, 0, kMissingKeyArray},
        {"their array", "array0", {}, 0, kMissingKeyArray},
        {"array with a candidate", "array3", {}, 0, "-"},
        {"array without candidates",
         "array3",
         {{"ld3", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / No logical drives are candidates for this command"},
        {"encrypted drive offered", "pd4", {}, 0, "-"},
        {"plain drive",
         "pd5",
         {},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive is not encrypted"},
        {"drive not OK",
         "pd4",
         {{"pd4", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive status is not OK - ATTR_NAME_STATUS != OK"},
        {"drive already volatile",
         "pd4",
         {{"pd4", "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE", "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive is volatile"},
        {"drive in local mode",
         "pd4",
         {{"ctl", "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", kLocalMode}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE"},
    };
    for (const VolatileReasonCase& c : cases) {
        // EXPECT_EQ carries on after a mismatch, so the row's name is needed to tell which of them
        // failed.
        SCOPED_TRACE(c.name);
        // ReasonFor logs in and rereads for each row, so no override or role reaches the next one.
        EXPECT_EQ(ReasonFor<WriteSetEncryptionDriveOptions>(c), c.expected);
    }
}

// Checks the key actions' filter, mostly on volume 1, which is available as it stands. Several
// rows need two overrides, because volumes 0 and 3 must first be made volatile to get past the
// earlier test for volatile keys.
TEST_F(VolatileKeys, VolatileKeyReasons)
{
    // Used in the failed-volume row on volume 0. Setting volume 1 to FAILED overwrites the status
    // that marks its key as missing, so the neighbour carries that status and the array still has
    // a volume without a key.
    const char* withoutKey = "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY";
    // Set on the array and not on the volume: the filter has to look at the parent of the volume
    // it is asked about.
    const char* transforming = "ATTR_NAME_IS_ARRAY_TRANSFORMING";
    const char* yes = "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE";
    // An explicit FALSE and a missing attribute lead to different explanations, so the neighbour
    // rows cover both.
    const char* notBackedUp = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE";
    const VolatileReasonCase cases[] = {
        // Volume 1: volatile, backed up, without its key since power-on.
        {"backed-up volume without key", "ld1", {}, 0, "-"},
        {"not a drive",
         "array1",
         {},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / Not a logical or physical drive"},
        {"user lacks the capability", "ld1", {}, 1, kNoPrivilege},
        {"keys not volatile", "ld3", {}, 0, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / DEKs are not volatile"},
        {"action under way",
         "ld1",
         {{"ld1", kVolatileStatus, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS"}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / DEK backup is in progress"},
        {"local mode",
         "ld1",
         {{"ctl", "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", kLocalMode}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE"},
        // A transformation leaves only the restore of a backed-up volume
        // without its key.
        {"transforming, restorable", "ld1", {{"array1", transforming, yes}}, 0, "-"},
        {"transforming, volume with key",
         "ld3",
         {{"array3", transforming, yes}, {"ld3", kVolatileName, kVolatileTrue}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING / The array is transforming - "
         "ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE"},
        // A neighbour of a volume without key: only restore is left.
        {"neighbour not backed up",
         "ld0",
         {{"ld0", kVolatileName, kVolatileTrue}, {"ld0", kBackupName, notBackedUp}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / When the array has one or more vols with missing keys, the "
         "only action available is restore, but this volume is not backed up on a key server"},
        {"neighbour without backup attribute",
         "ld0",
         {{"ld0", kVolatileName, kVolatileTrue}, {"ld0", kBackupName, ""}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / When the array has one or more vols with missing keys, the "
         "only action available is restore, but this volume is already backed up on a key server"},
        {"failed volume",
         "ld1",
         {{"ld1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {"ld0", "ATTR_NAME_STATUS", withoutKey}},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK / The logical drive status is not OK."},
        {"plain drive",
         "pd4",
         {},
         0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive is not volatile"},
        {"volatile drive",
         "pd4",
         {{"pd4", "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE", "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}},
         0,
         "-"},
    };
    for (const VolatileReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonFor<WriteSetEncryptionVolatileKey>(c), c.expected);
    }
}

// Checks which values are offered and how they are marked. A choice can be "default", "current",
// both or neither, and the order of the list is compared too.
TEST_F(VolatileKeys, ChoicesFollowTheUnitAndTheKeyManagerMode)
{
    ASSERT_TRUE(LogIn());
    // The tree from SetUp was read before the login, so it is built again with the session open.
    Reread();
    // Kept so that the mode change further down lands in the same tree that Volume(3) is looked up
    // in. A Reread in between would leave this pointer on the old tree.
    Core::DevicePtr controller = Controller("1");
    // A volume with volatile keys has TRUE current; one without, FALSE.
    EXPECT_EQ(
        ChoiceMarks(WriteSetEncryptionDriveOptions().GetCapability(Volume(1)), "ATTR_NAME_VOLATILE_KEY"),
        (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_TRUE current", "ATTR_VALUE_VOLATILE_KEY_FALSE default"}));
    EXPECT_EQ(
        ChoiceMarks(WriteSetEncryptionDriveOptions().GetCapability(Volume(3)), "ATTR_NAME_VOLATILE_KEY"),
        (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_TRUE", "ATTR_VALUE_VOLATILE_KEY_FALSE default current"}));
    // A drive or an array never marks FALSE current.
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionDriveOptions().GetCapability(Drive(4)), "ATTR_NAME_VOLATILE_KEY"),
              (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_TRUE", "ATTR_VALUE_VOLATILE_KEY_FALSE default"}));

    // Remote mode offers the backup, as default and current; an array lists
    // its candidates only (volume 2 is plaintext).
    const Common::shared_ptr<Core::Capability> arrayTree =
        WriteSetEncryptionDriveOptions().GetCapability(ArrayOfVolume(3));
    // Each parameter becomes one string, its name, a colon and its values, so one comparison
    // covers names, values and order.
    std::vector<std::string> parameters;
    for (auto it = arrayTree->SubCapabilitiesBegin(); it != arrayTree->SubCapabilitiesEnd(); ++it) {
        std::string text = (*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") + ":";
        const std::string name = (*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        // A value node stores its value under the name of its parameter, hence the lookup by that
        // name.
        for (auto v = (*it)->SubCapabilitiesBegin(); v != (*it)->SubCapabilitiesEnd(); ++v)
            text += " " + (*v)->GetValueFor(name);
        parameters.push_back(text);
    }
    // The single identifier shows that the plaintext volume is not listed as a candidate.
    EXPECT_EQ(parameters, (std::vector<std::string>{
                              "ATTR_NAME_VOLATILE_KEY: ATTR_VALUE_VOLATILE_KEY_TRUE ATTR_VALUE_VOLATILE_KEY_FALSE",
                              "ATTR_NAME_VOLATILE_KEY_ACTION: ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP",
                              "ATTR_NAME_UNIQUE_ID: " + Volume(3)->GetValueFor("ATTR_NAME_UNIQUE_ID")}));
    // Changes only the tree in memory; no command is sent, and the next Reread would undo it.
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", kLocalMode));
    const Common::shared_ptr<Core::Capability> localTree = WriteSetEncryptionDriveOptions().GetCapability(Volume(3));
    // One parameter is left, as local mode has no key server to back up to and drops the key
    // action.
    EXPECT_EQ(std::distance(localTree->SubCapabilitiesBegin(), localTree->SubCapabilitiesEnd()), 1);

    // The key actions: a backed-up volume waiting for its key offers restore
    // (default) and remove; one not backed up, the backup only.
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionVolatileKey().GetCapability(Volume(1)), "ATTR_NAME_VOLATILE_KEY_ACTION"),
              (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE default",
                                        "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"}));
    // With its key present the volume has nothing to restore. Remove stays, but without a default
    // mark, so a user has to pick it on purpose.
    Volume(1)->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                                                 "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE"));
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionVolatileKey().GetCapability(Volume(1)), "ATTR_NAME_VOLATILE_KEY_ACTION"),
              (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"}));
    // The filter refuses drive 4 as not volatile, yet its choices can still be listed:
    // GetCapability does not depend on the filter's answer here.
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionVolatileKey().GetCapability(Drive(4)), "ATTR_NAME_VOLATILE_KEY_ACTION"),
              (std::vector<std::string>{"ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP default"}));
}

// Covers what the operations reject by themselves. Each case checks the error text and also that
// no feature command reached the controller, which tells a refusal here from one by the
// controller.
TEST_F(VolatileKeys, BadArgumentsAndRefusalsSendNothing)
{
    ASSERT_TRUE(LogIn());
    Reread();
    // Volume 0 is in another array than volume 3, and volume 2 is plaintext. The identifiers are
    // copied as text, so they stay usable whatever tree is current.
    const std::string otherArrayVolume = Volume(0)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const std::string plainVolume = Volume(2)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const struct {
        const char* name;
        // Stored as a function so that the operation runs inside the loop, after the log was
        // cleared, and not while the table is built.
        std::function<Core::OperationReturn()> run;
        const char* expected;
    } cases[] = {
        {"volume without the switch", [&] { return Run<WriteSetEncryptionDriveOptions>(Volume(3)); },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_VOLATILE_KEY"},
        {"volume with a misspelt switch",
         [&] {
             // Values must be given in their full ATTR_VALUE form. For a volume a missing switch
             // and a misspelt one are both reported as invalid.
             return Run<WriteSetEncryptionDriveOptions>(Volume(3), {{"ATTR_NAME_VOLATILE_KEY", "TRUE"}});
         },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_VOLATILE_KEY"},
        {"drive without the switch", [&] { return Run<WriteSetEncryptionDriveOptions>(Drive(4)); },
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_VOLATILE_KEY"},
        {"drive with a misspelt switch",
         [&] {
             // A drive tells the two apart: a missing switch is reported as missing, a wrong value
             // as invalid.
             return Run<WriteSetEncryptionDriveOptions>(Drive(4), {{"ATTR_NAME_VOLATILE_KEY", "yes"}});
         },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_VOLATILE_KEY"},
        // Identifiers of another array, or of a volume that is no candidate,
        // count as unknown ones.
        {"array given foreign volumes",
         [&] {
             // Not one of the identifiers fits, so the call fails. Once at least one names a
             // candidate, the others are skipped, as ArrayVolumesAndADriveSwitchOnAndOff shows.
             return Run<WriteSetEncryptionDriveOptions>(ArrayOfVolume(3),
                                                        {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
                                                         {"ATTR_NAME_UNIQUE_ID", otherArrayVolume},
                                                         {"ATTR_NAME_UNIQUE_ID", plainVolume}});
         },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {"unavailable volume",
         [&] {
             return Run<WriteSetEncryptionDriveOptions>(Volume(2),
                                                        {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"}});
         },
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES The logical drive is not "
         "encrypted"},
        {"key action missing", [&] { return Run<WriteSetEncryptionVolatileKey>(Volume(1)); },
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_VOLATILE_KEY_ACTION"},
        {"key action misspelt",
         [&] {
             return Run<WriteSetEncryptionVolatileKey>(Volume(1), {{"ATTR_NAME_VOLATILE_KEY_ACTION", "restore"}});
         },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_VOLATILE_KEY_ACTION"},
        {"key action on keys that are not volatile",
         [&] {
             // The argument is valid here; the refusal comes from the filter, because the keys of
             // volume 3 are not volatile.
             return Run<WriteSetEncryptionVolatileKey>(Volume(3), {{"ATTR_NAME_VOLATILE_KEY_ACTION", kBackupAction}});
         },
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE DEKs are not volatile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the commands of the login, the reread and earlier cases, so that the count below
        // belongs to this case alone.
        sim_->machine().Log().Clear();
        EXPECT_EQ(VolatileOutcome(c.run()), c.expected);
        EXPECT_EQ(FeatureCommands(), 0u);
    }

    // A session that ran out: the filter refuses first.
    sim_->clock().Advance((Encryption::kSessionTimeoutSeconds + 1) * 1000);
    // The clock was moved one second past the timeout, given in milliseconds. The tree is read
    // again so that the filter judges one built without a live session.
    Reread();
    sim_->machine().Log().Clear();
    const Core::OperationReturn late =
        Run<WriteSetEncryptionDriveOptions>(Volume(3), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"}});
    // Only the status is compared; the reason for the refusal is left open.
    EXPECT_EQ(late.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(FeatureCommands(), 0u);
}

// Follows volume 3 through one life of a volatile key: set and backed up, kept over a restart,
// lost with the power, restored, and removed from the key server. Every stage starts from the
// state the last one left, so the blocks cannot be reordered.
TEST_F(VolatileKeys, KeysSwitchedOnBackedUpRestoredAfterRestartAndRemoved)
{
    ASSERT_TRUE(LogIn());
    Reread();
    // On, with a backup: the controller sets the keys and backs them up.
    sim_->machine().Log().Clear();
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionDriveOptions>(
                  Volume(3), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
                              {"ATTR_NAME_VOLATILE_KEY_ACTION", kBackupAction}})),
              "ok");
    // Switch and backup travel in one command, which is why the status read next is the combined
    // BACKUP_AND_SET.
    EXPECT_EQ(FeatureCommands(), 1u);
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileStatus),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS");
    // Asks the filter directly, without running the operation, so the action under way is not
    // disturbed.
    EXPECT_EQ(
        VolatileAnswer(WriteSetEncryptionDriveOptions().pFilterImpl()->Apply(Volume(3))),
        "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / One of the volatile key actions (backup/remove/restore) is "
        "in progress");
    // Ten simulated seconds are enough for the action to finish; the test does not really wait.
    sim_->clock().Advance(10 * 1000);
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileStatus),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP");
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileName), kVolatileTrue);
    EXPECT_EQ(Volume(3)->GetValueFor(kBackupName),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE");
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");

    // Ending the program is no loss of power: a new process, and this one
    // restarted, find the volume with its key.
    const std::string firstDump = Dump();
    // The opening of the volume's identifier attribute, used to find the same device in each dump.
    // The identifier has to stay the same over restarts for this to work.
    const std::string marker =
        "<Attribute ATTR_NAME_UNIQUE_ID=\"" + Volume(3)->GetValueFor("ATTR_NAME_UNIQUE_ID") + "\"";
    EXPECT_EQ(DumpedDeviceAttribute(firstDump, marker, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(DumpedDeviceAttribute(firstDump, marker, kBackupName),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE");
    // Opens the same state directory again without a loss of power, so the key has to survive.
    OpenMachine(kVolatileMachine, state_);
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");

    // A power loss takes the key; the restore gives it back.
    LosePowerAndRestart(kVolatileMachine, state_);
    // Checked in this process and, below, in a new one: the loss is part of the stored state.
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY");
    EXPECT_EQ(DumpedDeviceAttribute(Dump(), marker, "ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY");
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
    // Looks at the first choice only; the full list for such a volume is checked in
    // ChoicesFollowTheUnitAndTheKeyManagerMode.
    EXPECT_EQ(
        ChoiceMarks(WriteSetEncryptionVolatileKey().GetCapability(Volume(3)), "ATTR_NAME_VOLATILE_KEY_ACTION").front(),
        "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE default");
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionVolatileKey>(
                  Volume(3), {{"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE"}})),
              "ok");
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileStatus),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS");
    // A running restore is answered with the same text as the running backup in
    // VolatileKeyReasons.
    EXPECT_EQ(VolatileAnswer(WriteSetEncryptionVolatileKey().pFilterImpl()->Apply(Volume(3))),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / DEK backup is in progress");
    // The key counts as restored only once the action has ended, so status and key wait are read
    // after this.
    sim_->clock().Advance(10 * 1000);
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(Volume(3)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE");

    // Removed from the key server: still volatile, no longer backed up, and
    // a new process sees it so.
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionVolatileKey>(
                  Volume(3), {{"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"}})),
              "ok");
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileStatus),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS");
    sim_->clock().Advance(10 * 1000);
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kBackupName),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE");
    // The first dump is a text from before the removal, so a new process has to read the state
    // again.
    const std::string secondDump = Dump();
    EXPECT_EQ(DumpedDeviceAttribute(secondDump, marker, kBackupName),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE");
    EXPECT_EQ(DumpedDeviceAttribute(secondDump, marker, kVolatileName), kVolatileTrue);
}

// Covers the paths the life-cycle test leaves out: switching through the array, on without a
// backup, off again, and the same for a physical drive.
TEST_F(VolatileKeys, ArrayVolumesAndADriveSwitchOnAndOff)
{
    ASSERT_TRUE(LogIn());
    Reread();
    // The array's candidate is switched; the other identifiers pass by.
    sim_->machine().Log().Clear();
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionDriveOptions>(
                  ArrayOfVolume(3), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
                                     {"ATTR_NAME_UNIQUE_ID", Volume(0)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
                                     {"ATTR_NAME_UNIQUE_ID", Volume(3)->GetValueFor("ATTR_NAME_UNIQUE_ID")}})),
              "ok");
    // One command for one candidate; volume 0 belongs to another array and causes none.
    EXPECT_EQ(FeatureCommands(), 1u);
    Reread();
    // Visible without moving the clock: switching takes effect at once, unlike a backup, restore
    // or removal.
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileName), kVolatileTrue);
    EXPECT_EQ(Volume(0)->GetValueFor(kVolatileName), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE");
    // Without the backup the keys are only switched on: a backup follows.
    EXPECT_EQ(Volume(3)->GetValueFor(kBackupName),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE");
    EXPECT_EQ(VolatileOutcome(
                  Run<WriteSetEncryptionVolatileKey>(Volume(3), {{"ATTR_NAME_VOLATILE_KEY_ACTION", kBackupAction}})),
              "ok");
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileStatus),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS");
    sim_->clock().Advance(10 * 1000);
    // Needed before switching off: in the old tree the backup is still in progress, and the filter
    // would refuse.
    Reread();
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionDriveOptions>(
                  Volume(3), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_FALSE"}})),
              "ok");
    Reread();
    EXPECT_EQ(Volume(3)->GetValueFor(kVolatileName), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE");

    // A drive: on by the drive options, off by the key operation.
    const std::string drive = "<Attribute ATTR_NAME_UNIQUE_ID=\"" + Drive(4)->GetValueFor("ATTR_NAME_UNIQUE_ID") + "\"";
    // No key action is given although the controller is in remote mode, so the backup is optional.
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionDriveOptions>(
                  Drive(4), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"}})),
              "ok");
    Reread();
    EXPECT_EQ(Drive(4)->GetValueFor("ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    EXPECT_EQ(DumpedDeviceAttribute(Dump(), drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    EXPECT_EQ(VolatileAnswer(WriteSetEncryptionDriveOptions().pFilterImpl()->Apply(Drive(4))),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive is volatile");
    // Switching a drive off uses the key operation but passes the switch, ATTR_NAME_VOLATILE_KEY,
    // and not an action. The drive options cannot do it, as they refuse a drive that is already
    // volatile.
    EXPECT_EQ(VolatileOutcome(Run<WriteSetEncryptionVolatileKey>(
                  Drive(4), {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_FALSE"}})),
              "ok");
    Reread();
    EXPECT_EQ(DumpedDeviceAttribute(Dump(), drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE");
    EXPECT_EQ(VolatileAnswer(WriteSetEncryptionVolatileKey().pFilterImpl()->Apply(Drive(4))),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE / The physical drive is not volatile");
}

// Calls SetDriveFeatures directly, so no filter or argument check steps in and the refusals are
// the simulated controller's own.
TEST_F(VolatileKeys, ControllerRefusesWhatItCannotDo)
{
    ASSERT_TRUE(LogIn());
    const struct {
        const char* name;
        // A volume number or a drive index, depending on type.
        std::uint32_t unit;
        // 0 is the switch and 1 a key action; 2 serves as an unknown feature.
        std::uint16_t feature;
        // Read according to feature. For the switch 1 is on and 0 is off; for a key action 0 is
        // backup and 1 is restore.
        std::uint16_t option;
        // 0 for a volume, 1 for a physical drive.
        std::uint16_t type;
        bool accepted;
    } steps[] = {
        {"backup of keys that are not volatile", 3, 1, 0, 0, false},
        {"restore without a backup", 3, 1, 1, 0, false},
        {"plaintext volume", 2, 0, 1, 0, false},
        {"no such volume", 9, 0, 1, 0, false},
        {"unknown feature", 3, 2, 0, 0, false},
        {"unknown switch", 3, 0, 2, 0, false},
        {"keys given up while the key is missing", 1, 0, 0, 0, false},
        {"plain drive", 5, 0, 1, 1, false},
        {"key action on a drive", 4, 1, 0, 1, false},
        {"volatile on", 3, 0, 1, 0, true},
        {"backup", 3, 1, 0, 0, true},
        {"a second action while the backup runs", 3, 1, 2, 0, false},
        {"switching while the backup runs", 3, 0, 0, 0, false},
    };
    // The order matters, as the steps share one controller. The first nine leave it unchanged;
    // then the keys of volume 3 go on, its backup starts, and the last two are refused because the
    // clock stands still and the backup is still running.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Starts out as a success, so a refused step passes only if the call itself records the
        // failure.
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        Encryption(Controller("1")).SetDriveFeatures(step.unit, step.feature, step.option, step.type, result);
        EXPECT_EQ(result.IsSuccess(), step.accepted);
    }
}

} // namespace
} // namespace Operations::Test

namespace Operations::Test {
namespace {

// Defined down here because it reads the members of VolatileReasonCase, which the class could only
// name in advance. The tests above may still use the template, as its definition follows in the
// same translation unit.
template <class Operation>
std::string VolatileKeys::ReasonFor(const VolatileReasonCase& c)
{
    // Ends the login of the row before, which may have had another role.
    Encryption::ResetSessionsForTests();
    // Problems in the setup come back as text, so they show up as a mismatch in the row and are
    // not taken for an answer of the filter.
    if (!LogIn(c.role))
        return "no login";
    // Gives the tree the rights of the new login and throws away the overrides of the previous
    // row. It has to come before the controller is fetched, or the overrides would go into the old
    // tree.
    Reread();
    const Core::DevicePtr controller = Controller("1");
    for (const VolatileOverride& o : c.overrides) {
        const Core::DevicePtr device = PickVolatileDevice(o.device, controller);
        if (!device)
            return std::string("no ") + o.device;
        // Removal tests how the filter treats an absent attribute, for example a volume without
        // any key action status.
        if (*o.value == 0)
            device->RemoveAttribute(o.name);
        else
            device->SetAttribute(Core::NamedAttribute(o.name, o.value));
    }
    const Core::DevicePtr device = PickVolatileDevice(c.device, controller);
    // Only the filter is applied; the operation is not run, so a row leaves the controller's keys
    // as they were.
    return device ? VolatileAnswer(Operation().pFilterImpl()->Apply(device)) : "no device";
}

} // namespace
} // namespace Operations::Test
