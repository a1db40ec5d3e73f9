// Re-enabling a volume that waits for a key that never came: with a live
// encryption login the controller gives it a new key (its data is gone)
// and the host is asked to look again; another process finds it in use.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/maintenance/WriteReenableLogicalDrive.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kKeyWaitingEraseMachine = "data/erase_machine.json";

class ReenableKeyWaitingVolume : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        OpenMachine(kKeyWaitingEraseMachine, state_);
    }
    void TearDown() override
    {
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(ReenableKeyWaitingVolume, ALiveLoginGivesTheVolumeANewKey)
{
    ASSERT_TRUE(Run<WriteSetEncryptionLogin>(Controller("4"),
                                             {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                                              {"ATTR_NAME_CURRENT_PASSWORD", "Crypto-Officer1!"}})
                    .IsSuccess());
    root_ = BuildTree();
    const Core::DevicePtr volume = LogicalDrive("4", 0);
    ASSERT_TRUE(volume);
    ASSERT_EQ(volume->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
    const Core::FilterReturn answer = WriteReenableLogicalDriveFilter().Apply(volume);
    ASSERT_TRUE(answer.IsAvailable()) << answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");

    sim_->machine().Log().Clear();
    const Core::OperationReturn result = Run<WriteReenableLogicalDrive>(volume);
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Commands("keyed"), (std::vector<std::string>{"e0w", "1ew"}));
    const auto keys = sim_->machine().Log().Bmic(0x1E);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].target32, 16u);
    EXPECT_EQ(Rescans("keyed"), 1u);

    const std::string dump = ControllerInDump(TreeDumpOf(kKeyWaitingEraseMachine, state_), "4");
    const std::string marker = "<Attribute ATTR_NAME_DRIVE_NUMBER=\"0\"";
    EXPECT_EQ(DumpedDeviceAttribute(dump, marker, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_NE(DumpedDeviceAttribute(dump, marker, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
}

} // namespace
} // namespace Operations::Test
