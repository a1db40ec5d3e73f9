// Background activities below the master device: which device states make
// an activity, its percentage, icon and message, the walk order, and a
// simulated controller that is expanding, rebuilding, initialising parity
// and erasing a drive at once.
#include "app/webui/ControllerActivities.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/OPLState.h"
#include "app/webui/tests/TestDevices.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <optional>

namespace WebUiTest {
namespace {

using VWDOPL::ActiveTask;
using VWDOPL::ActiveTasks;

TEST(ControllerActivities, PercentagesKeepTwoTruncatedDecimals)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"37.5", "37.50"}, {"37.509", "37.50"}, {"99.999", "99.99"}, {"45", "45.00"},        {"", "0.00"},
        {"busy", "0.00"},  {"-0.001", "-0.01"}, {"0.29", "0.28"},    {"12.000000", "12.00"}, {"inf", "in"},
    };
    for (const auto& [text, expected] : cases) {
        ActiveTask task;
        task.SetCompletionPercentage(text);
        EXPECT_EQ(task.CompletionPercentage, expected) << text;
    }
}

TEST(ControllerActivities, IconsAndMessagesByTaskType)
{
    struct Case {
        const char* type;
        bool hasPercentage;
        const char* icon;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"OPLTaskTypeExpansion", true, "ICON_OVERLAY_ACTIVITY_EXPANDING",
         "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|LD:1|37.50"},
        // An expansion's message always carries the percentage.
        {"OPLTaskTypeExpansion", false, "ICON_OVERLAY_ACTIVITY_EXPANDING",
         "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS|LABEL|LD:1|37.50"},
        {"OPLTaskTypeInitialization", true, "ICON_OVERLAY_ACTIVITY_INITIALIZING",
         "STR_MSG_DEVICE_INITIALIZING_WITH_PROGRESS|LABEL|LD:1|37.50"},
        {"OPLTaskTypeInitialization", false, "ICON_OVERLAY_ACTIVITY_INITIALIZING",
         "STR_MSG_DEVICE_INITIALIZING|LABEL|LD:1"},
        {"OPLTaskTypeErasing", true, "ICON_OVERLAY_ACTIVITY_ERASING",
         "STR_MSG_DEVICE_ERASING_WITH_PROGRESS|LABEL|LD:1|37.50"},
        {"OPLTaskTypeErasing", false, "ICON_OVERLAY_ACTIVITY_ERASING", "STR_MSG_DEVICE_ERASING|LABEL|LD:1"},
        {"OPLTaskTypeRebuild", true, "ICON_OVERLAY_ACTIVITY_REBUILD",
         "STR_MSG_DEVICE_REBUILDING_WITH_PROGRESS|LABEL|LD:1|37.50"},
        {"OPLTaskTypeRebuild", false, "ICON_OVERLAY_ACTIVITY_REBUILD", "STR_MSG_DEVICE_REBUILDING|LABEL|LD:1"},
        {"OPLTaskTypeTransformation", false, "ICON_OVERLAY_ACTIVITY_EXPANDING",
         "STR_MSG_DEVICE_TRANSFORMING|LABEL|LD:1"},
        {"OPLTaskTypeSleeping", true, "ICON_OVERLAY_ACTIVITY_NONE", ""},
    };
    for (const Case& c : cases) {
        ActiveTask task;
        task.DeviceId = "LD:1";
        task.TaskType = c.type;
        task.HasCompletionPercentage = c.hasPercentage;
        task.CompletionPercentage = "37.50";
        EXPECT_EQ(task.GetIconOverlay(), c.icon) << c.type;
        EXPECT_EQ(task.GetStatusMessage(), c.message) << c.type << " " << c.hasPercentage;
    }
}

// The one activity the rules make of a device, if any.
std::optional<ActiveTask> ActivityOf(const Core::DevicePtr& device)
{
    ActiveTasks tasks;
    VWDOPL_PRIVATE::BuildControllerActivities("id", device, tasks);
    EXPECT_LE(tasks.size(), 1u);
    return tasks.empty() ? std::nullopt : std::optional<ActiveTask>(tasks.front());
}

