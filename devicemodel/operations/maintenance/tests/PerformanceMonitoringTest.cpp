// Performance monitoring on a simulated controller: switching it on and
// off, and the samples in the layouts of the structure versions.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/operations/maintenance/ReadPMSData.h"
#include "devicemodel/operations/maintenance/WriteSetPMSState.h"
#include "devicemodel/operations/maintenance/tests/StatisticsTree.h"
#include "devicemodel/schema/ArrayController.h"

#include <map>
#include <string>
#include <vector>

namespace MaintenanceTest {

namespace {

using CoreTest::Children;
using CoreTest::Text;

// Each pair below is one (name, value) argument for Run. WriteSetPMSState takes the state pair
// alone, while ReadPMSData needs one reset pair and one data type pair together.
constexpr std::pair<const char*, const char*> kEnable{"ATTR_NAME_PMS_STATE", "ATTR_VALUE_PMS_STATE_ENABLED"};
constexpr std::pair<const char*, const char*> kDisable{"ATTR_NAME_PMS_STATE", "ATTR_VALUE_PMS_STATE_DISABLED"};
constexpr std::pair<const char*, const char*> kKeep{"ATTR_NAME_RESET_PMS_COUNTERS",
                                                    "ATTR_VALUE_RESET_PMS_COUNTERS_FALSE"};
constexpr std::pair<const char*, const char*> kReset{"ATTR_NAME_RESET_PMS_COUNTERS",
                                                     "ATTR_VALUE_RESET_PMS_COUNTERS_TRUE"};
constexpr std::pair<const char*, const char*> kAverages{"ATTR_NAME_PMS_DATA_TYPE", "ATTR_VALUE_PMS_DATA_TYPE_AVERAGES"};
constexpr std::pair<const char*, const char*> kRaw{"ATTR_NAME_PMS_DATA_TYPE", "ATTR_VALUE_PMS_DATA_TYPE_RAW"};

// The text starts with a comma because StatisticsMachine splices it into the controller object
// right after the "arrays" member. `more` lands inside the monitoring object, so it has to bring
// its own leading comma too. Monitoring(110) gives `, "performanceMonitoring": {"version": 110,
// "running": true}`.
std::string Monitoring(unsigned version, bool running = true, const char* more = "")
{
    return R"(, "performanceMonitoring": {"version": )" + std::to_string(version) + R"(, "running": )" +
           (running ? "true" : "false") + more + "}";
}

// The sample group and its children.
Core::SharedAttributeComposite SampleOf(const Core::OperationReturn& result)
{
    // The attribute is kept in a local so that the pointer from Held is read while its holder is
    // alive; the shared pointer is then returned by copy. A result that holds no group gives an
    // empty pointer, which callers have to test before they use it.
    Core::AttributeValue value = result.GetAttribute("ATTR_NAME_PMS_DATA");
    const Core::SharedAttributeComposite* group = value.Held<Core::SharedAttributeComposite>();
    return group != nullptr ? *group : Core::SharedAttributeComposite();
}

// The group must hold both of those entries, as the unsigned subtraction would wrap otherwise. A
// group of 10 entries counts as 8 fields.
std::size_t FieldCount(const Core::SharedAttributeComposite& group)
{
    // Every group also carries its type and association.
    return group->second.ToMap().Size() - 2;
}

// The number of a drive, or the id of the controller, is not a field of the group itself: it sits
// one level down, in the map held by the association attribute.
std::string Number(const Core::SharedAttributeComposite& group, const char* key)
{
    return group->second.ToMap()["ATTR_NAME_ASSOCIATION"].ToMap()[key].ToString();
}

class PerformanceMonitoring : public StatisticsTree {};

TEST_F(PerformanceMonitoring, StartsAndStopsWithoutDataAndKnowsWhenItRuns)
{
    // Each Open below gets this same directory, so what one machine leaves behind is there for the
    // next one.
    const std::string state = SimTest::FreshStateDirectory();
    Open(StatisticsMachine(), state);
    EXPECT_EQ(controller_->GetValueFor("ATTR_NAME_PMS_RUNNING"), "ATTR_VALUE_PMS_RUNNING_FALSE");

    EXPECT_TRUE(Run(new Operations::WriteSetPMSState, controller_, {kEnable}).IsSuccess());
    // Open cleared the log after building the tree, so the records found here come from the
    // operation alone. 0xA7 is the start command: it goes out as a write and brings no data back.
    const auto starts = Sent(0xA7);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].write);
    EXPECT_EQ(starts[0].bytesAnswered, 0u);

