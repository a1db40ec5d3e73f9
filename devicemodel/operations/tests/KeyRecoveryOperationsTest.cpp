// Foreign master key import, key rescan and volume unlock: their filters as
// rows over a scripted controller with logical drives below it, what the
// visits send or refuse before sending, and the three on simulated
// controllers whose volumes wait for keys or whose start-up waits for the
// boot password, seen again by a second process.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionLoginOperations.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/OutcomeText.h"
#include "devicemodel/operations/tests/ScriptedEncryptionController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using KeyArguments = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint32_t kKeyOfficerWord = 0x00FFFFFF;
constexpr std::uint32_t kKeyUserWord = 0x00124400; // no foreign key import
constexpr std::uint32_t kKeyAnonymousWord = 0x00001408;

std::string KeyReason(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

// "KEYWAIT" and "VOLATILE" of a logical drive below the scripted controller.
struct VolumeKeys {
    bool keyWait;
    bool volatileKeys;
};

class KeyRecoveryOperations : public ::testing::Test {
protected:
    void SetUp() override { Fresh({{true, false}}); }
    void TearDown() override { Encryption::ResetSessionsForTests(); }

    // A controller in local key mode, set up and OK, with these volumes.
    void Fresh(const std::vector<VolumeKeys>& volumes)
    {
        Encryption::ResetSessionsForTests();
        device = Common::shared_ptr<Core::Device>(controller = new ScriptedEncryptionController);
        // Visits find themselves through their parent.
        root = Schema::ModRoot::Create();
        root->AddChild(device);
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                 {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                 {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED"},
                 {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                  "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
                 {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
                 {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
                 {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE"},
                 {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"},
                 {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", "3"}})
            controller->SetAttribute(Core::NamedAttribute(name, value));
        controller->SetRoles(kKeyOfficerWord, kKeyUserWord, kKeyAnonymousWord);
        std::uint16_t number = 0;
        for (const VolumeKeys& v : volumes) {
            Core::DevicePtr drive = SchemaTest::Make<Schema::LogicalDrive>(
                number, SchemaTest::Address("disk" + std::to_string(number), std::to_string(number), ""));
            ++number;
            drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                                                     v.keyWait ? "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"
                                                               : "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE"));
            drive->SetAttribute(
                Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                     v.volatileKeys ? "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"
                                                    : "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE"));
            device->AddChild(drive);
        }
    }

    void Set(const std::string& name, const std::string& value)
    {
        if (value == "-")
            controller->RemoveAttribute(name);
        else
            controller->SetAttribute(Core::NamedAttribute(name, value));
    }

    void LogIn(int role)
    {
        std::string password = controller->password;
        ASSERT_TRUE(Encryption(device).VerifyPassword(role, password));
        controller->sets.clear();
    }

    template <class Operation>
    Core::OperationReturn Run(const KeyArguments& arguments = {})
    {
        Operation operation;
        for (const auto& [name, value] : arguments)
            operation.AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return operation.visit(*controller);
    }

    Common::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    ScriptedEncryptionController* controller = nullptr;
    Common::shared_ptr<Core::Device> device;
    Core::DevicePtr root;
};

TEST_F(KeyRecoveryOperations, FiltersTakeTheirStepsInOrder)
{
    using Make = std::function<Core::DeviceOperationPtr()>;
    const Make import = [] { return Core::DeviceOperationPtr(new WriteSetEncryptionForeignLocalKeyImport); };
    const Make unlock = [] { return Core::DeviceOperationPtr(new WriteSetEncryptionUnlockVolumes); };
    const Make rescan = [] { return Core::DeviceOperationPtr(new WriteSetEncryptionRescanKeys); };
    const std::string locked = "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED";
    const std::string lockedTrue = "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE";
    const std::string mode = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
    const std::string remote = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";
    const std::string enabled = "ATTR_NAME_ENCRYPTION_ENABLED";
    const std::string oneButton = "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE";
    const std::string attempts = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS";
    const struct {
        Make operation;
        std::vector<VolumeKeys> volumes;
        std::vector<std::pair<std::string, std::string>> attributes;
        int role; // Encryption::kNoRole: nobody logged in
        const char* reason;
    } rows[] = {
        {import, {{true, false}}, {}, Encryption::kCryptoOfficer, "-"},
        {import,
         {{true, false}},
         {{oneButton, "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}, {enabled, "-"}},
         Encryption::kCryptoOfficer,
         "ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE"},
        {import,
         {{true, false}},
         {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "-"}},
         Encryption::kCryptoOfficer,
         "ENCRYPTION_NOT_SUPPORTED"},
        {import,
         {{true, false}},
         {{enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
         Encryption::kCryptoOfficer,
         "NOT_APPLICABLE"},
        {import, {{true, false}}, {{mode, remote}}, Encryption::kCryptoOfficer, "ENCRYPTION_MODE_IS_NOT_LOCAL"},
        {import, {}, {}, Encryption::kCryptoOfficer, "ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS"},
        {import, {{false, false}}, {}, Encryption::kCryptoOfficer, "ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS"},
        {import, {{true, true}}, {}, Encryption::kCryptoOfficer, "ENCRYPTION_ONLY_VOLATILE_KEY_VOLUMES_REQUIRE_KEYS"},
        // One lasting key among volatile ones is enough.
        {import, {{true, true}, {false, false}, {true, false}}, {}, Encryption::kCryptoOfficer, "-"},
        {import, {{true, false}}, {}, Encryption::kUser, "INSUFFICIENT_PRIVILEGE"},
        {import, {{true, false}}, {}, Encryption::kNoRole, "INSUFFICIENT_PRIVILEGE"},
        {import, {{true, false}}, {{locked, lockedTrue}}, Encryption::kCryptoOfficer, "ENCRYPTION_CONTROLLER_LOCKED"},
        // The lock-out is the last step: a controller with nothing to import
        // says so first.
        {import, {}, {{locked, lockedTrue}}, Encryption::kCryptoOfficer, "ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS"},
        {unlock, {}, {{locked, lockedTrue}}, Encryption::kNoRole, "-"},
        {unlock, {}, {}, Encryption::kNoRole, "ENCRYPTION_VOLUMES_NOT_LOCKED"},
        {unlock,
         {},
         {{locked, lockedTrue}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         Encryption::kNoRole,
         "CONTROLLER_STATUS_NOT_OK"},
        {unlock,
         {},
         {{locked, lockedTrue}, {enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
         Encryption::kNoRole,
         "NOT_APPLICABLE"},
        {unlock,
         {},
         {{locked, lockedTrue}, {oneButton, "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}},
         Encryption::kNoRole,
         "ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE"},
        {unlock,
         {},
         {{locked, lockedTrue}, {attempts, "0"}},
         Encryption::kNoRole,
         "ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED"},
        {unlock, {}, {{locked, lockedTrue}, {attempts, "1"}}, Encryption::kUser, "-"},
        {rescan, {}, {{mode, remote}}, Encryption::kNoRole, "-"},
        // Neither a login nor the lock-out matters to a rescan.
        {rescan, {}, {{mode, remote}, {locked, lockedTrue}}, Encryption::kUser, "-"},
        {rescan, {}, {}, Encryption::kNoRole, "NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE"},
        {rescan, {}, {{mode, "-"}}, Encryption::kNoRole, "NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE"},
        {rescan,
         {},
         {{mode, remote}, {enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
         Encryption::kNoRole,
         "NOT_APPLICABLE"},
        {rescan,
         {},
         {{mode, remote},
          {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"},
          {oneButton, "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}},
         Encryption::kNoRole,
         "ENCRYPTION_SELFTEST_FAILED"},
    };
    int index = 0;
    for (const auto& row : rows) {
        Fresh(row.volumes);
        for (const auto& [name, value] : row.attributes)
            Set(name, value);
        if (row.role != Encryption::kNoRole)
            LogIn(row.role);
        const Core::DeviceOperationPtr operation = row.operation();
        EXPECT_EQ(KeyReason(operation->pFilterImpl()->Apply(device)),
                  row.reason[0] == '-' ? "-" : std::string("ATTR_VALUE_UNAVAILABLE_REASON_") + row.reason)
            << "row " << index << " " << operation->GetOperationName();
        ++index;
    }
    Fresh({{true, true}});
    LogIn(Encryption::kCryptoOfficer);
    EXPECT_EQ(WriteSetEncryptionForeignLocalKeyImport().pFilterImpl()->Apply(device).GetValueFor(
                  "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "Only logical drives using volatile keys are needing a foreign master key");
}

TEST_F(KeyRecoveryOperations, SecretsAreBoundedNotCutAndNothingIsSentBeforeTheChecks)
{
    LogIn(Encryption::kCryptoOfficer);
    const std::string kek = "ATTR_NAME_KEK_NAME";
    const std::string boot = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD";
    const struct {
        bool unlock;
        KeyArguments arguments;
        const char* outcome;
    } refused[] = {
        {false, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_KEK_NAME"},
        {false, {{kek, std::string(7, 'k')}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_KEK_NAME"},
        // Cut to the field it would be another key.
        {false, {{kek, std::string(40, 'k')}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_KEK_NAME"},
        {true, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_BOOT_PASSWORD"},
        {true, {{boot, std::string(7, 'b')}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_BOOT_PASSWORD"},
        {true, {{boot, std::string(33, 'b')}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_BOOT_PASSWORD"},
    };
    Set("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    for (const auto& r : refused) {
        Set("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", r.unlock ? "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"
                                                               : "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
        const Core::OperationReturn result = r.unlock ? Run<WriteSetEncryptionUnlockVolumes>(r.arguments)
                                                      : Run<WriteSetEncryptionForeignLocalKeyImport>(r.arguments);
        EXPECT_EQ(StatusAndFirstReason(result), r.outcome);
        EXPECT_TRUE(controller->sets.empty()) << r.outcome;
    }

    // 32 bytes go whole, with the session's credentials.
    Set("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    const std::string name(32, 'n');
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionForeignLocalKeyImport>({{kek, name}})), "ok");
    const auto sent = controller->SentWith(23);
    ASSERT_EQ(sent.size(), 1u);
    const auto field = Structures::FieldBytes("ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "bKeyName",
                                              std::span<const std::uint8_t>(sent[0].data));
    ASSERT_TRUE(field);
    EXPECT_EQ(std::string(field->begin(), field->end()), name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data.data()), controller->password.size()),
              controller->password);

    // A login that ran out: the time-out, nothing sent.
    controller->sets.clear();
    clock.Advance(Encryption::kSessionTimeoutSeconds * 1000);
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionForeignLocalKeyImport>({{kek, name}})),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    EXPECT_TRUE(controller->sets.empty());

    // A caller that skips the filter is refused by the visit itself.
    Set("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
    for (const auto& [operation, result] : std::vector<std::pair<const char*, Core::OperationReturn>>{
             {"import", Run<WriteSetEncryptionForeignLocalKeyImport>({{kek, name}})},
             {"unlock", Run<WriteSetEncryptionUnlockVolumes>({{boot, "Boot-Secret-2025"}})},
             {"rescan", Run<WriteSetEncryptionRescanKeys>()}}) {
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE") << operation;
        EXPECT_TRUE(result.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON")) << operation;
    }
    EXPECT_TRUE(controller->sets.empty());

    // The trees advertise what the visits accept.
    const auto range = [](const Common::shared_ptr<Core::Capability>& root) {
        const auto parameter = *root->SubCapabilitiesBegin();
        return parameter->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") + " " +
               parameter->GetValueFor("ATTR_NAME_MINIMUM_VALUE") + "-" +
               parameter->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    };
    EXPECT_EQ(range(WriteSetEncryptionForeignLocalKeyImport().GetCapability(device)), "ATTR_NAME_KEK_NAME 8-32");
    EXPECT_EQ(range(WriteSetEncryptionUnlockVolumes().GetCapability(device)),
              "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD 8-32");
    const auto empty = WriteSetEncryptionRescanKeys().GetCapability(device);
    EXPECT_EQ(empty->SubCapabilitiesBegin(), empty->SubCapabilitiesEnd());
}

// --- On the simulated machine ---------------------------------------------------

constexpr const char* kKeyMachine = "data/key_recovery_machine.json";
constexpr const char* kKeyOfficer = "Crypto-Officer1!";
constexpr const char* kForeignKey = "Moved-In-Master-7";
constexpr const char* kBootSecret = "Boot-Secret-2025";

class KeyRecoveryMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(kKeyMachine, state_);
    }
    void TearDown() override
    {
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    Core::DevicePtr Reread(const std::string& slot)
    {
        root_ = BuildTree();
        return Controller(slot);
    }

    template <class Operation>
    std::string Filter(const std::string& slot)
    {
        return KeyReason(Operation().pFilterImpl()->Apply(Reread(slot)));
    }

    std::vector<std::uint32_t> SubFunctions(const std::string& adapter) const
    {
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (r.adapter == adapter && r.opcode == 0x1E && r.write)
                sent.push_back(r.target32);
        return sent;
    }

    std::string Dumped(const std::string& slot) { return ControllerInDump(TreeDumpOf(kKeyMachine, state_), slot); }

    static bool Shows(const std::string& dump, const std::string& name, const std::string& value)
    {
        return dump.find(name + "=\"" + value + "\"") != std::string::npos;
    }

    std::string state_;
};

TEST_F(KeyRecoveryMachine, ForeignKeyImportOpensTheVolumeMovedIn)
{
    const char* keyWait = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT";
    ASSERT_EQ(LogicalDrive("1", 1)->GetValueFor(keyWait), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
    EXPECT_EQ(Filter<WriteSetEncryptionRescanKeys>("1"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE");
    // Nobody logged in: the no-login role may not import.
    EXPECT_EQ(Filter<WriteSetEncryptionForeignLocalKeyImport>("1"),
              "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE");
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionLogin>(
                  Controller("1"), {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                                    {"ATTR_NAME_CURRENT_PASSWORD", kKeyOfficer}})),
              "ok");
    ASSERT_EQ(Filter<WriteSetEncryptionForeignLocalKeyImport>("1"), "-");

    // A name no volume here was made under opens nothing.
    sim_->machine().Log().Clear();
    EXPECT_NE(StatusAndFirstReason(Run<WriteSetEncryptionForeignLocalKeyImport>(Controller("1"),
                                                                      {{"ATTR_NAME_KEK_NAME", "Some-Other-Key"}})),
              "ok");
    EXPECT_EQ(Reread("1")->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"),
              "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    EXPECT_EQ(StatusAndFirstReason(
                  Run<WriteSetEncryptionForeignLocalKeyImport>(Controller("1"), {{"ATTR_NAME_KEK_NAME", kForeignKey}})),
              "ok");
    EXPECT_EQ(SubFunctions("local"), (std::vector<std::uint32_t>{23, 23}));

    Reread("1");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor(keyWait), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE");
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(Filter<WriteSetEncryptionForeignLocalKeyImport>("1"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS");

    // A new process finds the volume open; the name is nowhere in the state.
    const std::string dump = Dumped("1");
    ASSERT_FALSE(dump.empty());
    EXPECT_FALSE(Shows(dump, keyWait, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"));
    EXPECT_EQ(StateFolderText(state_).find(kForeignKey), std::string::npos);
}

TEST_F(KeyRecoveryMachine, RescanFetchesTheKeysTheManagerHolds)
{
    const char* retrieval = "ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS";
    const char* connection = "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS";
    // No login needed: the controller only fetches its own keys.
    ASSERT_EQ(Filter<WriteSetEncryptionRescanKeys>("3"), "-");
    EXPECT_EQ(Controller("3")->GetValueFor(connection),
              "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK");
    sim_->machine().Log().Clear();
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionRescanKeys>(Controller("3"))), "ok");
    EXPECT_EQ(SubFunctions("remote"), (std::vector<std::uint32_t>{24}));
    Reread("3");
    EXPECT_EQ(LogicalDrive("3", 0)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(Controller("3")->GetValueFor(retrieval), "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID");

    // A manager out of reach: the controller says so, here and in page 10.
    EXPECT_EQ(Controller("4")->GetValueFor(connection),
              "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION");
    EXPECT_EQ(Run<WriteSetEncryptionRescanKeys>(Controller("4")).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");
    Reread("4");
    EXPECT_EQ(Controller("4")->GetValueFor(retrieval), "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED");
    EXPECT_EQ(LogicalDrive("4", 0)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");

    const std::string dump = TreeDumpOf(kKeyMachine, state_);
    EXPECT_TRUE(Shows(ControllerInDump(dump, "3"), "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE"));
    EXPECT_TRUE(
        Shows(ControllerInDump(dump, "4"), retrieval, "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED"));
}

TEST_F(KeyRecoveryMachine, UnlockSpendsAttemptsAndTheLockReturnsAfterAPowerLoss)
{
    const char* locked = "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED";
    const char* attempts = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS";
    ASSERT_EQ(Controller("2")->GetValueFor(locked), "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE");
    EXPECT_EQ(Filter<WriteSetEncryptionUnlockVolumes>("1"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED");
    ASSERT_EQ(Filter<WriteSetEncryptionUnlockVolumes>("2"), "-");
    EXPECT_EQ(Controller("2")->GetValueFor(attempts), "3");

    const auto unlock = [this](const std::string& password) {
        return Run<WriteSetEncryptionUnlockVolumes>(Controller("2"),
                                                    {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", password}});
    };
    EXPECT_NE(StatusAndFirstReason(unlock("Wrong-Boot-2025")), "ok");
    EXPECT_EQ(Reread("2")->GetValueFor(attempts), "2");
    EXPECT_TRUE(Shows(Dumped("2"), attempts, "2"));
    EXPECT_EQ(StatusAndFirstReason(unlock(kBootSecret)), "ok");
    Reread("2");
    EXPECT_EQ(Controller("2")->GetValueFor(locked), "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    EXPECT_EQ(Controller("2")->GetValueFor(attempts), "3");
    EXPECT_EQ(Filter<WriteSetEncryptionUnlockVolumes>("2"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUMES_NOT_LOCKED");
    EXPECT_EQ(SubFunctions("bootlocked"), (std::vector<std::uint32_t>{26, 26}));

    // Ending the program is no loss of power: a new process, and this one
    // restarted, find the controller unlocked.
    EXPECT_TRUE(Shows(Dumped("2"), locked, "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"));
    OpenMachine(kKeyMachine, state_);
    EXPECT_EQ(Controller("2")->GetValueFor(locked), "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    const std::string kept = StateFolderText(state_);
    EXPECT_EQ(kept.find(kBootSecret), std::string::npos);
    EXPECT_EQ(kept.find("Wrong-Boot-2025"), std::string::npos);

    // After a power loss the controller asks again. Spent attempts stay
    // spent: none left, the unlock is no longer offered.
    LosePowerAndRestart(kKeyMachine, state_);
    EXPECT_EQ(Controller("2")->GetValueFor(locked), "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE");
    EXPECT_TRUE(Shows(Dumped("2"), locked, "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"));
    for (int i = 0; i < 3; ++i)
        unlock("Wrong-Boot-2025");
    EXPECT_EQ(Filter<WriteSetEncryptionUnlockVolumes>("2"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_VOLUME_UNLOCK_ATTEMPTS_EXCEEDED");
}

} // namespace
} // namespace Operations::Test
