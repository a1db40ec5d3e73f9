// The volume visibility and drive-type mix switches on the simulated
// controllers: the configuration bytes they change, the bus rescans, what
// survives a restart, and the reasons they are not offered.
#include "devicemodel/operations/create/WriteSetVolumeMixFlag.h"
#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

// The two values the visibility operation accepts; tests also append " default" or " current" to
// them to match what ChoiceMarks returns.
constexpr const char* kShow = "ATTR_VALUE_VOLUME_VISIBLE_TRUE";
constexpr const char* kHide = "ATTR_VALUE_VOLUME_VISIBLE_FALSE";

// Tests open a machine, run a switch through Visibility or Mix, then compare the logged commands
// and the simulated drive's record with what they expect.
class VolumeSwitches : public ConfigurationMachine {
protected:
    // The test machine keeps its state across a restart within the test.
    void Open(const std::string& path = "data/spare_mode.json")
    {
        // Only the default machine file is opened with state_, so calling Open() again after
        // Reset() and SetUp() finds what the test wrote before.
        OpenMachine(path, path == "data/spare_mode.json" ? state_ : std::string());
        // The tests compare exact command lists, so whatever opening the machine logged has to go
        // first.
        sim_->machine().Log().Clear();
    }

    template <class Operation>
    Core::OperationReturn Run(const Core::DevicePtr& device, const char* name, const char* value)
    {
        Common::shared_ptr<Core::DeviceOperation> operation(new Operation);
        // A null value leaves the argument out altogether, which is how ArgumentErrors gets its
        // missing-argument cases.
        if (value != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return device->PerformOperation(operation);
    }

    Core::OperationReturn Visibility(const Core::DevicePtr& device, const char* value)
    {
        return Run<WriteSetVolumeVisibility>(device, "ATTR_NAME_VOLUME_VISIBLE", value);
    }

    Core::OperationReturn Mix(const Core::DevicePtr& device, const char* value)
    {
        return Run<WriteSetVolumeMixFlag>(device, "ATTR_NAME_DRIVE_MIX", value);
    }

    // Reads the simulated controller's own record, not the device tree, so a change shows without
    // a rediscovery.
    bool SimHidden(std::uint16_t number) { return SimLogicalDrive(0, number).hidden; }

    Core::DevicePtr FirstArray() { return Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY"); }

    template <class Filter>
    static std::string Reason(const Core::DevicePtr& device)
    {
        // "-" stands for available, so both outcomes can be checked as one string.
        const Core::FilterReturn answer = Filter().Apply(device);
        return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    // Made once per fixture object, and gtest builds a new object for each test: tests don't share
    // state, while a restart inside one test keeps it.
    std::string state_ = SimTest::FreshStateDirectory();
};

using VisibilityFilter = WriteSetVolumeVisibility::VolumeVisibilityFilter;
using MixFilter = WriteSetVolumeMixFlag::VolumeVisibilityFilter;

TEST_F(VolumeSwitches, HidingOneVolumeSurvivesARestart)
{
    Open();
    ASSERT_TRUE(Visibility(LogicalDrive("1", 1), kHide).IsSuccess());
    // An entry is an opcode and a volume number: volume 1 is read with 50 and written with 51, and
    // volume 0 is not addressed.
    EXPECT_EQ(Commands("small"), (Commands_{"50:1", "51w:1"}));
    EXPECT_EQ(Rescans("small"), 1u);
    EXPECT_TRUE(SimHidden(1));
    // The hidden flag is the 0x02 bit of byte 73; masking leaves the byte's other bits out of the
    // check.
    EXPECT_EQ(SimLogicalDrive(0, 1).storedConfig.at(73) & 0x02, 0x02);
    EXPECT_FALSE(SimHidden(0));

    // The machine is rebuilt on the same state directory, so the values read below come from what
    // was saved and not from the earlier tree.
    Reset();
    SetUp();
    Open();
    EXPECT_EQ(LogicalDrive("1", 1)->GetValueFor("ATTR_NAME_IS_VOLUME_HIDDEN"), "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_IS_VOLUME_HIDDEN"), "ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE");
    // Half the array hidden: the array's switch is not offered.
    EXPECT_EQ(Reason<VisibilityFilter>(FirstArray()), "ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT");
    // The default mark stays on show while the current mark follows the stored flag, so the two
    // part once a volume is hidden.
    EXPECT_EQ(ChoiceMarks(WriteSetVolumeVisibility().GetCapability(LogicalDrive("1", 1)), "ATTR_NAME_VOLUME_VISIBLE"),
              (std::vector<std::string>{std::string(kShow) + " default", std::string(kHide) + " current"}));
}

TEST_F(VolumeSwitches, AnArrayWritesEachVolumeAndRescansOnce)
{
    Open();
    ASSERT_TRUE(Visibility(FirstArray(), kHide).IsSuccess());
    EXPECT_EQ(Commands("small"), (Commands_{"50:0", "51w:0", "50:1", "51w:1"}));
    EXPECT_EQ(Rescans("small"), 1u);
    EXPECT_TRUE(SimHidden(0) && SimHidden(1));
    // Volume 2 belongs to another array and must keep its setting.
    EXPECT_FALSE(SimHidden(2));

    // Without this the list would hold eight entries, four from hiding and four from showing.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Visibility(FirstArray(), kShow).IsSuccess());
    EXPECT_EQ(Commands("small"), (Commands_{"50:0", "51w:0", "50:1", "51w:1"}));
    EXPECT_EQ(Rescans("small"), 1u);
    EXPECT_FALSE(SimHidden(0) || SimHidden(1));
}

TEST_F(VolumeSwitches, TheFirstFailingVolumeGivesTheArraysResult)
{
    Open();
    // The fault is used up by the first 51 write: volume 0 fails and volume 1's write goes
    // through.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result = Visibility(FirstArray(), kHide);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    // The next volume is still tried, and the one rescan still runs.
    EXPECT_EQ(Commands("small"), (Commands_{"50:0", "51w:0", "50:1", "51w:1"}));
    EXPECT_EQ(Rescans("small"), 1u);
    // Nothing is rolled back, so a failed array request can leave its volumes in different states.
    EXPECT_FALSE(SimHidden(0));
    EXPECT_TRUE(SimHidden(1));
}

TEST_F(VolumeSwitches, ArgumentErrors)
{
    Open();
    // The mix switch counts as not supported until this mask is on.
    // MixFlagNeedsTheExperimentalMaskAndPersists relies on it being off when that test starts.
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    const Core::DevicePtr volume = LogicalDrive("1", 1);
    // The five operations run while this table is being built, in the order written; the loop
    // below only looks at their results.
    const struct {
        Core::OperationReturn result;
        const char* status;
        const char* argument;
    } cases[] = {
        {Visibility(volume, nullptr), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_VOLUME_VISIBLE"},
        {Visibility(volume, "ATTR_VALUE_VOLUME_VISIBLE_MAYBE"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_VOLUME_VISIBLE"},
        {Visibility(FirstArray(), nullptr), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_VOLUME_VISIBLE"},
        {Mix(volume, nullptr), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_DRIVE_MIX"},
        {Mix(volume, "ATTR_VALUE_DRIVE_MIX_SOMETIMES"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_DRIVE_MIX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.GetValueFor("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(c.result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument);
    }
    // Covers all five calls: a bad argument is refused before the controller is sent anything.
    EXPECT_TRUE(Commands("small").empty());
}

TEST_F(VolumeSwitches, MixFlagNeedsTheExperimentalMaskAndPersists)
{
    Open();
    const Core::DevicePtr volume = LogicalDrive("1", 0);
    EXPECT_EQ(Reason<MixFilter>(volume), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    EXPECT_EQ(Reason<MixFilter>(volume), "-");
    EXPECT_EQ(ChoiceMarks(WriteSetVolumeMixFlag().GetCapability(volume), "ATTR_NAME_DRIVE_MIX"),
              (std::vector<std::string>{"ATTR_VALUE_DRIVE_MIX_TRUE", "ATTR_VALUE_DRIVE_MIX_FALSE default current"}));

    ASSERT_TRUE(Mix(volume, "ATTR_VALUE_DRIVE_MIX_TRUE").IsSuccess());
    EXPECT_EQ(Commands("small"), (Commands_{"50:0", "51w:0"}));
    // Unlike the visibility switch, the mix flag is written without a bus rescan.
    EXPECT_EQ(Rescans("small"), 0u);
    // The flag takes the whole of byte 131, so the value is compared without a mask.
    EXPECT_EQ(SimLogicalDrive(0, 0).storedConfig.at(131), 1);

    Reset();
    SetUp();
    Open();
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_DRIVE_MIX"), "ATTR_VALUE_DRIVE_MIX_TRUE");
}

TEST_F(VolumeSwitches, NotOfferedForCachingOrBadVolumes)
{
    Open(Sim::DefaultMachinePath());
    const std::string driveType = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";
    const std::string hasCache = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE";
    const Core::DevicePtr cacheVolume = LogicalDrive("1", 5);
    ASSERT_TRUE(cacheVolume);
    // The cache volume and its array are refused for their type, although the controller's cache
    // drive would be a reason too; ordinary volumes and arrays get the controller's reason.
    EXPECT_EQ(Reason<VisibilityFilter>(cacheVolume), driveType);
    EXPECT_EQ(Reason<VisibilityFilter>(cacheVolume->GetParent()), driveType);
    EXPECT_EQ(Reason<VisibilityFilter>(LogicalDrive("1", 0)), hasCache);
    EXPECT_EQ(Reason<VisibilityFilter>(LogicalDrive("1", 0)->GetParent()), hasCache);
    // With the mask off, the filter would answer "not supported" and hide the reason checked next.
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    EXPECT_EQ(Reason<MixFilter>(LogicalDrive("1", 0)), hasCache);

    // Without caching, the volume's own state decides.
    Reset();
    SetUp();
    Open();
    const Core::DevicePtr volume = LogicalDrive("1", 1);
    const Core::DevicePtr array = FirstArray();
    EXPECT_EQ(Reason<VisibilityFilter>(array), "-");
    // The status is set straight in the tree, with no command sent. The array's answer changes
    // with it, so the filter looks at the states of the array's volumes.
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"));
    EXPECT_EQ(Reason<VisibilityFilter>(volume), "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
    EXPECT_EQ(Reason<VisibilityFilter>(array), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    EXPECT_EQ(Reason<VisibilityFilter>(volume), "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    EXPECT_EQ(Reason<VisibilityFilter>(array), "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    // Back to OK, or the failed status could still decide the answers below.
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));

    // The TKV mask hides the array form unless offline with every volume hidden.
    Schema::SetTkvCapabilityMaskEnabled(true);
    // No volume is hidden here, so the array form is withdrawn, while the single volume keeps its
    // switch.
    EXPECT_EQ(Reason<VisibilityFilter>(array), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(Reason<VisibilityFilter>(volume), "-");
}

TEST_F(VolumeSwitches, AnArrayWithoutVolumesIsNotSaved)
{
    Open();
    const Core::DevicePtr array = FirstArray();
    // Both volumes are looked up before the loop starts, so removing the first can't upset finding
    // the second. They leave the tree only; the controller is not told.
    for (const Core::DevicePtr& volume : {LogicalDrive("1", 0), LogicalDrive("1", 1)})
        array->RemoveChild(volume);
    EXPECT_EQ(Reason<VisibilityFilter>(array), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
    // The choices can still be built for an array the filter refuses; with no volume to read, show
    // is marked as current.
    EXPECT_EQ(ChoiceMarks(WriteSetVolumeVisibility().GetCapability(array), "ATTR_NAME_VOLUME_VISIBLE"),
              (std::vector<std::string>{std::string(kShow) + " default current", std::string(kHide)}));
}

} // namespace
} // namespace Operations::Test