    // The controller refuses a second start as already running.
    const Core::OperationReturn again = Run(new Operations::WriteSetPMSState, controller_, {kEnable});
    // This refusal comes from the controller, so the status is a plain failure with a reason of
    // its own, unlike the argument statuses, which are decided before anything is sent.
    EXPECT_EQ(again.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(again.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED");

    // The state lives in the controller: another process reads it.
    Open(StatisticsMachine(), state);
    // Open drops the old root and machine and reads a new tree, so the value cannot be left over
    // from the first controller object.
    EXPECT_EQ(controller_->GetValueFor("ATTR_NAME_PMS_RUNNING"), "ATTR_VALUE_PMS_RUNNING_TRUE");

    // Stopping has its own opcode, 0xA9. The log was cleared by the second Open, so exactly one
    // record is expected.
    EXPECT_TRUE(Run(new Operations::WriteSetPMSState, controller_, {kDisable}).IsSuccess());
    EXPECT_EQ(Sent(0xA9).size(), 1u);
    Open(StatisticsMachine(), state);
    EXPECT_EQ(controller_->GetValueFor("ATTR_NAME_PMS_RUNNING"), "ATTR_VALUE_PMS_RUNNING_FALSE");
}

// Covers the two ways a start can fail: a bad argument, which must be caught before a command is
// sent, and a refusal by the controller, whose sense data has to reach the result.
TEST_F(PerformanceMonitoring, StartFailuresAndArgumentsSendNothingWrong)
{
    Open(StatisticsMachine());
    const Core::OperationReturn unknown =
        Run(new Operations::WriteSetPMSState, controller_, {{"ATTR_NAME_PMS_STATE", "ATTR_VALUE_PMS_STATE_ON"}});
    // An unknown value and an absent argument have different statuses; for the unknown value the
    // result also names the argument at fault.
    EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_PMS_STATE");
    const Core::OperationReturn missing = Run(new Operations::WriteSetPMSState, controller_);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    // Counts BMIC commands of every opcode, not just 0xA7, so the argument check may not cost any
    // controller traffic at all.
    EXPECT_EQ(ControllerCommands(), 0u);

    // Refused for another reason than a running monitor: not supported.
    Sim::FaultTarget start;
    start.opcode = 0xA7;
    // Sense key 0x05 is an illegal request and code 0x24 an invalid field in the command block.
    // The result publishes the code as decimal text, hence "36" below.
    sim_->machine().Faults().Arm(start, Sim::Fault::CheckCondition(0x05, 0x24, 0x00));
    const Core::OperationReturn refused = Run(new Operations::WriteSetPMSState, controller_, {kEnable});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"), "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
}

TEST_F(PerformanceMonitoring, FiltersAskForAMonitoringFamilyAndLogicalDrives)
{
    // The rows separate the two conditions. Setting the state needs both a matching family and
    // logical drives; sampling needs only the drives, so the CORVELL row can sample but not
    // switch. In the last row both conditions fail for setting the state, and the family reason is
    // the one reported.
    struct Case {
        const char* family; // nullptr: no family attribute
        const char* logicalDrives;
        const char* setState; // reason, or "" when available
        const char* sample;
    } cases[] = {
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND", "2", "", ""},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND", "0",
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED",
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED"},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL", "2", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", ""},
        {nullptr, "0", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family != nullptr ? c.family : "no family");
        Core::DevicePtr controller(new Schema::ArrayController("", 32, 128, "ctl"));
        // The attribute is left unset for the nullptr row, so the filter meets a controller
        // without any family rather than one with an empty family.
        if (c.family != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT", c.logicalDrives));
        const Core::FilterReturn setState = Operations::WriteSetPMSStateFilter().Apply(controller);
        const Core::FilterReturn sample = Operations::ReadPMSDataFilter().Apply(controller);
        // An available filter is mapped to the empty string, so a single comparison checks both
        // the availability and the reason.
        EXPECT_EQ(setState.IsAvailable() ? "" : setState.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.setState);
        EXPECT_EQ(sample.IsAvailable() ? "" : sample.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.sample);
    }
}

TEST_F(PerformanceMonitoring, SampleFlagsFollowTheArguments)
{
    Open(StatisticsMachine(Monitoring(110)));
    // The two runs differ in both arguments, so the flag words checked below differ by the reset
    // and the data type together: 0xF00 against 0xC00.
    ASSERT_TRUE(Run(new Operations::ReadPMSData, controller_, {kReset, kRaw}).IsSuccess());
    ASSERT_TRUE(Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages}).IsSuccess());
    const auto samples = Sent(0xA8);
    // One run may send the sample command more than once when it has to learn the structure size.
    // The first record still belongs to the first run and the last to the second, whatever the
    // number in between.
    ASSERT_GE(samples.size(), 2u);
    EXPECT_EQ(samples.front().target32, 0xF00u);
    EXPECT_EQ(samples.back().target32, 0xC00u);

    // Refused arguments send nothing.
    sim_->machine().Log().Clear();
    // The first two rows leave out one argument each; the last two give a value outside the
    // accepted ones. The lower-case "raw" shows that values are compared with regard to case. The
    // second member is the argument that the result must name.
    const std::vector<std::pair<Arguments, const char*>> refused = {
        {{kAverages}, "ATTR_NAME_RESET_PMS_COUNTERS"},
        {{kKeep}, "ATTR_NAME_PMS_DATA_TYPE"},
        {{{"ATTR_NAME_RESET_PMS_COUNTERS", "true"}, kRaw}, "ATTR_NAME_RESET_PMS_COUNTERS"},
        {{kKeep, {"ATTR_NAME_PMS_DATA_TYPE", "ATTR_VALUE_PMS_DATA_TYPE_raw"}}, "ATTR_NAME_PMS_DATA_TYPE"},
    };
    for (const auto& [arguments, name] : refused) {
        const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, arguments);
        EXPECT_FALSE(result.IsSuccess());
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), name);
        EXPECT_FALSE(result.HasAttribute("ATTR_NAME_PMS_DATA"));
    }
    EXPECT_EQ(ControllerCommands(), 0u);
}

