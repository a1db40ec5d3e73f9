// Setting encryption up, changing it setting by setting and returning it to
// the factory state, on simulated controllers whose engine keeps master keys
// and reaches (or fails to reach) a key manager.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/sysmod/OneButtonKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

// Runs the encryption set-up operations against simulated controllers described in a JSON file and
// judges them by three things: the outcome as one short text, the commands that the adapter's log
// recorded, and the attributes of the device tree built again afterwards. A test opens the
// machine, picks a controller by slot, clears the log, runs an operation and compares. Login
// sessions, the random byte source and the offline switch are shared by the whole process, so the
// fixture resets them around each test. Within a test the steps build on one another, because the
// machine keeps what earlier operations changed.
constexpr const char* kSetupMachine = "data/encryption_setup_machine.json";
constexpr const char* kSetupOfficer = "Crypto-Officer1!";
constexpr const char* kNewOfficer = "New-Officer9!";
constexpr const char* kLocalKey = "Local-Master-Key-01";

using Args = std::vector<std::pair<std::string, std::string>>;

// A first set-up by hand with a locally kept key.
const Args kLocalSetup = {{"ATTR_NAME_NEW_PASSWORD", kNewOfficer},
                          {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                          {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
                          {"ATTR_NAME_KEK_NAME", kLocalKey}};

// A fixed source (a seeded xorshift), so every draw of a run is known.
std::uint32_t gSetupNextByte = 1;
// Each byte costs one generator step and is the low byte of the new state, so the sequence depends
// only on how many bytes were drawn before, not on how the calls split them. From state 1 the
// first step gives 0x2001, then 0x2001 again, then 0x42021, so the first byte is 0x21. State 0
// would stay 0 for good, so a seed must not be zero.
bool SetupCountingBytes(std::uint8_t* buffer, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        gSetupNextByte ^= gSetupNextByte << 13;
        gSetupNextByte ^= gSetupNextByte >> 17;
        gSetupNextByte ^= gSetupNextByte << 5;
        buffer[i] = static_cast<std::uint8_t>(gSetupNextByte);
    }
    return true;
}

// Folds a result into one string so that a table can hold it in one column. Success is "ok";
// otherwise the status is followed by the first attribute found, in the order of the list. A
// missing argument thus reads "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_KEK_NAME".
std::string SetupOutcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_UNAVAILABLE_REASON", "ATTR_NAME_ARGUMENT_NAME"})
        if (result.HasAttribute(name))
            return result.GetValueFor("ATTR_NAME_STATUS") + " " + result.GetValueFor(name);
    // Reached only when no named reason is present. The status is dropped here, so a command
    // refused by the controller compares as "sense 5" whatever status came with it.
    if (result.HasAttribute("ATTR_NAME_SCSI_SENSE_KEY"))
        return "sense " + result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY");
    // With neither a reason nor a sense key the bare status remains, as for a communication error.
    return result.GetValueFor("ATTR_NAME_STATUS");
}

