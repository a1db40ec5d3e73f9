// Background activities below the master device: which device states make
// an activity, its percentage, icon and message, the walk order, and a
// simulated controller that is expanding, rebuilding, initialising parity
// and erasing a drive at once.
#include "app/webui/ControllerActivities.h"
#include "app/webui/DeviceDetails.h"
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
    // Digits past the second are cut off downward, not rounded: 37.509 gives 37.50, and -0.001
    // goes down to -0.01 rather than to zero. 0.29 gives 0.28 because 0.29 times 100 is slightly
    // under 29 in binary floating point. Empty text and text that is no number count as zero.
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
    // The flag picks between the two message forms for initialization, erasing and rebuild. A
    // transformation borrows the expanding icon, and a type outside the known ones gets the "none"
    // icon and an empty message. In the expected texts the arguments follow the string key,
    // separated by bars.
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
        // Set in every case, even where the flag is false, so a message without progress is due to
        // the flag and not to an empty figure.
        task.CompletionPercentage = "37.50";
        EXPECT_EQ(task.GetIconOverlay(), c.icon) << c.type;
        EXPECT_EQ(task.GetStatusMessage(), c.message) << c.type << " " << c.hasPercentage;
    }
}

// The one activity the rules make of a device, if any.
std::optional<ActiveTask> ActivityOf(const Core::DevicePtr& device)
{
    // The id handed over is the literal "id" and not one the device carries, so the tests can tell
    // that an activity takes the id of the caller.
    ActiveTasks tasks;
    VWDOPL_PRIVATE::BuildControllerActivities("id", device, tasks);
    // Several states at once, such as expanding and erasing, must still make no more than one
    // activity.
    EXPECT_LE(tasks.size(), 1u);
    // The task is copied into the optional, because the vector it sits in ends with this function.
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
    // The logical drive cases pin which state wins. An expanding status without a percentage gives
    // nothing and does not fall back to the erase status; a completed erase hides a running parity
    // initialisation. Rekeying and migrating to encryption count as expansions. A rapid parity
    // initialisation takes the extended figure, 62.5, over the plain 10 when both are there. A
    // missing erase percentage reads 0.00 on a logical drive but shows no figure on a physical
    // one.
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
        // A mismatch ends the whole test here, so the task is read below only if it exists.
        ASSERT_EQ(task.has_value(), c.type != nullptr);
        if (!task)
            continue;
        EXPECT_EQ(task->DeviceId, "id");
        EXPECT_EQ(task->TaskType, c.type);
        // A null percentage and "0.00" are different expectations: the first means no figure is
        // shown, the second a figure of zero.
        EXPECT_EQ(task->HasCompletionPercentage, c.percentage != nullptr);
        // Comparing a string with a null character pointer is undefined, so the text is looked at
        // only where one is expected.
        if (c.percentage != nullptr) {
            EXPECT_EQ(task->CompletionPercentage, c.percentage);
        }
    }
    // A null device is accepted and gives no activity.
    EXPECT_FALSE(ActivityOf(Core::DevicePtr()));
}

// Keeps the order of the tasks, which is what the walk tests compare.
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
    // All four devices are erasing, so each one the walk reaches leaves an entry and the list of
    // ids is the path walked.
    TestDevice parent = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice first = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice grandchild = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    TestDevice second = MakeTestDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_ERASE_STATUS", erasing}});
    const Core::DevicePtr holder = StartupTest::AttachInTree(parent, first);
    // The grandchild hangs under the first child, ahead of the second child, which is what tells a
    // depth-first walk from one that goes level by level.
    first->AddChild(grandchild);
    parent->AddChild(second);
    // Attaching made ids of their own; the walk reads each child's.
    first->Set("ATTR_NAME_UNIQUE_ID", "first");
    grandchild->Set("ATTR_NAME_UNIQUE_ID", "grandchild");
    second->Set("ATTR_NAME_UNIQUE_ID", "second");

    ActiveTasks tasks;
    VWDOPL_PRIVATE::CollectDeviceActivities("top", parent, tasks, true);
    // The starting device is listed under the id passed in, the others under their own attribute.
    // "grandchild" before "second" shows that a branch is finished before its sibling starts.
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"top", "first", "grandchild", "second"}));

    tasks.clear();
    // With the last argument false the children are left out, though the device itself is still
    // examined.
    VWDOPL_PRIVATE::CollectDeviceActivities("top", parent, tasks, false);
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"top"}));

    tasks.clear();
    // Same device and same flag as in the first walk; the ":CC" ending of the id alone keeps the
    // children out, and the device's own activity stays.
    VWDOPL_PRIVATE::CollectDeviceActivities("AC:1:CC", parent, tasks, true);
    EXPECT_EQ(IdsOf(tasks), (std::vector<std::string>{"AC:1:CC"}));
}