TEST_F(PerformanceMonitoring, EachVersionPublishesTheFieldsItsLayoutHolds)
{
    // The expected counts are those of FieldCount, so type and association are already taken off.
    // Version 100 has no drive records, and the zero also selects the empty drive list below.
    struct Case {
        unsigned version;
        std::size_t volumeFields;
        std::size_t physicalFields; // 0: no physical groups
    } cases[] = {{100, 8, 0}, {104, 14, 5}, {107, 16, 6}, {109, 21, 7}, {110, 78, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A new machine is opened for each version, so no structure size or counter is carried
        // from one case to the next.
        Open(StatisticsMachine(Monitoring(c.version, true, R"(, "monitoredSeconds": 60)")));
        const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages});
        ASSERT_TRUE(result.IsSuccess());
        const Core::SharedAttributeComposite sample = SampleOf(result);
        ASSERT_TRUE(sample);
        EXPECT_EQ(Text(sample, "ATTR_NAME_STRUCTURE_VERSION"), std::to_string(c.version));
        // The sample group is associated with the controller through its unique id, whereas its
        // children are associated through drive numbers.
        EXPECT_EQ(Number(sample, "ATTR_NAME_UNIQUE_ID"), controller_->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        std::vector<std::string> volumes, drives;
        for (const auto& child : Children(sample)) {
            // A child of any other kind is taken for a physical drive, so an unexpected group
            // shows up as a wrong field count or a wrong number in `drives`.
            if (child->first == "ATTR_NAME_PMS_VOLUME_DATA") {
                volumes.push_back(Number(child, "ATTR_NAME_DRIVE_NUMBER"));
                EXPECT_EQ(FieldCount(child), c.volumeFields);
            } else {
                drives.push_back(Number(child, "ATTR_NAME_DEVICE_NUMBER"));
                EXPECT_EQ(FieldCount(child), c.physicalFields);
            }
        }
        // Volumes first, each in ascending number; a version without drive
        // records has no drive groups.
        EXPECT_EQ(volumes, (std::vector<std::string>{"0", "3"}));
        // These are the indices given in StatisticsMachine, including the jump from 2 to 5, so
        // numbers must come from the drives and not from their position in the list.
        const std::vector<std::string> expected =
            c.physicalFields == 0 ? std::vector<std::string>{} : std::vector<std::string>{"0", "1", "2", "5"};
        EXPECT_EQ(drives, expected);
        // The averages are the counters' rates: logical drive 3 counts
        // writes at 400 a second.
        EXPECT_EQ(Text(Children(sample)[1], "ATTR_NAME_LOGICAL_WRITES"), "400");
    }
}