// An available operation gives "-", which no reason text equals, so available and refused cases
// can share one expected column.
std::string SetupReason(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

class EncryptionSetup : public ConfigurationMachine {
protected:
    // The base fixture comes first. The generator is set back to 1 for each test, so the bytes a
    // test draws do not depend on which tests ran before it.
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        gSetupNextByte = 1;
        SetRandomByteSourceForTests(&SetupCountingBytes);
    }
    // Undoes the process-wide settings before the base fixture goes. The offline switch is turned
    // off here because one test turns it on and leaves it on, and because a failed ASSERT returns
    // from a test early.
    void TearDown() override
    {
        SetRandomByteSourceForTests(nullptr);
        Schema::SetOfflineCapabilityMaskEnabled(false);
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    // Replaces the whole tree, not just one controller, so devices looked up afterwards come from
    // the new one. Tests call it before checking attributes that an operation should have changed
    // on the machine.
    Core::DevicePtr Reread(const std::string& slot)
    {
        root_ = BuildTree();
        return Controller(slot);
    }

    // The Encryption object is a temporary, yet the login outlives it: sessions are kept for the
    // process, and operations run later find them. The default password is the one already set on
    // controllers such as slots 2 and 3; controllers set up by these tests get kNewOfficer
    // instead.
    static bool LogIn(const Core::DevicePtr& controller, std::string password = kSetupOfficer)
    {
        return Encryption(controller).VerifyPassword(Encryption::kCryptoOfficer, password);
    }

    // The encryption commands ("1e:<sub-function>") and volume status reads
    // ("12:<volume>") an adapter received; IKEK status polls are counted
    // apart, as they depend on the wait.
    std::vector<std::string> EncryptionCommands(const std::string& adapter, unsigned* statusPolls = nullptr)
    {
        // The log is read from its last Clear(), so a caller clears it just before the operation
        // it wants to see. Other adapters' entries are skipped, which lets one log serve several
        // controllers.
        std::vector<std::string> sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            if (r.adapter != adapter || r.kind != Sim::RequestKind::Bmic)
                continue;
            // Only writes of 0x1E are listed, with the sub-function taken from target32, while
            // 0x12 carries its volume in target16. The order of the branches matters: a 0x1E write
            // with target32 equal to 7 is listed as a command and is not counted as a poll.
            if (r.opcode == 0x1E && r.write)
                sent.push_back("1e:" + std::to_string(r.target32));
            else if (r.opcode == 0x12)
                sent.push_back("12:" + std::to_string(r.target16));
            else if (statusPolls != nullptr && r.opcode != 0x11 && r.target32 == 7)
                ++*statusPolls;
        }
        return sent;
    }

    // The lengths the key-name parameters of a tree offer, in tree order.
    static std::string KeyNameMaxima(const Core::Capability& node)
    {
        std::string maxima;
        // The node's own maximum goes before those of its children, and each number is followed by
        // a space. Two parameters of 32 and 64 therefore give "32 64 ", trailing space included.
        if (node.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_KEK_NAME"))
            maxima = node.GetValueFor("ATTR_NAME_MAXIMUM_VALUE") + " ";
        for (auto child = node.SubCapabilitiesBegin(); child != node.SubCapabilitiesEnd(); ++child)
            maxima += KeyNameMaxima(**child);
        return maxima;
    }
};

// Only the wish to encode data is passed in; the key name, the password and the recovery answer
// are drawn by the operation itself. The test follows them from the commands sent, through the
// reread tree, to the saved state and a second process.
TEST_F(EncryptionSetup, OneButtonSetsUpWithUnknownSecretsAndEncodesPlaintextVolumes)
{
    const std::string state = SimTest::FreshStateDirectory();
    OpenMachine(kSetupMachine, state);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    EXPECT_EQ(SetupReason(WriteSetEncryptionOneButtonSetup().pFilterImpl()->Apply(controller)), "-");
    // Opening the machine and building the tree send commands too, so the log is emptied to leave
    // only those of the set-up.
    sim_->machine().Log().Clear();
    const Core::OperationReturn result = Run<WriteSetEncryptionOneButtonSetup>(
        controller, {{"ATTR_NAME_ENCRYPTION_ENCODE_DATA", "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE"}});
    EXPECT_EQ(SetupOutcome(result), "ok");
    // Volume 1 was encrypted already (and read without its key, so it is no
    // candidate); 0 and 2 are encoded.
    const std::vector<std::string> expected = {"1e:12", "1e:20", "1e:21", "1e:19", "1e:13", "1e:17",
                                               "12:0",  "1e:16", "12:2",  "1e:16"};
    // Compared with a set-up by hand (12, 20, 19, 13), the one-button form adds 21 after the login
    // and 17 after the mode. Each plaintext volume then takes a pair, a status read and a 1e:16,
    // so two volumes give four entries, and volume 1 is absent.
    EXPECT_EQ(EncryptionCommands("fresh"), expected);
    EXPECT_FALSE(Controller("1")->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));

    // Once reread, the controller tells it was set up in one step, and the
    // volumes convert on the machine's clock.
    sim_->clock().Advance(20 * 1000);
    controller = Reread("1");
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"), "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    // Both set-up operations are now refused, each for its own reason: the one-button form because
    // encryption is on, the manual form because the controller is in one-button mode.
    EXPECT_EQ(SetupReason(WriteSetEncryptionOneButtonSetup().pFilterImpl()->Apply(controller)),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED");
    EXPECT_EQ(SetupReason(WriteSetEncryptionMode().pFilterImpl()->Apply(controller)),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE");

    // The same source again gives the texts the run made: none of them is in
    // the state the machine keeps (the question is, as the controller's own).
    gSetupNextByte = 1;
    // These three draws must keep the order in which the operation makes them, since all take
    // bytes from one sequence. Swapped, they would give other texts, and the search below would
    // pass without having looked for the real secrets.
    const std::string key = MakeRandomKeyName();
    const std::string password = MakeRandomPassword();
    const std::string answer = MakeRandomRecoveryAnswer();
    // The expected lengths confirm that whole texts are searched for.
    ASSERT_EQ(key.size(), 14u);
    ASSERT_EQ(password.size(), 12u);
    const std::string kept = StateFolderText(state);
    // On failure only the length is printed, so the secret itself stays out of the test output.
    for (const std::string& secret : {key, password, answer})
        EXPECT_EQ(kept.find(secret), std::string::npos) << secret.size();

    // A new process sees the one-button set-up and publishes no question.
    const std::string dump = TreeDumpOf(std::filesystem::absolute(kSetupMachine).string(), state);
    // The mode is looked for in the element of slot 1 alone, so another controller cannot satisfy
    // the check. The question is looked for in the whole dump, as it must appear nowhere.
    const std::string element = ControllerInDump(dump, "1");
    EXPECT_NE(element.find("ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"), std::string::npos);
    // The leading colons are needed: inside Operations the plain name Encryption means the class,
    // not the global namespace.
    EXPECT_EQ(dump.find(::Encryption::OneButtonKeyText()), std::string::npos);
}

// The two controllers refuse different steps. On "nomode" 12, 20 and 19 go through, 13 is refused
// and 18 follows; on "nolocalkey" the sequence already breaks at 19, so 13 is not sent.
TEST_F(EncryptionSetup, FailedSetupStepsAreRolledBack)
{
    OpenMachine(kSetupMachine);
    const struct {
        const char* slot;
        const char* adapter;
        bool oneButton;
        std::vector<std::string> commands;
    } cases[] = {
        // The crypto officer may not set the local key: the rollback follows.
        {"7", "nolocalkey", true, {"1e:12", "1e:20", "1e:21", "1e:19", "1e:18"}},
        {"8", "nomode", false, {"1e:12", "1e:20", "1e:19", "1e:13", "1e:18"}},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        const Core::OperationReturn result =
            c.oneButton ? Run<WriteSetEncryptionOneButtonSetup>(Controller(c.slot))
                        : Run<WriteSetEncryptionMode>(Controller(c.slot), kLocalSetup);
        // The outcome is still the sense key of the refused step, although the rollback command
        // went out after it.
        EXPECT_EQ(SetupOutcome(result), "sense 5") << c.slot;
        EXPECT_EQ(EncryptionCommands(c.adapter), c.commands) << c.slot;
        // The password set by 1e:12 must be gone from the controller itself, which only a newly
        // built tree can show.
        const Core::DevicePtr controller = Reread(c.slot);
        EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"),
                  "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE")
            << c.slot;
        EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS")) << c.slot;
    }
}

// The same operation covers both kinds of key. A local key is sent with sub-function 19; a remote
// one is requested with 10 and then waited for before the mode is sent.
TEST_F(EncryptionSetup, ManualSetupWithLocalOrRemoteKeys)
{
    OpenMachine(kSetupMachine);
    // Local: password, login, local key, mode.
    sim_->machine().Log().Clear();
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(Controller("1"), kLocalSetup)),
              "ok");
    EXPECT_EQ(EncryptionCommands("fresh"), (std::vector<std::string>{"1e:12", "1e:20", "1e:19", "1e:13"}));

    // Remote, with a key the manager takes five seconds to hand over: the
    // status is polled on the (fake) sleep until it is there.
    sim_->machine().Log().Clear();
    // Taken from the simulated clock, which the operation's own sleeps move on, so the five
    // seconds cost no real time.
    const auto before = sim_->clock().GetSystemTimeAsFileTime();
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(
                  Controller("4"), {{"ATTR_NAME_NEW_PASSWORD", kNewOfficer},
                                    {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                                    {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                     "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
                                    {"ATTR_NAME_KEK_NAME", "Vault-Key-Slow"}})),
              "ok");
    unsigned polls = 0;
    EXPECT_EQ(EncryptionCommands("first", &polls), (std::vector<std::string>{"1e:12", "1e:20", "1e:10", "1e:13"}));
    // Only a lower bound, because the exact number depends on the polling interval. Twenty polls
    // in five seconds would be one every 250 ms.
    EXPECT_GE(polls, 20u);
    // FILETIME counts in units of 100 ns, so one second is 10,000,000 units and five seconds are
    // 50,000,000.
    EXPECT_GE(sim_->clock().GetSystemTimeAsFileTime() - before, 5ull * 10000000ull);
    EXPECT_EQ(Reread("4")->GetValueFor("ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET"), "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE");

    // Keys the manager does not have, or cannot hand over.
    const struct {
        const char* slot;
        const char* key;
        const char* outcome;
    } remote[] = {
        {"2", "Unknown-Key", "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND"},
        // The controller reports the manager out of reach: nothing is asked.
        {"3", "Vault-Key-One", "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION"},
    };
    for (const auto& r : remote) {
        // These controllers have an officer password already, so the arguments carry no new one
        // and a login has to come first.
        ASSERT_TRUE(LogIn(Controller(r.slot)));
        EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(
                      Controller(r.slot), {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                                           {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                            "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
                                           {"ATTR_NAME_KEK_NAME", r.key}})),
                  r.outcome)
            << r.slot;
    }
}

