// The controller parameter operations on simulated controllers: the bytes
// each argument writes, what is sent for which arguments, the refusals, and
// the parameter trees with their marks.
#include "devicemodel/operations/settings/WriteManageAdvancedControllerParameters.h"
#include "devicemodel/operations/settings/WriteManageControllerParameters.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using SettingArguments = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture object for each test, so each one starts from a newly opened
// machine and an empty command log. Within one test, what an operation writes stays in place for
// the next one.
class ControllerParameters : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine("data/deletion_machine.json");
        // Opening the machine may log commands of its own; dropping them here lets a test compare
        // the log with exactly what its operation sent.
        sim_->machine().Log().Clear();
    }

    // Takes the path a caller would: a new operation object per call, the arguments added in the
    // order given as set actions, then the controller of that slot performs it. Because the object
    // is new, no argument of an earlier call can linger.
    template <class Operation>
    Core::OperationReturn Run(const SettingArguments& arguments, const std::string& slot = "3")
    {
        Core::DeviceOperationPtr operation(new Operation);
        for (const auto& [name, value] : arguments)
            operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return Controller(slot)->PerformOperation(operation);
    }

    // Returns a copy of the simulated state at the moment of the call, so it has to be called
    // again after each operation; an earlier copy does not show later writes. Adapter index 2 is
    // the controller that the tests reach through slot "3" and whose log they read as "single".
    const Sim::ArrayController Single() { return *sim_->machine().Snapshot().adapters[2].controller; }
};