// An array is listed at work while a volume of it waits for its work or
// works without a figure, and while a volume of it that went degraded
// midway still has blocks of its transformation left, with that figure;
// never while a volume of it shows the work itself. A volume that is only
// degraded marks its array too, but is no work: whatever this process saw
// of it before, only what the controller answers counts.
TEST(ControllerActivities, AnArrayIsAtWorkOnlyWhileTheControllerAnswersWorkLeft)
{
    const char* degraded = "ATTR_VALUE_STATUS_INTERIM_RECOVERY";
    // One array with one volume: `marked` sets the array's transforming attribute, `volume` holds
    // what the volume answers, and `transientDrives` adds a drive the array is leaving.
    struct Case {
        const char* what;
        AttributeList volume;
        bool marked;
        bool transientDrives;
        const char* percentage; // "-": no activity; null: one without a figure
    };
    // The figure is the share of blocks already done: with 250 of 1000 left, 750 of 1000 gives
    // 75.00, and with all 1000 left it is 0.00. Without the volume's size there is nothing to
    // divide by, so the array is listed without a figure. Blocks left count only while the array
    // is marked, and a volume showing its own percentage takes the activity away from the array.
    const std::vector<Case> cases = {
        {"degraded, nothing left", {{"ATTR_NAME_STATUS", degraded}}, true, false, "-"},
        {"degraded, a transformation's blocks left",
         {{"ATTR_NAME_STATUS", degraded},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "250"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"}},
         true, false, "75.00"},
        {"degraded, blocks left but no size to set them against",
         {{"ATTR_NAME_STATUS", degraded}, {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "250"}}, true, false, nullptr},
        {"degraded with blocks left, the mark gone",
         {{"ATTR_NAME_STATUS", degraded}, {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "250"}}, false, false, "-"},
        {"queued", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"}}, true, false, nullptr},
        {"expanding without a figure", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}}, true, false, nullptr},
        {"expanding, its own figure",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "40"}}, true, true,
         "-"},
        // Listed with the whole controller only, the drives a move left
        // outlast its end.
        {"whole, drives leaving the array", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, false, true, "-"},
        {"degraded, nothing left, drives leaving the array", {{"ATTR_NAME_STATUS", degraded}}, true, true, "-"},
        {"degraded move", {{"ATTR_NAME_STATUS", degraded}, {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "1000"},
                           {"ATTR_NAME_USEABLE_BLOCKS", "1000"}}, true, true, "0.00"},
        {"whole", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, false, false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDevice array = MakeTestDevice(
            "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_IS_ARRAY_TRANSFORMING", c.marked ? "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"
                                                                                  : "ATTR_VALUE_IS_ARRAY_TRANSFORMING_FALSE"}});
        TestDevice volume = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", c.volume);
        const Core::DevicePtr holder = StartupTest::AttachInTree(array, volume);
        // The association is there to show that it does not count: with it, a whole volume and a
        // degraded one with nothing left still give no activity.
        if (c.transientDrives)
            Associate(array, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {MakeTestDevice(kDrive)});
        const std::optional<ActiveTask> task = ActivityOf(array);
        // Null is turned into an empty string first, as a string cannot be built from a null
        // pointer. Both null and a number then differ from "-" and so expect an activity.
        ASSERT_EQ(task.has_value(), std::string(c.percentage ? c.percentage : "") != "-");
        if (!task)
            continue;
        EXPECT_EQ(task->TaskType, "OPLTaskTypeTransformation");
        EXPECT_EQ(task->HasCompletionPercentage, c.percentage != nullptr);
        if (c.percentage != nullptr) {
            EXPECT_EQ(task->CompletionPercentage, c.percentage);
            // The message names two devices: the array by the id handed to the rules, and the
            // volume by its own unique id, since the figure belongs to the volume.
            EXPECT_EQ(task->GetStatusMessage(), "STR_MSG_ARRAY_TRANSFORMING_VOLUME_WITH_PROGRESS|LABEL|id|LABEL|" +
                                                    volume->GetValueFor("ATTR_NAME_UNIQUE_ID") + "|" + c.percentage);
        }
    }
}

