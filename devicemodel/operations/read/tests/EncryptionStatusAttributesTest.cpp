// The encryption status: the order of the status senses on the simulated
// controller, what a failure stops, and the one-button key that is never
// published.
#include "devicemodel/operations/read/tests/AnswerFixtures.h"
#include "devicemodel/operations/read/tests/ControllerStatusMachine.h"
#include "devicemodel/sysmod/OneButtonKey.h"

namespace ReadTest {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kEnabled = 1u << 0;
constexpr std::uint32_t kStandalone = 1u << 2;
constexpr std::uint32_t kRecoveryParamsSet = 1u << 16;
constexpr std::uint32_t kLocalKeySet = 1u << 17;
constexpr std::uint32_t kRemoteKeySet = 1u << 27;

// What the sense steps after the one-button step publish.
const char* const kSenseAttributes[] = {
    "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
    "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET",
    "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS",
    "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO",
    "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER",
    "ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS",
    "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS",
    "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK",
    "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION",
};

class EncryptionStatus : public ControllerStatusMachine {
protected:
    void TearDown() override
    {
        Encryption::ResetOneButtonKeyText();
        ControllerStatusMachine::TearDown();
    }

    void Change(const std::function<void(Sim::EncryptionState&)>& change)
    {
        machine->Change([&](Sim::MachineDescription& m) { change(*State(m).encryption); });
    }

    void Publish() { Publish(Identify()); }
    void Publish(const Schema::IdentifyControllerBuffer& identify)
    {
        machine->Log().Clear();
        Operations::PublishEncryptionStatus(Controller(), identify);
    }

    void PresetSenseAttributes()
    {
        for (const char* name : kSenseAttributes)
            device->SetAttribute(Core::NamedAttribute(name, "STALE"));
    }

