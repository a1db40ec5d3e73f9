// Crypto-erase of an encrypted volume, and the controller's encoding without
// data behind it, on a simulated controller with encryption on (a local
// master key, both passwords): an encrypted system volume the host boots
// from, a plaintext volume and a volume still waiting for its key. A second
// process (the tree dump) sees what the controller keeps.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionCryptoErase.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/OsView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kCryptoEraseMachine = "data/crypto_erase_machine.json";
constexpr const char* kCryptoEraseOfficer = "Crypto-Officer1!";
constexpr const char* kCryptoEraseUser = "Plain-User-77!";
constexpr const char* kCryptoEraseReason = "ATTR_NAME_UNAVAILABLE_REASON";
constexpr const char* kCryptoEraseComment = "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";

class CryptoEraseMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        OpenMachine(kCryptoEraseMachine, state_);
    }
    void TearDown() override
    {
        Schema::SetOfflineCapabilityMaskEnabled(false);
        Schema::SetBusRescanEnabled(true);
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    bool LogInAs(const char* role, const char* password)
    {
        return Run<WriteSetEncryptionLogin>(
                   Controller("1"), {{"ATTR_NAME_ENCRYPTION_MYROLE", role}, {"ATTR_NAME_CURRENT_PASSWORD", password}})
            .IsSuccess();
    }
    bool LogInAsOfficer() { return LogInAs("ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", kCryptoEraseOfficer); }

    // The volume's disk as the host sees it; null while it is hidden.
    const Sim::OsDisk* HostDisk(const Sim::OsView& os, std::uint16_t number)
    {
        const std::string serial = Sim::Json::ToHex(SimLogicalDrive(0, number).uniqueId);
        for (const Sim::OsDisk& disk : os.disks)
            if (disk.identity.serialNumber == serial)
                return &disk;
        return nullptr;
    }

    std::vector<std::uint8_t> FirstBlock(std::uint16_t number)
    {
        const Sim::OsView os = sim_->machine().Os();
        const Sim::OsDisk* disk = HostDisk(os, number);
        return disk ? sim_->machine().ReadDisk(disk->number, 0, 512) : std::vector<std::uint8_t>();
    }

    void FillFirstBlock(std::uint16_t number)
    {
        const Sim::OsView os = sim_->machine().Os();
        const Sim::OsDisk* disk = HostDisk(os, number);
        ASSERT_NE(disk, nullptr);
        sim_->machine().WriteUnit(disk->identity.storeUnit, 0, std::vector<std::uint8_t>(512, 0xA5));
    }

    std::string Dumped(const std::string& marker, const char* name)
    {
        return DumpedDeviceAttribute(ControllerInDump(TreeDumpOf(kCryptoEraseMachine, state_), "1"), marker, name);
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

const std::vector<std::uint8_t> kCryptoErasedBlock(512, 0);

TEST_F(CryptoEraseMachine, ReasonsFollowTheFirstFailingTestAndTheAlwaysRunTests)
{
    ASSERT_TRUE(LogInAsOfficer());
    enum class On {
        Nothing,
        Controller,
        Array,
        Volume
    };
    const struct {
        const char* what;
        On on;
        const char* name;
        const char* value; // nullptr: the attribute removed
        const char* reason; // nullptr: available
        const char* comment; // nullptr: none expected
    } cases[] = {
        {"encrypted, logged in", On::Nothing, "", "", nullptr, nullptr},
        {"one-button set-up", On::Controller, "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
         "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE", nullptr},
        {"encryption off", On::Controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE",
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", nullptr},
        {"split-mirror primary", On::Array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY",
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE", nullptr},
        {"cache array", On::Array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE",
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE", nullptr},
        {"array erasing", On::Array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE", nullptr},
        {"array with failed drive", On::Array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", nullptr},
        // Both status tests run; the second has the last word.
        {"volume initializing", On::Volume, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK", nullptr},
        {"not encrypted", On::Volume, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF",
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Encryption is not enabled"},
        {"volatile keys", On::Volume, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
         "Volume has volatile keys enabled"},
        {"key backup running", On::Volume, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS",
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "DEK backup/restore is in progress"},
        // An unknown key state counts as busy.
        {"no key status", On::Volume, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", nullptr,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "DEK backup/restore is in progress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root_ = BuildTree();
        const Core::DevicePtr volume = LogicalDrive("1", 0);
        ASSERT_TRUE(volume);
        const Core::DevicePtr target = c.on == On::Controller ? Controller("1")
                                       : c.on == On::Array    ? volume->GetParent()
                                       : c.on == On::Volume   ? volume
                                                              : Core::DevicePtr();
        // A reread does not publish every attribute again: the case's own
        // change is taken back after it.
        const bool had = target && target->HasAttribute(c.name);
        const std::string before = had ? target->GetValueFor(c.name) : std::string();
        if (target && c.value)
            target->SetAttribute(Core::NamedAttribute(c.name, c.value));
        else if (target)
            target->RemoveAttribute(c.name);
        const Core::FilterReturn answer = WriteSetEncryptionCryptoEraseFilter().Apply(volume);
        EXPECT_EQ(answer.IsAvailable(), c.reason == nullptr);
        if (c.reason) {
            EXPECT_EQ(answer.GetValueFor(kCryptoEraseReason), c.reason);
        }
        if (c.comment) {
            EXPECT_EQ(answer.GetValueFor(kCryptoEraseComment), c.comment);
        }
        if (had)
            target->SetAttribute(Core::NamedAttribute(c.name, before));
        else if (target)
            target->RemoveAttribute(c.name);
    }
}

TEST_F(CryptoEraseMachine, LoginStateDecidesAndAFailedVolumeKeepsTheLoginExplanation)
{
    // Nobody logged in, and the volume failed: the status reason replaces
    // the login's, whose explanation stays.
    LogicalDrive("1", 0)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    const Core::FilterReturn failed = WriteSetEncryptionCryptoEraseFilter().Apply(LogicalDrive("1", 0));
    EXPECT_EQ(failed.GetValueFor(kCryptoEraseReason), "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    EXPECT_TRUE(failed.HasAttribute(kCryptoEraseComment));

    // The run checks the same tests and sends nothing.
    root_ = BuildTree();
    sim_->machine().Log().Clear();
    const Core::OperationReturn refused = Run<WriteSetEncryptionCryptoErase>(LogicalDrive("1", 0));
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(refused.GetValueFor(kCryptoEraseReason), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN");
    EXPECT_TRUE(Commands("vault").empty());

    // The user role lacks the rekey capability.
    ASSERT_TRUE(LogInAs("ATTR_VALUE_ENCRYPTION_MYROLE_USER", kCryptoEraseUser));
    root_ = BuildTree();
    EXPECT_EQ(WriteSetEncryptionCryptoEraseFilter().Apply(LogicalDrive("1", 0)).GetValueFor(kCryptoEraseReason),
              "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE");
    Run<WriteSetEncryptionLogout>(Controller("1"));

    // A login twenty minutes old has timed out.
    ASSERT_TRUE(LogInAsOfficer());
    root_ = BuildTree();
    EXPECT_TRUE(WriteSetEncryptionCryptoEraseFilter().Apply(LogicalDrive("1", 0)).IsAvailable());
    sim_->clock().Advance(Encryption::kSessionTimeoutSeconds * 1000);
    const Core::FilterReturn late = WriteSetEncryptionCryptoEraseFilter().Apply(LogicalDrive("1", 0));
    EXPECT_FALSE(late.IsAvailable());
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Run<WriteSetEncryptionCryptoErase>(LogicalDrive("1", 0)).IsSuccess());
    EXPECT_TRUE(Commands("vault").empty());
}

TEST_F(CryptoEraseMachine, TheSystemVolumeVanishesWhileItsKeyChangesAndComesBackEmpty)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(LogInAsOfficer());
    root_ = BuildTree();
    FillFirstBlock(0);
    ASSERT_NE(FirstBlock(0), kCryptoErasedBlock);
    const std::uint32_t generation = SimLogicalDrive(0, 0).detail.contentsGeneration;

    auto hold = std::make_shared<Sim::CommandHold>();
    Sim::FaultTarget rekey = Sim::FaultTarget::Bmic(0x1E, "vault");
    rekey.target32 = 16;
    sim_->machine().Faults().Arm(rekey, Sim::Fault::Hold(hold));
    sim_->machine().Log().Clear();
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    const Core::DevicePtr volume = LogicalDrive("1", 0);
    std::thread run([&] { result = Run<WriteSetEncryptionCryptoErase>(volume); });
    const bool reached = hold->WaitUntilReached(60s);
    // While the key changes the host sees no disk of the volume.
    EXPECT_TRUE(SimLogicalDrive(0, 0).hidden);
    EXPECT_EQ(HostDisk(sim_->machine().Os(), 0), nullptr);
    hold->Release();
    run.join();
    ASSERT_TRUE(reached);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");

    // The filter reads the role's capabilities first.
    EXPECT_EQ(Commands("vault"), (std::vector<std::string>{"1e", "50:0", "51w:0", "1ew", "50:0", "51w:0"}));
    EXPECT_EQ(sim_->machine().Log().Bmic(0x1E).back().target32, 16u);
    EXPECT_EQ(Rescans("vault"), 2u);
    EXPECT_FALSE(SimLogicalDrive(0, 0).hidden);
    EXPECT_EQ(SimLogicalDrive(0, 0).detail.contentsGeneration, generation + 1);
    EXPECT_EQ(FirstBlock(0), kCryptoErasedBlock);

    // Another process finds the volume configured, encrypted and usable.
    const std::string marker = "<Attribute ATTR_NAME_DRIVE_NUMBER=\"0\"";
    EXPECT_EQ(Dumped(marker, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(Dumped(marker, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

TEST_F(CryptoEraseMachine, TheVolumeIsShownAgainAfterAFailedEraseAndOfflineOnlyTheKeyChanges)
{
    ASSERT_TRUE(LogInAsOfficer());
    root_ = BuildTree();
    FillFirstBlock(0);
    Sim::FaultTarget rekey = Sim::FaultTarget::Bmic(0x1E, "vault");
    rekey.target32 = 16;
    sim_->machine().Faults().Arm(rekey, Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    const Core::OperationReturn failed = Run<WriteSetEncryptionCryptoErase>(LogicalDrive("1", 0));
    EXPECT_FALSE(failed.IsSuccess());
    EXPECT_EQ(Commands("vault"), (std::vector<std::string>{"1e", "50:0", "51w:0", "1ew", "50:0", "51w:0"}));
    EXPECT_FALSE(SimLogicalDrive(0, 0).hidden);
    EXPECT_NE(FirstBlock(0), kCryptoErasedBlock) << "the data outlives a refused erase";

    // A failed first sense hides nothing, so nothing is shown again.
    root_ = BuildTree();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x50, "vault"), Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Run<WriteSetEncryptionCryptoErase>(LogicalDrive("1", 0)).IsSuccess());
    EXPECT_EQ(Commands("vault"), (std::vector<std::string>{"1e", "50:0"}));
    EXPECT_EQ(Rescans("vault"), 1u);

    Schema::SetOfflineCapabilityMaskEnabled(true);
    root_ = BuildTree();
    sim_->machine().Log().Clear();
    EXPECT_TRUE(Run<WriteSetEncryptionCryptoErase>(LogicalDrive("1", 0)).IsSuccess());
    EXPECT_EQ(Commands("vault"), (std::vector<std::string>{"1e", "1ew"}));
    EXPECT_EQ(Rescans("vault"), 0u);
    EXPECT_EQ(FirstBlock(0), kCryptoErasedBlock);
}

TEST_F(CryptoEraseMachine, EncodingWithoutDataTakesEveryKeyStateAndStartsEmpty)
{
    ASSERT_TRUE(LogInAsOfficer());
    root_ = BuildTree();
    FillFirstBlock(1);
    Encryption encryption(Controller("1"));
    const auto discard = [&encryption](std::uint32_t number) {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        encryption.EncodeLogicalDriveDiscardData(number, result);
        return result.IsSuccess();
    };
    // The plaintext volume starts encoding, emptied; a second request while
    // it runs is refused.
    ASSERT_TRUE(discard(1));
    EXPECT_EQ(FirstBlock(1), kCryptoErasedBlock);
    EXPECT_FALSE(discard(1));
    // The volume that waited for its key is taken back, with a new one.
    ASSERT_TRUE(discard(2));
    EXPECT_FALSE(discard(7)) << "no such volume";

    sim_->clock().Advance(60 * 1000);
    const std::string dump = ControllerInDump(TreeDumpOf(kCryptoEraseMachine, state_), "1");
    const auto attribute = [&dump](int number, const char* name) {
        return DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_DRIVE_NUMBER=\"" + std::to_string(number) + "\"",
                                     name);
    };
    // The other process runs on the real clock, long after the encoding.
    EXPECT_EQ(attribute(1, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    EXPECT_EQ(attribute(2, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_NE(attribute(2, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
    EXPECT_EQ(attribute(2, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

} // namespace
} // namespace Operations::Test