// Several volumes of one array: a degraded transformation is the array's
// work beside a volume that shows work of its own (a rebuild onto the
// spare), and its figure is the one of the volume whose blocks move, named,
// not of one queued behind it with all its blocks left.
TEST(ControllerActivities, AnArraysTransformationIsTheWorkOfTheVolumeWhoseBlocksMove)
{
    const char* degraded = "ATTR_VALUE_STATUS_INTERIM_RECOVERY";
    // All 2000 blocks are left, so this volume's figure is 0.00. Its status is the same as that of
    // the moving one below, and only the count of blocks tells them apart.
    const AttributeList queued = {
        {"ATTR_NAME_STATUS", degraded}, {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "2000"}, {"ATTR_NAME_USEABLE_BLOCKS", "2000"}};
    // 892 of 1000 blocks left means 108 done, hence the 10.80 expected below.
    const AttributeList moving = {
        {"ATTR_NAME_STATUS", degraded}, {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "892"}, {"ATTR_NAME_USEABLE_BLOCKS", "1000"}};
    // Its 40 percent is progress of a rebuild and must never turn up as the array's figure.
    const AttributeList rebuilding = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
                                      {"ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "40"}};
    const AttributeList expanding = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
                                     {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "40"}};
    const AttributeList waiting = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"}};
    // The volumes are attached in the order given, and `named` is an index into that order, -1
    // where no volume is to be named.
    struct Case {
        const char* what;
        std::vector<AttributeList> volumes;
        const char* percentage; // "-": no activity of the array; null: one without a figure
        int named; // the volume the figure is of
    };
    // A volume that has begun to move wins over queued ones wherever it stands; if none has, the
    // first queued one is named with 0.00. An expanding volume with a figure already shows the
    // transformation, so the array is left out, whereas a rebuild is different work and leaves the
    // waiting transformation to the array.
    const std::vector<Case> cases = {
        {"degraded at work beside a rebuild", {queued, rebuilding}, "0.00", 0},
        {"a rebuild first, then the degraded work", {rebuilding, moving}, "10.80", 1},
        {"queued ones before the one that moves", {queued, queued, moving}, "10.80", 2},
        {"all queued at the start", {queued, queued}, "0.00", 0},
        {"waiting behind a volume that shows its transformation", {waiting, expanding}, "-", -1},
        {"waiting beside a rebuild", {waiting, rebuilding}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDevice array = MakeTestDevice(
            "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"}});
        std::vector<TestDevice> volumes;
        // Declared outside the loop, so that what the first attachment returns lasts until the
        // array has been examined.
        Core::DevicePtr holder;
        for (const AttributeList& attributes : c.volumes) {
            // Numbered apart: a child equal to one its parent holds is merged into it.
            volumes.emplace_back(new StartupTest::StatusTestDevice(static_cast<std::uint16_t>(volumes.size())));
            volumes.back()->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
            for (const auto& [name, value] : attributes)
                volumes.back()->Set(name, value);
            // Only the first volume goes through AttachInTree, which puts the array into a tree;
            // the later ones are added to the array already in place.
            if (!holder)
                holder = StartupTest::AttachInTree(array, volumes.back());
            else
                array->AddChild(volumes.back());
            // Set after attaching, as attaching gives the device an id of its own. The size
            // already includes this volume, so the ids start at LD:1.
            volumes.back()->Set("ATTR_NAME_UNIQUE_ID", "LD:" + std::to_string(volumes.size()));
        }
        const std::optional<ActiveTask> task = ActivityOf(array);
        ASSERT_EQ(task.has_value(), std::string(c.percentage ? c.percentage : "") != "-");
        if (!task)
            continue;
        EXPECT_EQ(task->HasCompletionPercentage, c.percentage != nullptr);
        // Without a figure there is no volume to name, so the message falls back to the general
        // form with the array alone.
        if (c.percentage == nullptr) {
            EXPECT_EQ(task->GetStatusMessage(), "STR_MSG_DEVICE_TRANSFORMING|LABEL|id");
            continue;
        }
        EXPECT_EQ(task->CompletionPercentage, c.percentage);
        // Ids start at 1 and indexes at 0: for the three volumes {queued, queued, moving} the
        // index is 2 and the message must name LD:3.
        EXPECT_EQ(task->GetStatusMessage(), "STR_MSG_ARRAY_TRANSFORMING_VOLUME_WITH_PROGRESS|LABEL|id|LABEL|LD:" +
                                                std::to_string(c.named + 1) + "|" + c.percentage);
    }
}