    // No attribute value holds the text.
    void ExpectNowhere(const std::string& text)
    {
        for (auto it = device->AttributesBegin(); it != device->AttributesEnd(); ++it)
            EXPECT_EQ(it->second.ToString().find(text), std::string::npos) << it->first;
    }
};

TEST_F(EncryptionStatus, KeyManagerControllerAnswersEverySenseInOrder)
{
    Publish();
    EXPECT_EQ(Sent(), (Lines{"1E/3", "1E/1", "1E/6", "1E/9", "1E/10", "1E/8", "1E/7", "1E/3"}));
    const std::pair<const char*, const char*> expected[] = {
        {"ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED",
         "ATTR_VALUE_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_MODE", "ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE"},
        {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR_TRUE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", "30"},
        {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
        {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", "3"},
        {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "4"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER", "60"},
        {"ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS", "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID"},
        {"ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS",
         "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK"},
        {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TRQV",
         "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TRQV_FALSE"},
        {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT",
         "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT_TRUE"},
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED"},
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE"},
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN"},
        {"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "Name of the first server room?"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Value(name), value) << name;
}

TEST_F(EncryptionStatus, TheMasterKeyModeFollowsLocalKeyManagementOrARemoteKey)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {kEnabled | kStandalone | kLocalKeySet, "ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL"},
        {kStandalone, "ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL"},
        {kEnabled | kRemoteKeySet, "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"},
        // A remote key manager without a key yet, and a fresh controller.
        {kEnabled, nullptr},
        {0, nullptr},
    };
    for (const auto& [status, mode] : cases) {
        Change([status = status](Sim::EncryptionState& e) { e.status = status; });
        Publish();
        if (mode != nullptr)
            EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_KEK_MODE"), mode) << status;
        else
            EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_KEK_MODE")) << status;
    }
}

TEST_F(EncryptionStatus, AFailedSenseStopsEveryLaterOne)
{
    // Without recovery parameters the key-cache sense is the first one sent.
    Change([](Sim::EncryptionState& e) { e.status &= ~kRecoveryParamsSet; });
    PresetSenseAttributes();
    machine->Faults().Arm(Sim::FaultTarget::Bmic(0x1E), Sim::Fault::CommandStatus(4));
    Publish();
    EXPECT_EQ(Sent(), (Lines{"1E/1 !"}));
    for (const char* name : kSenseAttributes)
        EXPECT_FALSE(Has(name)) << name;
    // What IDENTIFY CONTROLLER says is still published.
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENABLED"), "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE");
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR"));
}

TEST_F(EncryptionStatus, TheOneButtonKeyIsRecognisedButNeverPublished)
{
    const std::string key = Encryption::OneButtonKeyText();
    ASSERT_EQ(key.size(), Encryption::kOneButtonKeyLength);
    Change([&](Sim::EncryptionState& e) {
        e.status = kEnabled | kStandalone | kRecoveryParamsSet | kLocalKeySet;
        e.bootPasswordStatus = 0;
        e.recoveryText = key;
    });
    Publish();
    // Local keys: no initial key status.
    EXPECT_EQ(Sent(), (Lines{"1E/3", "1E/1", "1E/6", "1E/9", "1E/10", "1E/8", "1E/3"}));
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR"));
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION"));
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK"));
    ExpectNowhere(key.substr(0, 40));

    // The key is a setting: another key makes the same text an ordinary question.
    Encryption::SetOneButtonKeyText("another key");
    Publish();
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION"), key);

    // An empty key matches nothing, not even an empty question.
    Encryption::SetOneButtonKeyText("");
    Change([](Sim::EncryptionState& e) { e.recoveryText.clear(); });
    Publish();
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE");
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION"));
}

TEST_F(EncryptionStatus, SetupErrorNeedsTheWholeLocalKeySetup)
{
    struct Row {
        std::uint32_t status;
        bool setupError;
    };
    for (const Row& row : {Row{kEnabled | kStandalone | kRecoveryParamsSet | kLocalKeySet, false},
                           Row{kEnabled | kStandalone | kRecoveryParamsSet, true},
                           Row{kEnabled | kStandalone | kRecoveryParamsSet | kLocalKeySet | 1u << 14, true}}) {
        SCOPED_TRACE(row.status);
        Change([&](Sim::EncryptionState& e) {
            e.status = row.status;
            e.bootPasswordStatus = 0;
        });
        device->RemoveAttribute("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET");
        Publish();
        EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE");
        EXPECT_EQ(Has("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR"), row.setupError);
    }
}

TEST_F(EncryptionStatus, CountersFlagsAndStatusesOnlyWhenTheControllerHasThem)
{
    Change([](Sim::EncryptionState& e) {
        e.roles = 0;
        e.bootComplete = 2;
        e.keyManagerRetrieval = 2;
        e.keyManagerConnection = 1;
    });
    PresetSenseAttributes();
    Publish();
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO"));
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR"));
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS"),
              "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED");
    EXPECT_FALSE(Has("ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS"));
}

TEST_F(EncryptionStatus, StatusWordFieldsFromIdentify)
{
    struct Row {
        std::uint32_t status;
        std::uint32_t modeBits;
        const char* reason;
        const char* mode;  // "" when absent
    };
    const Row rows[] = {
        {2u << 20, 0, "SRAM_POWER_LOST", "ATTR_VALUE_ENCRYPTION_MODE_BYPASS"},
        {7u << 20, 1, "UNKNOWN", "ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS"},
        {0, 3, "NOT_ME", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        Publish(ReadTest::Identify({{"dwEncryptionStatus", row.status | 1u << 24 | 1u << 3},
                                    {"dwExtraControllerFlags", row.modeBits}}));
        EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_REASON_RTF"), std::string("ATTR_VALUE_ENCRYPTION_REASON_RTF_") + row.reason);
        EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_MODE"), row.mode);
        EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED"),
                  "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE");
        EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_SELFTEST_STATUS"), "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED");
        // Recovery parameters not set: the first sense is the key cache's.
        ASSERT_FALSE(Sent().empty());
        EXPECT_EQ(Sent().front(), "1E/1");
    }
}

} // namespace
} // namespace ReadTest
