// Reenumerating one controller on demand: in full, its logical side or its
// physical side.
#include "devicemodel/operations/maintenance/ReenumerationOperations.h"
#include "devicemodel/operations/tests/MaintenanceMachine.h"

#include <gtest/gtest.h>

#include <set>

namespace Operations::Test {
namespace {

constexpr const char* kType = "ATTR_NAME_REENUMERATE_TYPE";
// These two opcodes tell the sides apart: each type tested below sends 0x11, and only the physical
// one leaves out 0x12.
constexpr std::uint8_t kIdentifyController = 0x11;
constexpr std::uint8_t kVolumeStatus = 0x12;

// A discovery of the controller's that only counts its runs.
const OperationRow kProbeDiscovery{"OPERATION_DISCOVER_PROBE", kKindDiscover, kFlagsAutomatic, ""};
// Kept outside the class because the operation objects are made by the registered creator and the
// fixture holds none of them. Reenumerate() sets it back to 0 before each run.
int probeRuns = 0;
class ProbeDiscovery : public CatalogueOperation<kProbeDiscovery> {
public:
    Core::OperationReturn visit(Core::Device&) override
    {
        // Sends the controller nothing, so the probe cannot disturb what ReadsSent() finds.
        ++probeRuns;
        return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    }
};

// Fixture that watches a reenumeration from two angles: the log shows which reads went out, and
// the probe shows whether the controller's own discoveries ran.
class StorageReenumerate : public MaintenanceMachine {
protected:
    void SetUp() override
    {
        MaintenanceMachine::SetUp();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ProbeDiscovery>(), true);
        // The tree is built again after the registration so that the controller's device takes up
        // the probe.
        BuildTree();
    }

    // Which of the three reads the controller was sent.
    std::set<std::uint8_t> ReadsSent()
    {
        // A set, because neither the order of the reads nor how often each was sent matters.
        std::set<std::uint8_t> sent;
        for (std::uint8_t opcode : Opcodes("maintenance", {kIdentifyController, kVolumeStatus}))
            sent.insert(opcode);
        return sent;
    }

    // Clears the log and the counter first, so both describe this run alone and not the tree's
    // discovery or an earlier case. A null type runs the operation without the argument.
    Core::OperationReturn Reenumerate(const char* type)
    {
        sim_->machine().Log().Clear();
        probeRuns = 0;
        if (type == nullptr)
            return Run<WriteStorageReenumerate>(Controller("1"));
        return Run<WriteStorageReenumerate>(Controller("1"), {{kType, type}});
    }
};

TEST_F(StorageReenumerate, EachTypeReadsItsSideOnly)
{
    struct Case {
        const char* type;
        std::set<std::uint8_t> reads;
        int discoveries; // of the controller's own, besides its arrays'
    };
    // An unknown type and a missing one behave like the default, a full reenumeration. This
    // differs from the bus rescan type, where both are refused.
    const Case cases[] = {
        // Volumes are read again; of the controller's discoveries only the
        // arrays' runs.
        {"ATTR_VALUE_REENUMERATE_TYPE_LOGICAL", {kIdentifyController, kVolumeStatus}, 0},
        // The controller's own reads, without discovery.
        {"ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL", {kIdentifyController}, 0},
        {"ATTR_VALUE_REENUMERATE_TYPE_DEFAULT", {kIdentifyController, kVolumeStatus}, 1},
        {"ATTR_VALUE_REENUMERATE_TYPE_SOMETHING_ELSE", {kIdentifyController, kVolumeStatus}, 1},
        {nullptr, {kIdentifyController, kVolumeStatus}, 1},
    };
    for (const Case& c : cases) {
        const char* label = c.type ? c.type : "none";
        // Fetched before the run and compared with the tree's drive 9 afterwards.
        const Core::DevicePtr drive = Drive(9);
        ASSERT_TRUE(Reenumerate(c.type).IsSuccess()) << label;
        EXPECT_EQ(ReadsSent(), c.reads) << label;
        EXPECT_EQ(probeRuns, c.discoveries) << label;
        EXPECT_EQ(Drive(9), drive) << "drives stay in the tree";
    }
}

TEST_F(StorageReenumerate, AFailedReadFailsIt)
{
    // The fault must last through both passes of the loop, hence -1. It hits the read that both
    // types send.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(kIdentifyController), Sim::Fault::CommandStatus(4, -1));
    for (const char* type : {"ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL", "ATTR_VALUE_REENUMERATE_TYPE_DEFAULT"}) {
        const Core::OperationReturn result = Reenumerate(type);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE") << type;
    }
}

TEST_F(StorageReenumerate, OnlyAControllerOffersTheTwoSides)
{
    EXPECT_EQ(ChoiceMarks(WriteStorageReenumerate().GetCapability(Controller("1")), kType),
              (std::vector<std::string>{"ATTR_VALUE_REENUMERATE_TYPE_DEFAULT default",
                                        "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL",
                                        "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL"}));
    // A drive is still offered the argument, but with the default as its only choice.
    EXPECT_EQ(ChoiceMarks(WriteStorageReenumerate().GetCapability(Drive(9)), kType),
              (std::vector<std::string>{"ATTR_VALUE_REENUMERATE_TYPE_DEFAULT default"}));
    EXPECT_TRUE(WriteStorageReenumerateFilter().Apply(Controller("1")).IsAvailable());
}

} // namespace
} // namespace Operations::Test