// Selecting the controller is part of the setup, because the activities are those below the master
// device and without a selection the list is empty. A failed ASSERT inside the helper leaves only
// the helper, so its callers wrap it in ASSERT_NO_FATAL_FAILURE.
class ActivitiesMachine : public OPLFixture {
protected:
    // The machine started, and its one controller chosen, as the page does.
    void StartOnItsController(const std::string& description)
    {
        Start(description);
        RecordWholeTree();
        const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers.size(), 1u);
        ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    }
};

TEST_F(ActivitiesMachine, ListsTheBusyDrivesOfTheMasterControllerInWalkOrder)
{
    // Nothing selected yet: no master device, no activities.
    EXPECT_TRUE(VWDOPL::GetControllerActivities().empty());

    Start("data/activities.json");
    RecordWholeTree();
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(controllers.size(), 1u);
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    // The walk below starts from the device the activities start from; the next check makes sure
    // it is the controller just selected.
    const Core::DevicePtr controller = Manager().GetMasterDevice();
    ASSERT_EQ(IdOf(controller), controllers[0]);

    // Expected: every busy logical or physical drive, in depth-first order.
    Core::DeviceList walk;
    // The expected ids come from a separate search of the subtree and not from the activity code,
    // so the two orders can be held against each other.
    Core::DeviceFinder(controller).Find(walk, Core::DeviceFinder::Subtree);
    std::vector<std::string> busy;
    for (const Core::DevicePtr& device : walk) {
        // Expansion, rebuild and parity initialisation are recognised by status, erasing by the
        // mere presence of the erase attribute.
        const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
        if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_RECOVERING" ||
            status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" || device->HasAttribute("ATTR_NAME_ERASE_STATUS"))
            busy.push_back(IdOf(device));
    }
    // Pins that the machine really has four busy drives; otherwise two empty lists would compare
    // equal below.
    ASSERT_EQ(busy.size(), 4u);

    const ActiveTasks tasks = VWDOPL::GetControllerActivities();
    // Compares order as well as content. It has to stop the test on failure, as the rest describes
    // these same tasks.
    ASSERT_EQ(IdsOf(tasks), busy);
    std::vector<std::string> seen;
    for (const ActiveTask& task : tasks) {
        ASSERT_TRUE(task.HasCompletionPercentage) << task.DeviceId;
        // Type, figure and icon are joined into one text, so a figure that landed on the wrong
        // kind of task is noticed.
        seen.push_back(task.TaskType + " " + task.CompletionPercentage + " " + task.GetIconOverlay());
        if (task.TaskType == "OPLTaskTypeErasing") {
            EXPECT_EQ(task.GetStatusMessage(),
                      "STR_MSG_DEVICE_ERASING_WITH_PROGRESS|LABEL|" + task.DeviceId + "|12.00");
        }
    }
    // The order was settled against the walk above. Sorting here lets the expected texts stand in
    // alphabetical order, whatever the order of the drives in the tree.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "OPLTaskTypeErasing 12.00 ICON_OVERLAY_ACTIVITY_ERASING",
                        "OPLTaskTypeExpansion 37.50 ICON_OVERLAY_ACTIVITY_EXPANDING",
                        "OPLTaskTypeInitialization 75.00 ICON_OVERLAY_ACTIVITY_INITIALIZING",
                        "OPLTaskTypeRebuild 75.00 ICON_OVERLAY_ACTIVITY_REBUILD",
                    }));
}