// The names of the root's parameters, in order.
std::vector<std::string> ParameterNames(const Common::shared_ptr<Core::Capability>& root)
{
    // Walks the direct children of the root; choices nested below a parameter are not listed. A
    // root without children gives an empty vector, which the tree test relies on.
    std::vector<std::string> names;
    for (auto it = root->SubCapabilitiesBegin(); it != root->SubCapabilitiesEnd(); ++it)
        names.push_back((*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    return names;
}

// The expected logs show the protocol: "64" goes out even with no arguments, "63w" follows when a
// byte of the parameter block has to change, and "60w" carries the surface scan settings, which
// live outside that block. An argument the controller does not support therefore leaves "64" alone
// in the log.
TEST_F(ControllerParameters, EachArgumentWritesItsOwnBytes)
{
    // The rows run in order on one machine. The first needs byte 120 still at 30, so it must
    // precede the row that writes 45. A surface delay of 7 is stored as 70, while 45 ends at 300;
    // an extended delay of 500 given beside 7 also gives 300, so the extended one wins. The scan
    // count ends between 1 and 16: 0 becomes 1 and 99 becomes 16. The count row expects a delay of
    // 120 although the row before it left 300 in the simulated controller.
    const struct {
        SettingArguments arguments;
        Commands_ sent;
        // Checks just the bytes that belong to the row, since writes of earlier rows are still
        // present in the others.
        std::function<bool(const Sim::ArrayController&)> holds;
    } cases[] = {
        {{}, {"64"}, [](const Sim::ArrayController& c) { return c.parameters[120] == 30; }},
        {{{"ATTR_NAME_POST_PROMPT_TIMEOUT", "45"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return c.parameters[120] == 45; }},
        {{{"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
          {"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_HIGH"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return c.parameters[14] == 0x40 && c.parameters[15] == 0x76; }},
        {{{"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return (c.parameters[125] & 0x01) != 0; }},
        // Without the right-PHY switch the argument is ignored.
        {{{"ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE"}},
         {"64"},
         [](const Sim::ArrayController& c) { return (c.parameters[200] & 0x20) == 0; }},
        {{{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "45"}},
         {"64", "60w"},
         [](const Sim::ArrayController& c) { return c.surfaceDelay == 300; }},
        {{{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "7"}},
         {"64", "60w"},
         [](const Sim::ArrayController& c) { return c.surfaceDelay == 70; }},
        {{{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "7"}, {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "500"}},
         {"64", "60w"},
         [](const Sim::ArrayController& c) { return c.surfaceDelay == 300; }},
        // The count alone keeps the delay the controller has; 0 becomes 1.
        {{{"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "0"}},
         {"64", "60w"},
         [](const Sim::ArrayController& c) { return c.surfaceDelay == 120 && c.parallelScanLimit == 1; }},
        {{{"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "99"}},
         {"64", "60w"},
         [](const Sim::ArrayController& c) { return c.parallelScanLimit == 16; }},
    };
    for (const auto& c : cases) {
        // Clears the log but not the controller, so the command comparison is per row while the
        // settings accumulate.
        sim_->machine().Log().Clear();
        const Core::OperationReturn result = Run<WriteManageControllerParameters>(c.arguments);
        // The first row has no arguments, and indexing its empty vector would be undefined, hence
        // the separate label.
        const std::string label = c.arguments.empty() ? "none" : c.arguments[0].first + "=" + c.arguments[0].second;
        EXPECT_TRUE(result.IsSuccess()) << label;
        // Compares the whole sequence, so an extra, missing or reordered command fails as well.
        EXPECT_EQ(Commands("single"), c.sent) << label;
        EXPECT_TRUE(c.holds(Single())) << label;
    }
}

// A level covers a range of priority bytes (2 and 1 here both read as the
// middle level): saving the levels the controller is at keeps its bytes, and
// another level writes its own.
TEST_F(ControllerParameters, TheLevelInForceKeepsItsPriorityByte)
{
    // The levels are taken from the controller instead of being spelled out, so the arguments are
    // by construction the ones in force.
    const std::string rebuild = Controller("3")->GetValueFor("ATTR_NAME_REBUILD_PRIORITY");
    const std::string expand = Controller("3")->GetValueFor("ATTR_NAME_EXPAND_PRIORITY");
    ASSERT_EQ(expand, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
    // These bytes are the premise of the test. If the machine data changed them, the later checks
    // would prove nothing, so the test stops here.
    ASSERT_EQ(Single().parameters[14], 2);
    ASSERT_EQ(Single().parameters[15], 1);
    EXPECT_TRUE(Run<WriteManageControllerParameters>(
                    {{"ATTR_NAME_REBUILD_PRIORITY", rebuild}, {"ATTR_NAME_EXPAND_PRIORITY", expand}})
                    .IsSuccess());
    // With both levels unchanged the block stays as it was sensed, and no "63w" follows.
    EXPECT_EQ(Commands("single"), Commands_{"64"});
    EXPECT_EQ(Single().parameters[14], 2);
    EXPECT_EQ(Single().parameters[15], 1);

    sim_->machine().Log().Clear();
    EXPECT_TRUE(Run<WriteManageControllerParameters>(
                    {{"ATTR_NAME_REBUILD_PRIORITY", rebuild}, {"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_HIGH"}})
                    .IsSuccess());
    EXPECT_EQ(Commands("single"), (Commands_{"64", "63w"}));
    // The block is written this time because of the expand priority, yet the rebuild byte stays 2:
    // keeping or replacing a byte is decided for each setting, not for the block as a whole.
    EXPECT_EQ(Single().parameters[14], 2);
    EXPECT_EQ(Single().parameters[15], 0x76);
}

TEST_F(ControllerParameters, APostTimeOutThatIsNoSecondCountIsRefused)
{
    // The setting is held in one byte, so 256 is the first value too large and -1 lies just below
    // the range; the other two texts contain no number at all.
    for (const char* text : {"256", "-1", "abc", ""}) {
        const Core::OperationReturn result =
            Run<WriteManageControllerParameters>({{"ATTR_NAME_POST_PROMPT_TIMEOUT", text}});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << text;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_POST_PROMPT_TIMEOUT") << text;
    }
    // The log was not cleared inside the loop, so this covers all four refusals: not even the "64"
    // was sent.
    EXPECT_TRUE(Commands("single").empty());
    // The lower bound 0 is valid, and a leading blank does not make the text invalid. The byte is
    // 30 in the machine data, so finding 0 proves a write.
    EXPECT_TRUE(Run<WriteManageControllerParameters>({{"ATTR_NAME_POST_PROMPT_TIMEOUT", " 0"}}).IsSuccess());
    EXPECT_EQ(Single().parameters[120], 0);
}

// A text that names no value of its setting is refused before the sense: a
// priority word the controller does not know must not become some other
// priority, nor may the settings given with it be written.
TEST_F(ControllerParameters, ASettingTextThatNamesNoValueIsRefusedAndNothingIsWritten)
{
    // The first and last rows put a valid setting ahead of the bad one. An operation that applied
    // arguments one by one would already have acted on the valid one when it reached the refusal.
    const struct {
        bool advanced;
        SettingArguments arguments;
        const char* refused;
    } cases[] = {
        {false,
         {{"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_LOW"}, {"ATTR_NAME_EXPAND_PRIORITY", "1"}},
         "ATTR_NAME_EXPAND_PRIORITY"},
        {false, {{"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_URGENT"}}, "ATTR_NAME_EXPAND_PRIORITY"},
        {false, {{"ATTR_NAME_REBUILD_PRIORITY", "high"}}, "ATTR_NAME_REBUILD_PRIORITY"},
        {false, {{"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_VALUE_DRIVE_WRITE_CACHE_ON"}}, "ATTR_NAME_DRIVE_WRITE_CACHE"},
        {true, {{"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_64"}}, "ATTR_NAME_QUEUE_DEPTH"},
        {true, {{"ATTR_NAME_FIRMWARE_REQUEST_COALESCING", "yes"}}, "ATTR_NAME_FIRMWARE_REQUEST_COALESCING"},
        {true,
         {{"ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_DISABLED"},
          {"ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", ""}},
         "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"},
    };
    // Kept as a copy and compared after the loop, so a write by any row shows up, whichever byte
    // it touched.
    const std::vector<std::uint8_t> before = Single().parameters;
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        // The operation is a template argument and has to be fixed at compile time, so the flag
        // chooses between two calls.
        const Core::OperationReturn result = c.advanced ? Run<WriteManageAdvancedControllerParameters>(c.arguments)
                                                        : Run<WriteManageControllerParameters>(c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << c.refused;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.refused);
        EXPECT_TRUE(Commands("single").empty()) << c.refused;
    }
    EXPECT_EQ(Single().parameters, before);

    // The known words still pass, the low priorities included.
    EXPECT_TRUE(
        Run<WriteManageControllerParameters>({{"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_LOW"},
                                              {"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_LOW"}})
            .IsSuccess());
    // The low level is byte 0 for both priorities. Since 0 is a real value, it cannot also serve
    // as the sign for an unknown word. The bytes start at 2 and 1, so both checks need a real
    // write.
    EXPECT_EQ(Single().parameters[14], 0);
    EXPECT_EQ(Single().parameters[15], 0);
}

// The tree is built from the attributes of the device object, so the test can change what is
// offered by setting an attribute, without touching the simulated controller.
TEST_F(ControllerParameters, TheControllerParameterTreeFollowsTheController)
{
    WriteManageControllerParameters operation;
    const Common::shared_ptr<Core::Capability> tree = operation.GetCapability(Controller("3"));
    // The order is part of the check. The right-PHY parameter is absent because this controller
    // lacks that switch, matching the ignored argument in the write test.
    EXPECT_EQ(ParameterNames(tree),
              (std::vector<std::string>{
                  "ATTR_NAME_EXPAND_PRIORITY", "ATTR_NAME_REBUILD_PRIORITY", "ATTR_NAME_POST_PROMPT_TIMEOUT",
                  "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED",
                  "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "ATTR_NAME_DRIVE_WRITE_CACHE"}));
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_EXPAND_PRIORITY").size(), 3u);

    // Hangs the one parameter under an otherwise empty root, so the choices compared next cannot
    // come from another parameter.
    Common::shared_ptr<Core::Capability> post(new Core::Capability);
    for (auto it = tree->SubCapabilitiesBegin(); it != tree->SubCapabilitiesEnd(); ++it)
        if ((*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") == "ATTR_NAME_POST_PROMPT_TIMEOUT")
            post->AddSubCapability(*it);
    // 30 is what byte 120 holds in the machine data; the default of 15 is offered as a second
    // choice because it differs.
    EXPECT_EQ(ChoiceMarks(post, "ATTR_NAME_POST_PROMPT_TIMEOUT"),
              (std::vector<std::string>{"30 current", "15 default"}));

    // Without logical drives, and without the right-PHY switch: nothing.
    Controller("3")->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"));
    // The capability is requested again because the earlier tree was built before the attribute
    // changed.
    EXPECT_TRUE(ParameterNames(operation.GetCapability(Controller("3"))).empty());
}

TEST_F(ControllerParameters, AdvancedArgumentsWriteTheirBytesAndTheDelayItsOwnCommand)
{
    // The delay goes out as "62w", apart from the parameter block. It is never refused here: 2000
    // and -1 both end at 1440, and "abc" counts as 0. Two settings are stored inverted: turning
    // request coalescing off sets bit 0x80 of byte 5, and disabling the elevator sort puts 1 in
    // byte 10. Queue depth spans bytes 6 and 7, with FF FF for automatic and 16, 0 for a depth of
    // 16.
    const struct {
        SettingArguments arguments;
        Commands_ sent;
        std::function<bool(const Sim::ArrayController&)> holds;
    } cases[] = {
        {{{"ATTR_NAME_MNP_DELAY", "2000"}},
         {"64", "62w"},
         [](const Sim::ArrayController& c) { return c.mnpDelay == 1440; }},
        {{{"ATTR_NAME_MNP_DELAY", "-1"}},
         {"64", "62w"},
         [](const Sim::ArrayController& c) { return c.mnpDelay == 1440; }},
        {{{"ATTR_NAME_MNP_DELAY", "abc"}},
         {"64", "62w"},
         [](const Sim::ArrayController& c) { return c.mnpDelay == 0; }},
        {{{"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return c.parameters[6] == 0xFF && c.parameters[7] == 0xFF; }},
        {{{"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_16"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return c.parameters[6] == 16 && c.parameters[7] == 0; }},
        {{{"ATTR_NAME_FIRMWARE_REQUEST_COALESCING", "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) { return (c.parameters[5] & 0x80) != 0; }},
        {{{"ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_DISABLED"},
          {"ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE"},
          {"ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS", "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED"}},
         {"64", "63w"},
         [](const Sim::ArrayController& c) {
             // Three settings in three different bytes share a single "63w": changes are gathered
             // in the block and written once.
             return c.parameters[10] == 1 && (c.parameters[5] & 0x40) != 0 && (c.parameters[125] & 0x40) != 0;
         }},
        // No latency scheduler on this controller: ignored.
        {{{"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250"}},
         {"64"},
         [](const Sim::ArrayController& c) { return c.parameters[204] == 0; }},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        const Core::OperationReturn result = Run<WriteManageAdvancedControllerParameters>(c.arguments);
        // Every row has at least one argument, so index 0 exists; a row without arguments would
        // need the guard used in the basic test.
        const std::string label = c.arguments[0].first + "=" + c.arguments[0].second;
        EXPECT_TRUE(result.IsSuccess()) << label;
        EXPECT_EQ(Commands("single"), c.sent) << label;
        EXPECT_TRUE(c.holds(Single())) << label;
    }
}

TEST_F(ControllerParameters, TheControllerRefusesTuningValuesItDoesNotKnow)
{
    // Without this attribute the scheduler argument is ignored, as the previous test shows, and
    // byte 204 would stay 0.
    Controller("3")->SetAttribute(Core::NamedAttribute("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED",
                                                       "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE"));
    EXPECT_TRUE(
        Run<WriteManageAdvancedControllerParameters>({{"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING",
                                                       "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10"}})
            .IsSuccess());
    EXPECT_EQ(Single().parameters[204], 5);

    // What the operation never sends, the controller still refuses.
    for (auto [offset, value] : {std::pair{6, 3}, std::pair{204, 6}}) {
        // Starts from the current block and alters one byte, so a refusal can be blamed on that
        // byte: 3 as queue depth, or 6 as scheduler setting, one above the 5 accepted before.
        std::vector<std::uint8_t> parameters = Single().parameters;
        parameters[offset] = static_cast<std::uint8_t>(value);
        Interface::SysMod::ControllerStructure<512> block{};
        // Copies exactly 512 bytes, the size of the command's structure; the simulated block must
        // be at least that long.
        std::copy(parameters.begin(), parameters.begin() + 512, block.bytes);
        Interface::SysMod::SetControllerCommand<Interface::SysMod::SetControllerParametersTrait> set(block, 0);
        Core::OperationReturn result;
        // A refusal may show as a false return or as a result without success, and either one
        // satisfies the check.
        EXPECT_FALSE(Interface::SysMod::ExecuteBmicAndReportFailure(set, Controller("3"), result) && result.IsSuccess())
            << offset;
    }
}

// The profile whose settings the controller has now is the current one.
TEST_F(ControllerParameters, TheCurrentProfileFollowsTheSettings)
{
    const Core::DevicePtr controller = Controller("3");
    // Changes the device object alone; nothing is sent to the simulated controller in this test.
    auto set = [&controller](const char* name, const char* value) {
        controller->SetAttribute(Core::NamedAttribute(name, value));
    };
    // Builds the tree anew on each call, so the marks reflect the attributes set just before it.
    auto profiles = [&controller]() {
        WriteManageAdvancedControllerParameters operation;
        return ChoiceMarks(operation.GetCapability(controller), "ATTR_NAME_PERFORMANCE_PROFILE");
    };
    // With these two gone, the outcome rests on the three settings given below; the default
    // profile is still recognised without them.
    controller->RemoveAttribute("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION");
    controller->RemoveAttribute("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY");
    set("ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_ENABLED");
    set("ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC");
    set("ATTR_NAME_MNP_DELAY", "60");
    EXPECT_EQ(profiles(), (std::vector<std::string>{"ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT default current",
                                                    "ATTR_VALUE_PERFORMANCE_PROFILE_VOD",
                                                    "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"}));

    set("ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_DISABLED");
    set("ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_16");
    set("ATTR_NAME_MNP_DELAY", "0");
    // Sort disabled, depth 16 and delay 0 match the VOD profile. The "current" mark moves there,
    // while "default" stays with the default profile whatever the settings are.
    EXPECT_EQ(profiles(), (std::vector<std::string>{"ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT default",
                                                    "ATTR_VALUE_PERFORMANCE_PROFILE_VOD current",
                                                    "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"}));

    // Without video on demand the same settings are a custom profile.
    set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_FALSE");
    EXPECT_EQ(profiles(), (std::vector<std::string>{"ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT default",
                                                    "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM current"}));
    // The reason names both features: VOD was switched off just above, and the latency scheduler
    // was never marked as supported in this test.
    const Core::FilterReturn answer = WriteManageAdvancedControllerParametersFilter().Apply(controller);
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "VOD and FLS are both not supported");
}

} // namespace
} // namespace Operations::Test