TEST(ControllerActivities, RulesOfDeviceStates)
{
    const char* ld = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
    const char* pd = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
    const std::string erasing = "ATTR_VALUE_ERASE_STATUS_ERASING";
    const std::string parityRunning = "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS";
    struct Case {
        const char* what;
        TestDevice device;
        const char* type; // null: no activity
        const char* percentage; // null: none shown
    };
    const std::vector<Case> cases = {
        {"expanding",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
                             {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.500000"}}),
         "OPLTaskTypeExpansion", "37.50"},
        {"expanding without a percentage, though erasing",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_ERASE_STATUS", erasing}}),
         nullptr, nullptr},
        {"rekeying",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING"},
                             {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "5"}}),
         "OPLTaskTypeExpansion", "5.00"},
        {"migrating to encryption",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"},
                             {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "1"}}),
         "OPLTaskTypeExpansion", "1.00"},
        {"rebuilding",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
                             {"ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "75.000000"}}),
         "OPLTaskTypeRebuild", "75.00"},
        {"rebuilding without a percentage", MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}}),
         "OPLTaskTypeRebuild", nullptr},
        {"erasing logical drive without a percentage", MakeTestDevice(ld, {{"ATTR_NAME_ERASE_STATUS", erasing}}),
         "OPLTaskTypeErasing", "0.00"},
        {"erase completed hides parity initialisation",
         MakeTestDevice(ld, {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
                             {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", parityRunning},
                             {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"}}),
         nullptr, nullptr},
        {"parity initialisation",
         MakeTestDevice(ld, {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", parityRunning},
                             {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"}}),
         "OPLTaskTypeInitialization", "10.00"},
        {"parity initialisation without a percentage",
         MakeTestDevice(ld, {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", parityRunning}}), "OPLTaskTypeInitialization",
         nullptr},
        {"rapid parity initialisation prefers the extended percentage",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
                             {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"},
                             {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "62.5"}}),
         "OPLTaskTypeInitialization", "62.50"},
        {"rapid parity initialisation without the extended percentage",
         MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
                             {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "10"}}),
         "OPLTaskTypeInitialization", "10.00"},
        {"plain logical drive", MakeTestDevice(ld, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}), nullptr, nullptr},
        {"erasing physical drive",
         MakeTestDevice(pd, {{"ATTR_NAME_ERASE_STATUS", erasing}, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "12"}}),
         "OPLTaskTypeErasing", "12.00"},
        {"erasing physical drive without a percentage", MakeTestDevice(pd, {{"ATTR_NAME_ERASE_STATUS", erasing}}),
         "OPLTaskTypeErasing", nullptr},
        {"physical drive rebuilding", MakeTestDevice(pd, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}}),
         nullptr, nullptr},
        {"busy controller",
         MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                        {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}, {"ATTR_NAME_ERASE_STATUS", erasing}}),
         nullptr, nullptr},
        {"busy array",
         MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
                                                  {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "3"}}),
         nullptr, nullptr},
        {"array marked transforming, none of its volumes seen at work",
         MakeTestDevice("ATTR_VALUE_TYPE_ARRAY",
                        {{"ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"}}),
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ActiveTask> task = ActivityOf(c.device);
        ASSERT_EQ(task.has_value(), c.type != nullptr);
        if (!task)
            continue;
        EXPECT_EQ(task->DeviceId, "id");
        EXPECT_EQ(task->TaskType, c.type);
        EXPECT_EQ(task->HasCompletionPercentage, c.percentage != nullptr);
        if (c.percentage != nullptr) {
            EXPECT_EQ(task->CompletionPercentage, c.percentage);
        }
    }
    EXPECT_FALSE(ActivityOf(Core::DevicePtr()));
}

std::vector<std::string> IdsOf(const ActiveTasks& tasks)
{
    std::vector<std::string> ids;
    for (const ActiveTask& task : tasks)
        ids.push_back(task.DeviceId);
    return ids;
}

TEST(ControllerActivities, WalksParentsBeforeChildrenUnlessTheIdIsACachePseudoDevice)
{
    const std::string erasing = "ATTR_VALUE_ERASE_STATUS_ERASING";
    TestDevice parent = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice first = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice grandchild = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice second = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    const Core::DevicePtr holder = StartupTest::AttachInTree(parent, first);
    first->AddChild(grandchild);
    parent->AddChild(second);
    // Attaching made ids of their own; the walk reads each child's.
    first->Set("ATTR_NAME_UNIQUE_ID", "first");
    grandchild->Set("ATTR_NAME_UNIQUE_ID", "grandchild");
    second->Set("ATTR_NAME_UNIQUE_ID", "second");

    ActiveTasks tasks;
    VWDOPL_PRIVATE::CollectDeviceActivities("top", parent, tasks, true);
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"top", "first", "grandchild", "second"}));

    tasks.clear();
    VWDOPL_PRIVATE::CollectDeviceActivities("top", parent, tasks, false);
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"top"}));

    tasks.clear();
    VWDOPL_PRIVATE::CollectDeviceActivities("AC:1:CC", parent, tasks, true);
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"AC:1:CC"}));
}