// A RAID 5 to 6 migration whose array lost a drive, beside an array whose
// volume is only degraded: the migrating one is at work, with the figure of
// the blocks the controller answers left, as long as the migration runs,
// after a restart too; once it has ended, neither is.
TEST_F(ActivitiesMachine, ADegradedTransformationIsWorkUntilTheControllerHasNothingLeft)
{
    // Both starts get this path, so the second one continues from the state the first left behind
    // and not from the description alone.
    const std::string state = lockDirectory_ + "/state";
    // The ASSERTs inside return from the lambda, not from the test; a failed start is recorded and
    // the checks after the call still run.
    const auto startAt = [&] {
        Start("data/degraded_work.json", state);
        RecordWholeTree();
        const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers.size(), 1u);
        ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    };
    // A task without a figure shows as "-", so it cannot be mistaken for one at 0.00.
    const auto seen = [] {
        std::vector<std::string> tasks;
        for (const ActiveTask& task : VWDOPL::GetControllerActivities())
            tasks.push_back(task.TaskType + " " + (task.HasCompletionPercentage ? task.CompletionPercentage : "-"));
        return tasks;
    };
    using Seen = std::vector<std::string>;
    startAt();
    Core::DeviceList volumes = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    // Both volumes have to report the same degraded status, since the test is about telling them
    // apart by the blocks left: two arrays, yet a single activity.
    ASSERT_EQ(volumes.Size(), 2u);
    for (const Core::DevicePtr& volume : volumes)
        ASSERT_EQ(volume->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_INTERIM_RECOVERY");
    // 128,000 blocks of 512,000 left on each drive: a quarter of the volume.
    EXPECT_EQ(seen(), Seen{"OPLTaskTypeTransformation 75.00"});

    // A restart mid-work finds the same work.
    Reset();
    // The simulated machine is dropped after Reset() and before the next start, so the figure
    // found afterwards cannot come from the old simulator object.
    sim_.reset();
    startAt();
    EXPECT_EQ(seen(), Seen{"OPLTaskTypeTransformation 75.00"});

    // Ended: the array is read as the page's poll reads it, and nothing is
    // at work, though the volume stays degraded and its array marked.
    sim_->clock().Advance(200 * 1000);
    // The clock has just moved on by 200 s. At the pace the progress test further down relies on,
    // 32,000 blocks a drive in 32 s, the 128,000 left need 128 s, so the migration is over by now.
    const Core::DevicePtr array = (*Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Begin())->GetParent();
    ASSERT_TRUE(VWDOPL::SelectDevices({IdOf(array)}));
    // Called for the reading it does on the selected array; the details it returns are dropped.
    // The activities checked next come from what that reading stored in the devices.
    VWDOPL::GetDeviceDetails("", 0, true);
    EXPECT_EQ(seen(), Seen{});
    // Checked after the empty list on purpose: the status that went with 75.00 earlier now goes
    // with no activity, so the status cannot be what decides.
    EXPECT_EQ((*Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Begin())->GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_INTERIM_RECOVERY");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_IS_ARRAY_TRANSFORMING"), "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
}