// All cases run on the same controller, which has no officer password yet. That works because none
// of them gets as far as setting one; if one did, the later cases would start from another state.
TEST_F(EncryptionSetup, ModeArgumentsAreCheckedBeforeAnythingIsSent)
{
    OpenMachine(kSetupMachine);
    // Each row is wrong in one point only, so the reported argument or reason can come from
    // nothing else. That is why the rows with a bad value still carry a valid new password.
    const struct {
        Args arguments;
        const char* outcome;
    } cases[] = {
        {{{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_YES"}, {"ATTR_NAME_NEW_PASSWORD", kNewOfficer}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_ENABLED"},
        {{{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "TRUE"}, {"ATTR_NAME_NEW_PASSWORD", kNewOfficer}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"},
        {{{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_NEW_PASSWORD"},
        {{{"ATTR_NAME_NEW_PASSWORD", "no digits here!"}},
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
        // A local key is kept to 32 bytes: a longer name would set another key.
        {{{"ATTR_NAME_NEW_PASSWORD", kNewOfficer},
          {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
          {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_KEK_NAME", std::string(40, 'k')}},
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE"},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(Controller("4"), c.arguments)), c.outcome);
        // 1e:12 sets the password and opens the set-up, so its absence shows that the refusal came
        // before the first change.
        for (const std::string& command : EncryptionCommands("first"))
            EXPECT_NE(command, "1e:12") << c.outcome;
    }
    // A missing key name shows only once the password is set: the first
    // set-up is then rolled back.
    sim_->machine().Log().Clear();
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(
                  Controller("4"), {{"ATTR_NAME_NEW_PASSWORD", kNewOfficer},
                                    {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                                    {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                     "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}})),
              "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_KEK_NAME");
    // Neither 19 nor 13 is sent: the missing name stops the sequence right after the login, and 18
    // takes the new password back.
    EXPECT_EQ(EncryptionCommands("first"), (std::vector<std::string>{"1e:12", "1e:20", "1e:18"}));
    // Lists that can set a local key offer what reaches the controller.
    // local, then remote
    EXPECT_EQ(KeyNameMaxima(*WriteSetEncryptionMode().GetCapability(Controller("4"))), "32 64 ");
}

// Volume 1 holds encrypted data throughout, and its status follows the controller: on, then
// encryption off, then without key. Each stage needs the one before it, so the order of the steps
// is part of the test.
TEST_F(EncryptionSetup, SwitchingOffOverEncryptedVolumesAndReturningToFactory)
{
    const std::string state = SimTest::FreshStateDirectory();
    OpenMachine(kSetupMachine, state);
    ASSERT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(Controller("1"), kLocalSetup)),
              "ok");
    Core::DevicePtr controller = Reread("1");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    const Args off = {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}};
    // The mode operation is refused when it runs, whereas the return to factory is already refused
    // by its filter. Both name the same obstacle: encrypted volumes while not offline.
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(controller, off)),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE");
    EXPECT_EQ(SetupReason(WriteSetEncryptionReturnToFactory().pFilterImpl()->Apply(controller)),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE");

    // Nothing else changes between the refusal above and the success below; even the controller
    // object is the same, so the switch alone decides. TearDown turns it off again.
    Schema::SetOfflineCapabilityMaskEnabled(true);
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(controller, off)), "ok");
    controller = Reread("1");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF");

    // Giving the encrypted volumes up takes the master key's name; a key
    // name that cannot fit is refused before anything is sent.
    // A driver error never reached the controller: it says nothing of the key.
    const struct {
        // The successful reset has to be the last row, since it removes the master key that the
        // others are checked against. The first name has 65 characters, one more than the longest
        // on offer, 64.
        std::string key;
        bool driverError;
        const char* outcome;
    } resets[] = {
        {std::string(65, 'k'), false, "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE"},
        {"Wrong-Master-Key", false, "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK"},
        {kLocalKey, true, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR"},
        {kLocalKey, false, "ok"},
    };
    // This login is on a controller that is not being reset, so that its loss can be observed
    // afterwards.
    ASSERT_TRUE(LogIn(Controller("2")));
    for (const auto& r : resets) {
        // The right key is used with the driver error, so an answer of BAD_KEK would be plainly
        // wrong here. The fault is cleared after each round to keep it from hitting the next one.
        if (r.driverError)
            sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x1E), Sim::Fault::DriverError(31, 10));
        EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionReturnToFactory>(Controller("1"), {{"ATTR_NAME_KEK_NAME", r.key}})),
                  r.outcome)
            << r.key.size();
        sim_->machine().Faults().Clear();
    }
    // Every login of the process ended with the reset.
    EXPECT_FALSE(Encryption(Controller("2")).HasSessionCredentials());
    // The volume is still encrypted after the reset; what is gone is the password and the key, and
    // the key's name is no longer in the saved state either.
    controller = Reread("1");
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY");
    EXPECT_EQ(StateFolderText(state).find(kLocalKey), std::string::npos);
}

// Works on a controller whose officer password is already set, so every change needs a login but
// no new password. The operations are held through their common base and put through the same
// filter check before and after it.
TEST_F(EncryptionSetup, SettingsOneAtATime)
{
    OpenMachine(kSetupMachine);
    Core::DevicePtr controller = Controller("2");
    // Not logged in: none of the settings is offered.
    const Core::DeviceOperationPtr settings[] = {
        Core::DeviceOperationPtr(new WriteSetEncryptionModeKeyName), Core::DeviceOperationPtr(new WriteSetEncryptionModeEnable),
        Core::DeviceOperationPtr(new WriteSetEncryptionModeKeyManager),
        Core::DeviceOperationPtr(new WriteSetEncryptionModeMixedVols), Core::DeviceOperationPtr(new WriteSetEncryptionKEK)};
    for (const Core::DeviceOperationPtr& operation : settings)
        EXPECT_EQ(SetupReason(operation->pFilterImpl()->Apply(controller)), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN")
            << operation->GetOperationName();
    // The login alone makes all five settings available; the tree is not read again in between.
    ASSERT_TRUE(LogIn(controller));
    for (const Core::DeviceOperationPtr& operation : settings)
        EXPECT_EQ(SetupReason(operation->pFilterImpl()->Apply(controller)), "-") << operation->GetOperationName();

    // Remote key, then encryption on; switching to the remote manager again
    // needs no name once its key is set; then plaintext volumes allowed.
    const auto keyManager = [this](const char* mode, const char* key) {
        // A null key leaves the argument out altogether, which is how the missing-name case is
        // made. The tree is reread before each run so that the operation sees what the previous
        // steps changed.
        Args arguments = {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", mode}};
        if (key != nullptr)
            arguments.push_back({"ATTR_NAME_KEK_NAME", key});
        return Run<WriteSetEncryptionModeKeyManager>(Reread("2"), arguments);
    };
    const char* local = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
    const std::string longName(40, 'k');
    // The steps are stored as callables, so building the table runs nothing; the loop runs them in
    // order, and each relies on the state left by those before. The 40-character name would fit
    // the 64 allowed for a remote key but not the 32 of a local one.
    const struct {
        std::function<Core::OperationReturn()> run;
        const char* outcome;
    } steps[] = {
        {[&] { return Run<WriteSetEncryptionKEK>(Controller("2"), {{"ATTR_NAME_KEK_NAME", "Vault-Key-One"}}); }, "ok"},
        {[&] {
             return Run<WriteSetEncryptionModeEnable>(Controller("2"),
                                                      {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
         },
         "ok"},
        {[&] { return keyManager("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", nullptr); }, "ok"},
        {[&] {
             return Run<WriteSetEncryptionModeMixedVols>(
                 Controller("2"), {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"}});
         },
         "ok"},
        // Local mode wants a local key, whose name is kept to 32 bytes.
        {[&] { return keyManager(local, longName.c_str()); },
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE"},
        {[&] { return keyManager(local, nullptr); }, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_KEK_NAME"},
        {[&] { return keyManager(local, kLocalKey); }, "ok"},
    };
    // The printed index counts from 0, so a failure marked 4 is the step with the overlong name.
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(SetupOutcome(steps[i].run()), steps[i].outcome) << i;
    controller = Reread("2");
    // Encryption and mixed volumes are still on after the later switch to local mode: changing one
    // setting leaves the others as they were.
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"), "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"),
              "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"),
              "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE");
    // In local mode only one length is offered, 32, whereas a first set-up offers both.
    EXPECT_EQ(KeyNameMaxima(*WriteSetEncryptionModeKeyName().GetCapability(controller)), "32 ");
}

// Checks that one volume without its key blocks the operation wherever it lies, and that volumes
// with encryption off matter only while the controller's encryption is off too.
TEST_F(EncryptionSetup, MasterKeyFilterLooksAtEveryVolume)
{
    OpenMachine(kSetupMachine);
    ASSERT_EQ(SetupOutcome(Run<WriteSetEncryptionMode>(Controller("1"), kLocalSetup)), "ok");
    const Core::DevicePtr controller = Reread("1");
    const char* off = "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF";
    const char* keyless = "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY";
    const char* ok = "ATTR_VALUE_STATUS_OK";
    // Volume 0 lies in the first array, volume 2 in the second.
    const struct {
        const char* first;
        const char* second;
        const char* enabled;
        const char* reason;
    } cases[] = {
        {off, keyless, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK"},
        {keyless, off, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK"},
        {ok, off, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES"},
        {ok, off, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "-"},
    };
    for (const auto& c : cases) {
        // The states are written straight into the tree and the machine knows nothing of them.
        // Rereading inside the loop would wipe them out.
        LogicalDrive("1", 0)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", c.first));
        LogicalDrive("1", 2)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", c.second));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ENABLED", c.enabled));
        EXPECT_EQ(SetupReason(WriteSetEncryptionKEK().pFilterImpl()->Apply(controller)), c.reason)
            << c.first << " " << c.second << " " << c.enabled;
    }
}

// One operation on the root handles several controllers, named by repeated unique ids. The id list
// is checked as a whole first; after that the controllers are set up one by one, in the order
// given.
TEST_F(EncryptionSetup, ServerWideSetupStopsAtTheFirstFailingController)
{
    OpenMachine(kSetupMachine);
    const auto id = [this](const char* slot) { return Controller(slot)->GetValueFor("ATTR_NAME_UNIQUE_ID"); };
    const Args values = {{"ATTR_NAME_NEW_PASSWORD", kNewOfficer},
                         {"ATTR_NAME_KEK_NAME", "Vault-Key-One"},
                         {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
                         {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"},
                         {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}};
    // A controller already set up would lose its set-up to the rollback.
    Args withSetUp = values;
    // The controller that could be set up comes first in the list, so the empty log below shows
    // that nothing is sent until every id has been accepted.
    withSetUp.push_back({"ATTR_NAME_UNIQUE_ID", id("4")});
    withSetUp.push_back({"ATTR_NAME_UNIQUE_ID", id("2")});
    sim_->machine().Log().Clear();
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionModeServer>(root_, withSetUp)),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    // Asks the log across all adapters, since neither of the two controllers may have been
    // touched.
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x1E).empty());

    Args three = values;
    // The order decides the result: 4 succeeds, 5 cannot reach its key manager, and 6 comes after
    // the failure.
    for (const char* slot : {"4", "5", "6"})
        three.push_back({"ATTR_NAME_UNIQUE_ID", id(slot)});
    sim_->machine().Log().Clear();
    EXPECT_EQ(SetupOutcome(Run<WriteSetEncryptionModeServer>(root_, three)),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION");
    EXPECT_EQ(EncryptionCommands("first"), (std::vector<std::string>{"1e:12", "1e:20", "1e:10", "1e:13"}));
    // No 1e:10 is sent, because the key manager is known to be out of reach. The rollback covers
    // this controller only: the one before it keeps its set-up, and the one after it receives
    // nothing.
    EXPECT_EQ(EncryptionCommands("second"), (std::vector<std::string>{"1e:12", "1e:20", "1e:18"}));
    EXPECT_TRUE(EncryptionCommands("third").empty());
    root_ = BuildTree();
    const struct {
        const char* slot;
        const char* passwordSet;
    } after[] = {{"4", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
                 {"5", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"},
                 {"6", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"}};
    for (const auto& a : after)
        EXPECT_EQ(Controller(a.slot)->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"), a.passwordSet)
            << a.slot;

    // Clearing puts the set-up controller back.
    EXPECT_EQ(SetupOutcome(Run<WriteClearEncryptionModeServer>(root_, {{"ATTR_NAME_UNIQUE_ID", id("4")}})), "ok");
    // Slot 4 was still set up from the failed run above, which is what gives the clearing
    // something to undo.
    EXPECT_EQ(Reread("4")->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
}

} // namespace
} // namespace Operations::Test
