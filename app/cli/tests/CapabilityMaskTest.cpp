// The command line switches a capability-mask setting through the model
// root's own operation on the default simulated machine.
#include "app/cli/facade/CapabilityMask.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/operations/settings/CapabilityMaskSwitchTable.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

class CapabilityMask : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        StartupTest::SimulatedStartup::SetUp();
        Operations::ResetAllCapabilityMaskSwitchesForTests();
    }
    void TearDown() override
    {
        Operations::ResetAllCapabilityMaskSwitchesForTests();
        StartupTest::SimulatedStartup::TearDown();
    }
};

TEST_F(CapabilityMask, OnAndOffSwitchTheCreatingControllerRecord)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    ASSERT_TRUE(root_->HasOperation("OPERATION_WRITE_SET_CAPABILITY_MASK"));
    ASSERT_FALSE(Schema::IsControllerInfoReadEnabled());

    SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "on");
    EXPECT_TRUE(Schema::IsControllerInfoReadEnabled());
    // The offered operation keeps its arguments; a later call must still win.
    SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "off");
    EXPECT_FALSE(Schema::IsControllerInfoReadEnabled());
    SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "on");
    EXPECT_TRUE(Schema::IsControllerInfoReadEnabled());
}

TEST_F(CapabilityMask, NothingHappensWithoutTheOperation)
{
    // No machine discovered: the root offers nothing yet.
    SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "on");
    EXPECT_FALSE(Schema::IsControllerInfoReadEnabled());
}

} // namespace
} // namespace VWDCML_PRIVATE