TEST_F(PerformanceMonitoring, RawCountersGrowWhileMonitoringRunsAndResetToZero)
{
    Open(StatisticsMachine(Monitoring(110)));
    // Takes a raw sample and returns the writes of the first volume, which is logical drive 0.
    // Each call is a full operation, so calling it with kReset changes what the next call sees.
    const auto writes = [this](std::pair<const char*, const char*> reset) {
        const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, {reset, kRaw});
        return Text(Children(SampleOf(result))[0], "ATTR_NAME_LOGICAL_WRITES");
    };
    sim_->clock().Advance(10000);
    // Logical drive 0 gains 1000 writes per 10000 clock units, so 5000 more make 1500 and, after
    // the reset, 2000 make 200.
    EXPECT_EQ(writes(kKeep), "1000");
    sim_->clock().Advance(5000);
    // The sample that resets still reports the count reached so far; the zero is first seen by the
    // next sample.
    EXPECT_EQ(writes(kReset), "1500");
    EXPECT_EQ(writes(kKeep), "0");
    sim_->clock().Advance(2000);
    EXPECT_EQ(writes(kKeep), "200");

    // Stopped, the counters stand still.
    ASSERT_TRUE(Run(new Operations::WriteSetPMSState, controller_, {kDisable}).IsSuccess());
    // The count stays at the 200 read before the stop, so stopping neither clears the counters nor
    // lets time add to them.
    sim_->clock().Advance(5000);
    EXPECT_EQ(writes(kKeep), "200");
}

TEST_F(PerformanceMonitoring, ALargerStructureIsLearntOnTheFirstSample)
{
    // 64 logical and 256 physical drives, twice the defaults of StatisticsMachine, make the
    // structure outgrow the size that is asked for first.
    Open(StatisticsMachine(Monitoring(110), 64, 256));
    ASSERT_TRUE(Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages}).IsSuccess());
    const auto first = Sent(0xA8);
    // The first run sends two commands: one with the starting size of 5464 bytes, then one with a
    // larger buffer.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].dataLength, 5464u);
    EXPECT_GT(first[1].dataLength, 5464u);
    sim_->machine().Log().Clear();
    const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages});
    // With the log cleared in between, a single record shows that the learnt size outlives the
    // operation object, since each Run is given a new one.
    ASSERT_EQ(Sent(0xA8).size(), 1u);
    // The physical area lies past the first 5464 bytes: only the grown buffer holds it.
    const auto groups = Children(SampleOf(result));
    // Two volumes and four physical drives. The last group is therefore a physical one, with the 7
    // fields of version 110.
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(FieldCount(groups.back()), 7u);
}

TEST_F(PerformanceMonitoring, RecordsOutsideTheAnswerAreLeftOut)
{
    // The simulated answer points its records past its own end. The operation still succeeds and
    // publishes the version, but no group may be built from bytes that were not answered.
    Open(StatisticsMachine(Monitoring(110, true, R"(, "offsetsBeyondAnswer": true)")));
    const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages});
    ASSERT_TRUE(result.IsSuccess());
    const Core::SharedAttributeComposite sample = SampleOf(result);
    ASSERT_TRUE(sample);
    EXPECT_EQ(Text(sample, "ATTR_NAME_STRUCTURE_VERSION"), "110");
    EXPECT_TRUE(Children(sample).empty());
}

TEST_F(PerformanceMonitoring, OnlyDrivesOfTheTreeAreReported)
{
    // The tree is changed only after Open, so the simulated controller still has drive 3 and the
    // tree alone decides what is reported.
    Open(StatisticsMachine(Monitoring(110)));
    // Logical drive 3 leaves the tree.
    for (auto array = controller_->ChildrenBegin(); array != controller_->ChildrenEnd(); ++array)
        for (auto child = (*array)->ChildrenBegin(); child != (*array)->ChildrenEnd(); ++child)
            if ((*child)->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == "3") {
                (*array)->RemoveChild(*child);
                // RemoveChild alters the list being walked, so the inner loop ends before its
                // iterator is used again.
                break;
            }
    const Core::OperationReturn result = Run(new Operations::ReadPMSData, controller_, {kKeep, kAverages});
    std::vector<std::string> volumes;
    for (const auto& child : Children(SampleOf(result)))
        if (child->first == "ATTR_NAME_PMS_VOLUME_DATA")
            volumes.push_back(Number(child, "ATTR_NAME_DRIVE_NUMBER"));
    // Only volume groups were collected, as the physical drives are still in the tree and still
    // reported.
    EXPECT_EQ(volumes, std::vector<std::string>{"0"});
}

} // namespace

} // namespace MaintenanceTest