// One array: a RAID 5 to 6 migration whose array lost a drive, and a RAID 5
// volume rebuilding onto the spare. Both works are listed, and the poll's
// refresh of the array reads each busy volume's progress alone.
TEST_F(ActivitiesMachine, ADegradedTransformationIsListedBesideARebuildOfItsArray)
{
    // A fatal failure inside the helper would otherwise end just the helper, and the test would go
    // on without a selected controller.
    ASSERT_NO_FATAL_FAILURE(StartOnItsController("data/degraded_beside_rebuild.json"));
    const Core::DeviceList arrays = Find("ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(arrays.Size(), 1u);
    const Core::DevicePtr array = *arrays.Begin();
    Core::DevicePtr rebuilding;
    for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        if (volume->GetValueFor("ATTR_NAME_STATUS") == "ATTR_VALUE_STATUS_RECOVERING")
            rebuilding = volume;
    // The loop leaves a null pointer if no volume is rebuilding, and the expected ids below need
    // the device.
    ASSERT_TRUE(rebuilding);
    const auto seen = [] {
        std::vector<std::string> tasks;
        for (const ActiveTask& task : VWDOPL::GetControllerActivities())
            tasks.push_back(task.DeviceId + " " + task.TaskType);
        return tasks;
    };
    // The array comes first because parents are walked before their children. The migrating volume
    // has no line of its own: its degraded status makes no activity, and its work is listed as the
    // array's.
    const std::vector<std::string> expected = {IdOf(array) + " OPLTaskTypeTransformation",
                                               IdOf(rebuilding) + " OPLTaskTypeRebuild"};
    EXPECT_EQ(seen(), expected);

    sim_->clock().Advance(10 * 1000);
    // Emptied after the clock has moved and right before the poll, so the log holds just the
    // commands the poll sends.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(VWDOPL::SelectDevices({IdOf(array)}));
    VWDOPL::GetDeviceDetails("", 0, true);
    constexpr std::uint8_t kLogicalDriveStatus = 0x12;
    // The two checks work together: two commands in all, and two of the logical drive status kind,
    // leave no room for any other. That is one for each of the two busy volumes.
    EXPECT_EQ(sim_->machine().Log().Size(), 2u);
    EXPECT_EQ(sim_->machine().Log().Bmic(kLogicalDriveStatus).size(), 2u);
    // Ten seconds finish neither work, so the refresh must leave the list as it was.
    EXPECT_EQ(seen(), expected);
}

// The poll's refresh of an array whose degraded volume transforms reads that
// volume's progress alone, and the figure moves with it.
TEST_F(ActivitiesMachine, ThePollReadsADegradedTransformationsProgressAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartOnItsController("data/degraded_work.json"));
    const Core::DevicePtr array = (*Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Begin())->GetParent();
    // Anything but exactly one activity gives "none", so a missing or an extra task fails the
    // comparison, and the front of an empty list is never read.
    const auto figure = [] {
        const ActiveTasks tasks = VWDOPL::GetControllerActivities();
        return tasks.size() == 1 ? tasks.front().CompletionPercentage : std::string("none");
    };
    EXPECT_EQ(figure(), "75.00");
    // 32,000 blocks a drive in 32 s: an eighth of the volume.
    sim_->clock().Advance(32 * 1000);
    // Cleared after the advance, so that the count below covers the poll alone.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(VWDOPL::SelectDevices({IdOf(array)}));
    VWDOPL::GetDeviceDetails("", 0, true);
    // The array's other data is not asked for again: one command brings the new progress of its
    // one busy volume.
    EXPECT_EQ(sim_->machine().Log().Size(), 1u);
    // Of the 128,000 blocks left on each drive 32,000 are done by now, leaving 96,000 of 512,000,
    // which is 18.75 percent, so 81.25 is complete.
    EXPECT_EQ(figure(), "81.25");
}

} // namespace
} // namespace WebUiTest