// An array is listed at work while it moves its data between drives, while
// a volume of it waits for its work, and while a volume of it that was seen
// at work is degraded and the array keeps its transforming mark; never while
// a volume of it shows the work itself.
// A volume degraded without any work marks its array too, but is no work.
TEST(ControllerActivities, AnArrayIsAtWorkWhileAVolumeDegradedAtWorkKeepsItsMark)
{
    VWDOPL_PRIVATE::ResetOPLStateForTests();
    const auto mark = [](const TestDevice& array, bool on) {
        array->Set("ATTR_NAME_IS_ARRAY_TRANSFORMING",
                   on ? "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE" : "ATTR_VALUE_IS_ARRAY_TRANSFORMING_FALSE");
    };
    TestDevice array = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", {});
    TestDevice volume = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {});
    const Core::DevicePtr holder = StartupTest::AttachInTree(array, volume);
    volume->Set("ATTR_NAME_UNIQUE_ID", "volume");
    const auto walk = [&] {
        ActiveTasks tasks;
        VWDOPL_PRIVATE::CollectDeviceActivities("array", array, tasks, true);
        return IdsOf(tasks);
    };
    const auto degrade = [&] {
        volume->RemoveAttribute("ATTR_NAME_EXPAND_PERCENT_COMPLETE");
        volume->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY");
    };
    using Walk = std::vector<std::string>;

    degrade();
    mark(array, true);
    EXPECT_EQ(walk(), Walk{});

    // Queued: work waiting, with no figure of its own.
    volume->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION");
    EXPECT_EQ(walk(), Walk{"array"});
    volume->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING");
    volume->Set("ATTR_NAME_EXPAND_PERCENT_COMPLETE", "40");
    EXPECT_EQ(walk(), Walk{"volume"});
    // Waiting to go on, then degraded: still the array's work.
    volume->RemoveAttribute("ATTR_NAME_EXPAND_PERCENT_COMPLETE");
    volume->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION");
    EXPECT_EQ(walk(), Walk{"array"});
    degrade();
    EXPECT_EQ(walk(), Walk{"array"});
    EXPECT_EQ(walk(), Walk{"array"});

    // The mark goes with the work's end; the volume, whole again, is
    // forgotten, and a later failure of it is no work.
    mark(array, false);
    volume->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(walk(), Walk{});
    degrade();
    mark(array, true);
    EXPECT_EQ(walk(), Walk{});

    // Drives joining or leaving the array: work whatever its volumes say.
    Core::DeviceAssociationPtr transient(new Core::DeviceAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE"));
    transient->AddDevice(MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {}));
    array->AddAssociation(transient);
    EXPECT_EQ(walk(), Walk{"array"});
}

class ActivitiesMachine : public OPLFixture {};

TEST_F(ActivitiesMachine, ListsTheBusyDrivesOfTheMasterControllerInWalkOrder)
{
    // Nothing selected yet: no master device, no activities.
    EXPECT_TRUE(VWDOPL::GetControllerActivities().empty());

    Start("data/activities.json");
    RecordWholeTree();
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(controllers.size(), 1u);
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    const Core::DevicePtr controller = Manager().GetMasterDevice();
    ASSERT_EQ(IdOf(controller), controllers[0]);

    // Expected: every busy logical or physical drive, in depth-first order.
    Core::DeviceList walk;
    Core::DeviceFinder(controller).Find(walk, Core::DeviceFinder::Subtree);
    std::vector<std::string> busy;
    for (const Core::DevicePtr& device : walk) {
        const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
        if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_RECOVERING" ||
            status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" || device->HasAttribute("ATTR_NAME_ERASE_STATUS"))
            busy.push_back(IdOf(device));
    }
    ASSERT_EQ(busy.size(), 4u);

    const ActiveTasks tasks = VWDOPL::GetControllerActivities();
    ASSERT_EQ(IdsOf(tasks), busy);
    std::vector<std::string> seen;
    for (const ActiveTask& task : tasks) {
        ASSERT_TRUE(task.HasCompletionPercentage) << task.DeviceId;
        seen.push_back(task.TaskType + " " + task.CompletionPercentage + " " + task.GetIconOverlay());
        if (task.TaskType == "OPLTaskTypeErasing") {
            EXPECT_EQ(task.GetStatusMessage(),
                      "STR_MSG_DEVICE_ERASING_WITH_PROGRESS|LABEL|" + task.DeviceId + "|12.00");
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "OPLTaskTypeErasing 12.00 ICON_OVERLAY_ACTIVITY_ERASING",
                        "OPLTaskTypeExpansion 37.50 ICON_OVERLAY_ACTIVITY_EXPANDING",
                        "OPLTaskTypeInitialization 75.00 ICON_OVERLAY_ACTIVITY_INITIALIZING",
                        "OPLTaskTypeRebuild 75.00 ICON_OVERLAY_ACTIVITY_REBUILD",
                    }));
}

} // namespace
} // namespace WebUiTest
