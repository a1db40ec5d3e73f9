// The answers of the application layers' reenumerate predicates, as data.
#include "app/startup/ReenumeratePredicates.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

// Puts to the reenumerate predicates the questions a reenumeration asks and compares the answers
// with tables, without a machine or a tree. DeviceOfType supplies the devices: always a logical
// drive object, with the type attribute set as asked or left out for null, so differing answers
// come from the attribute and not from the class. Record is the callback given to the reporting
// predicates; it appends to the shared list that the last test reads.
Core::DevicePtr DeviceOfType(const char* type)
{
    Core::DevicePtr device(new Schema::LogicalDrive(0, "d"));
    if (type != nullptr)
        device->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    return device;
}

// At namespace scope because Record is a plain function and has no object to keep its results in.
std::vector<Core::DevicePtr> reported;

void Record(Core::DevicePtr device)
{
    reported.push_back(device);
}

// Rediscovery below controllers and adapters stops only when the predicate
// was built on the model root.
TEST(ReenumeratePredicates, DiscoverRuleDependsOnTheRootItWasBuiltOn)
{
    // Each flag is the answer expected from the predicate built on that root. An adapter, for
    // example, gives false for the model root and true for the empty and controller roots.
    struct Case {
        const char* device; // nullptr: a device without a type
        bool onModelRoot;
        bool onEmpty;
        bool onController;
    };
    const std::vector<Case> cases = {
        {"ATTR_VALUE_TYPE_MOD_ROOT", true, true, true},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", false, true, true},
        {"ATTR_VALUE_TYPE_HBA", false, true, true},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", true, true, true},
        {"ATTR_VALUE_TYPE_ARRAY", true, true, true},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", true, true, true},
        {nullptr, true, true, true},
    };
    Interface::StorageMod::DefaultReenumeratePredicate onModelRoot(DeviceOfType("ATTR_VALUE_TYPE_MOD_ROOT"));
    VWDCOMMON::TopLevelReenumeratePredicateWithCallback topLevel(DeviceOfType("ATTR_VALUE_TYPE_MOD_ROOT"), nullptr);
    Interface::StorageMod::DefaultReenumeratePredicate onEmpty{Core::DevicePtr()};
    Interface::StorageMod::DefaultReenumeratePredicate onController(DeviceOfType("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device != nullptr ? c.device : "no type");
        // A new object for each case, so the model root row is not the device the predicates were
        // built on.
        const Core::DevicePtr device = DeviceOfType(c.device);
        EXPECT_EQ(onModelRoot.RunDiscoverOperation(device, "x"), c.onModelRoot);
        EXPECT_EQ(topLevel.RunDiscoverOperation(device, "x"), c.onModelRoot);
        EXPECT_EQ(onEmpty.RunDiscoverOperation(device, "x"), c.onEmpty);
        EXPECT_EQ(onController.RunDiscoverOperation(device, "x"), c.onController);
    }
    // An empty device is refused even by the predicate built on an empty root, which accepts every
    // device in the table.
    EXPECT_FALSE(onModelRoot.RunDiscoverOperation(Core::DevicePtr(), "x"));
    EXPECT_FALSE(onEmpty.RunDiscoverOperation(Core::DevicePtr(), "x"));
}

TEST(ReenumeratePredicates, AnswersOfEachClass)
{
    const Core::DevicePtr root = DeviceOfType("ATTR_VALUE_TYPE_MOD_ROOT");
    const Core::DevicePtr drive = DeviceOfType("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    Interface::StorageMod::DefaultReenumeratePredicate base(root);
    VWDCOMMON::TopLevelReenumeratePredicate topLevel(root);
    VWDCOMMON::TopLevelReenumeratePredicateWithCallback topLevelCallback(root, Record);
    VWDCOMMON::ReenumeratePredicateWithCallback callback(Record);
    VWDCOMMON::DeferredReenumeratePredicate deferred;
    struct Row {
        const char* name;
        // A reference to the base class, so one loop reaches each class's own overrides; the
        // predicates above must outlive the rows.
        Core::Device::ReenumeratePredicate& predicate;
        // The expected answer to RunAssociationOperation, false just for the two top level
        // classes.
        bool first;
        // The expected answer to DeferWriteRegistration, false for the default class alone.
        bool defer;
    };
    const std::vector<Row> rows = {
        {"default", base, true, false},
        {"top level", topLevel, false, true},
        {"top level with callback", topLevelCallback, false, true},
        {"with callback", callback, true, true},
        {"deferred", deferred, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.predicate.RunAssociationOperation(drive, "x"), row.first);
        EXPECT_EQ(row.predicate.DeferWriteRegistration(), row.defer);
        // From here on the classes agree, so these answers need no column.
        EXPECT_TRUE(row.predicate.RunReadOperation(drive, "x"));
        EXPECT_TRUE(row.predicate.RegisterWriteOperation(drive, "x"));
        EXPECT_TRUE(row.predicate.MarkChildrenStale(drive));
        // True even for predicates built on the model root, because a physical drive is neither a
        // controller nor an adapter.
        EXPECT_TRUE(row.predicate.RunDiscoverOperation(drive, "x"));
    }
}

TEST(ReenumeratePredicates, CallbackReportsOnlyInThePasses)
{
    const Core::DevicePtr drive = DeviceOfType("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    // The list outlives a test, so it is emptied before anything is counted.
    reported.clear();
    VWDCOMMON::ReenumeratePredicateWithCallback callback(Record);
    VWDCOMMON::TopLevelReenumeratePredicateWithCallback topLevel(Core::DevicePtr(), Record);
    // With false as the second argument the predicates still allow the descent but do not call
    // back.
    EXPECT_TRUE(callback.DescendIntoChildren(drive, false));
    EXPECT_TRUE(topLevel.DescendIntoChildren(drive, false));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(callback.DescendIntoChildren(drive, true));
    EXPECT_TRUE(topLevel.DescendIntoChildren(drive, true));
    // One entry from each predicate: the same drive reported twice is kept twice.
    EXPECT_EQ(reported, (std::vector<Core::DevicePtr>{drive, drive}));
    // A null callback is skipped and the descent still allowed, so the count below stays at 2.
    VWDCOMMON::ReenumeratePredicateWithCallback none(nullptr);
    EXPECT_TRUE(none.DescendIntoChildren(drive, true));
    EXPECT_EQ(reported.size(), 2u);
    reported.clear();
}

} // namespace
} // namespace StartupTest
