/*
 * Runs the reenumeration of a device tree against a fake machine and checks which operations ran,
 * in which order, and what each device offers afterwards. The fake's log is the shared evidence: a
 * test builds the tree through the root, usually clears the log, changes the machine or calls one
 * entry point, then compares the new entries. Other cases check the returned results, device
 * identity across rediscovery, and operations that turn into status entries. The last tests leave
 * the log aside and look at root identifiers, the release of trees and locking between threads.
 */
#include "FakeMachine.h"

#include "devicemodel/core/DeviceEventPublisher.h"
#include "devicemodel/core/DeviceLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace CoreTest;
using Core::DevicePtr;
using Log = std::vector<std::string>;

class ReenumerationTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpFakeMachine(); }
    void TearDown() override { TearDownFakeMachine(); }

    // Hands out the machine's own log by reference, so clearing it here makes the next
    // expectations see only what runs afterwards.
    Log& Recorded() { return Machine::Current().log; }
    DevicePtr Root() { return Core::DeviceFactory().GetRootDevice(); }
    // What the front ends do once the operations are registered.
    DevicePtr BuildTree()
    {
        // The unmodified predicate has writes filtered within the run itself; the DeferWrites
        // classes in later tests override exactly that.
        Core::Device::ReenumeratePredicate everything;
        Root()->Reenumerate(everything);
        return Root();
    }
    // Searches the current tree on each call and gives an empty pointer for an identifier no
    // longer in it, which the rediscovery test relies on.
    DevicePtr Find(const std::string& id) { return ChildWithId(Root(), id); }
};

TEST_F(ReenumerationTest, AReenumerationOfTheRootBuildsTheTreeRunningThePassesInOrder)
{
    // The root's first refresh runs no discovery.
    DevicePtr root = Root();
    EXPECT_TRUE(Recorded().empty());
    // Getting the root alone leaves it childless, so whatever the log holds after BuildTree comes
    // from the reenumeration.
    EXPECT_EQ(root->ChildrenBegin(), root->ChildrenEnd());

    BuildTree();
    // The whole sequence is compared, so an added, missing or reordered step fails. Both
    // discoveries report stale 0 because neither controller had children yet. The drives of AC:1
    // are read before AC:2 is touched, since the top-down pass finishes one branch before starting
    // the next, while associations wait until every branch has been discovered.
    EXPECT_EQ(Recorded(), (Log{
                              // top-down: a device's reads and discovery, then its children
                              "discover controllers MR:0 from MR:0",
                              "read controller AC:1 phase 1",
                              "discover drives AC:1 stale 0",
                              "read drive AC:1,PD:5",
                              "read drive AC:1,PD:6",
                              "read controller AC:2 phase 1",
                              "discover drives AC:2 stale 0",
                              "read drive AC:2,PD:7",
                              // associations
                              "associate AC:1",
                              "associate AC:2",
                              // bottom-up: children first, only reads flagged for it
                              "read controller AC:1 phase 2",
                              "read controller AC:2 phase 2",
                              // write filtering
                              "filter blink AC:1,PD:5",
                              "filter blink AC:1,PD:6",
                              "filter blink AC:2,PD:7",
                          }));

    // Reenumerating fills the existing root instead of replacing it, so a pointer taken before the
    // tree was built stays valid.
    EXPECT_EQ(Root().get(), root.get());

    DevicePtr controller = Find("AC:1");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_DRIVE_COUNT"), "2");
    EXPECT_EQ(controller->GetAssociation("ASSOCIATION_DATA_DRIVE")->GetDeviceCount(), 2u);
    // Offered: reads and discovery of the top-down pass (also the one no pass
    // runs), then writes; never the association.
    EXPECT_EQ(OfferedOperations(controller),
              (Log{"OPERATION_READ_ARRAY_CONTROLLER_INFO", "OPERATION_DISCOVER_PHYSICAL_DRIVES", "OPERATION_READ_ON_DEMAND",
                   "OPERATION_WRITE_CONTROLLER_SETTING"}));
    EXPECT_EQ(Find("AC:2,PD:7")->GetValueFor("ATTR_NAME_MODEL"), "M7");
}

TEST_F(ReenumerationTest, AnUnavailableOperationBecomesAStatusEntryWithItsReason)
{
    DevicePtr drive = ChildWithId(BuildTree(), "AC:1,PD:5");
    // The extended read is missing from the offered list because its filter turned it down; the
    // checks below find it among the statuses instead. An operation is thus in one list or the
    // other, never simply lost.
    EXPECT_EQ(OfferedOperations(drive), (Log{"OPERATION_READ_PHYSICAL_DRIVE_INFO", "OPERATION_WRITE_DEVICE_BLINK"}));
    EXPECT_FALSE(drive->HasOperation("OPERATION_READ_EXTENDED_INFO"));
    Core::OperationStatusPtr status = drive->GetOperationStatus("OPERATION_READ_EXTENDED_INFO");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "The drive has no extended information.");
    EXPECT_EQ(status->GetValueFor("ATTR_NAME_FIX_ADVICE"), "None.");
    // Every drive notes the same: one entry serves them all.
    EXPECT_EQ(Find("AC:1,PD:6")->GetOperationStatus("OPERATION_READ_EXTENDED_INFO").get(), status.get());
    for (const std::string& entry : Recorded())
        EXPECT_EQ(entry.find("unexpected"), std::string::npos) << entry;

    Core::DeviceFinder blinking(Root());
    blinking.AddOperationCriterion("OPERATION_WRITE_DEVICE_BLINK");
    Core::DeviceList found;
    blinking.Find(found, Core::DeviceFinder::Subtree);
    // Three drives offer the blink write: 5 and 6 on the first controller and 7 on the second. The
    // search starts at the root and has to descend two levels to reach them.
    EXPECT_EQ(found.Size(), 3u);
}

TEST_F(ReenumerationTest, RediscoveryKeepsFoundDevicesAndRemovesTheOthers)
{
    DevicePtr root = BuildTree();
    DevicePtr drive5 = Find("AC:1,PD:5");
    DevicePtr drive6 = Find("AC:1,PD:6");
    // Drive 6 is gone, drive 8 is new, and 8 is listed ahead of 5 on purpose: the child order
    // checked below must then come from the tree and not from the machine's listing.
    Machine::Current().drives[1] = {8, 5};
    Recorded().clear();

    Core::Device::ReenumeratePredicate everything;
    Core::Device::ReenumerateResults results = root->Reenumerate(everything);

    // The third entry follows the controller discovery and the first read of AC:1. It says stale 2
    // because drives 5 and 6 were both children when the discovery began; only those found again
    // survive it.
    EXPECT_EQ(Recorded()[2], "discover drives AC:1 stale 2");
    // Same address as before the run: a rediscovered device is kept as the same object, so
    // pointers held elsewhere go on describing the live drive.
    EXPECT_EQ(Find("AC:1,PD:5").get(), drive5.get());
    EXPECT_TRUE(drive5->IsPresent());
    // The test's own pointer keeps drive 6 alive, so its removal shows in its state: not present
    // and without a parent.
    EXPECT_FALSE(drive6->IsPresent());
    EXPECT_FALSE(drive6->HasParent());
    EXPECT_FALSE(Find("AC:1,PD:6"));
    // The kept child keeps its place; the new one is appended.
    DevicePtr controller = Find("AC:1");
    std::vector<std::string> ids;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
        ids.push_back(IdOf(**it));
    EXPECT_EQ(ids, (Log{"AC:1,PD:5", "AC:1,PD:8"}));

    // One result per operation run, then the summary.
    EXPECT_EQ(results.Size(), 13u);
    // The summary is the last element, hence the step back from End(); it carries the identifier
    // of the device the run was started on.
    const Core::OperationReturn& summary = *--results.End();
    EXPECT_TRUE(summary.IsSuccess());
    EXPECT_EQ(summary.GetValueFor("ATTR_NAME_OPERATION_NAME"), "OPERATION_DEVICE_INTERFACE");
    EXPECT_EQ(summary.GetValueFor("ATTR_NAME_UNIQUE_ID"), "MR:0");
    EXPECT_EQ(results.Begin()->GetValueFor("ATTR_NAME_OPERATION_NAME"), "OPERATION_DISCOVER_ARRAY_CONTROLLERS");
}

// Whoever still holds a device that a rediscovery removed (a front end's
// record of it) may ask to read it again: the filters would be handed no
// device, so nothing of it runs and the answer says it is gone.
TEST_F(ReenumerationTest, ADeviceThatHasLeftTheTreeIsNeitherReadNorFiltered)
{
    class DeferWrites : public Core::Device::ReenumeratePredicate {
    public:
        bool DeferWriteRegistration() override { return true; }
    };
    DevicePtr root = BuildTree();
    DevicePtr drive6 = Find("AC:1,PD:6");
    // Its writes still to be filtered when it leaves.
    DeferWrites defer;
    // Leaves the blink write unfiltered, so that a later question about operations would normally
    // trigger the filter. Without this step the HasOperation check below would prove nothing about
    // pending filtering.
    drive6->Reenumerate(defer);
    Machine::Current().drives[1] = {5};
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    // Precondition for the rest: the four calls below are only meaningful once the drive has
    // really been detached.
    ASSERT_FALSE(drive6->HasParent());
    Recorded().clear();

    // All four ways into a run must give the same answer: a single result with the deleted status
    // and the drive's own identifier, and no summary after it.
    const Core::Device::ReenumerateResults answers[] = {drive6->Reenumerate(everything), drive6->Refresh(),
                                                        drive6->Reset(), drive6->RunReenumeration(everything)};
    for (const Core::Device::ReenumerateResults& results : answers) {
        ASSERT_EQ(results.Size(), 1u);
        EXPECT_EQ(results.Begin()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_DELETED");
        EXPECT_EQ(results.Begin()->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1,PD:6");
    }
    EXPECT_FALSE(drive6->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty log.
    EXPECT_TRUE(Recorded().empty()) << Recorded().front();

    // A root has no parent either, and is read.
    root->Reenumerate(everything);
    // Guards the front() call in the next line. The missing parent alone must not count as having
    // left the tree, or a root could never be read.
    ASSERT_FALSE(Recorded().empty());
    EXPECT_EQ(Recorded().front(), "discover controllers MR:0 from MR:0");
}

TEST_F(ReenumerationTest, RefreshRunsTheDevicesOwnReadsAndAssociationsOnly)
{
    DevicePtr controller = ChildWithId(BuildTree(), "AC:1");
    DevicePtr drive5 = Find("AC:1,PD:5");
    Machine::Current().drives[1] = {}; // a discovery now would remove the drives
    Recorded().clear();

    Core::Device::ReenumerateResults results = controller->Refresh();
    EXPECT_EQ(Recorded(), (Log{"read controller AC:1 phase 1", "associate AC:1", "read controller AC:1 phase 2"}));
    // The three logged operations and the summary. The phase 2 read belongs to a refresh too,
    // although no children are visited.
    EXPECT_EQ(results.Size(), 4u);
    EXPECT_EQ(Find("AC:1,PD:5").get(), drive5.get());
    EXPECT_TRUE(drive5->IsPresent());
    // The drive's lists survive its parent's refresh, including the write that had already been
    // filtered.
    EXPECT_EQ(OfferedOperations(drive5), (Log{"OPERATION_READ_PHYSICAL_DRIVE_INFO", "OPERATION_WRITE_DEVICE_BLINK"}));
}

TEST_F(ReenumerationTest, ResetRemovesEveryChildAndOffersNoWrites)
{
    BuildTree();
    DevicePtr controller = Find("AC:1");
    DevicePtr drive5 = Find("AC:1,PD:5");
    Recorded().clear();

    Core::Device::ReenumerateResults results = controller->Reset();
    // A reset touches no hardware: nothing is logged, and the one result is the summary.
    EXPECT_TRUE(Recorded().empty());
    ASSERT_EQ(results.Size(), 1u);
    EXPECT_EQ(results.Begin()->GetValueFor("ATTR_NAME_OPERATION_NAME"), "OPERATION_DEVICE_INTERFACE");
    EXPECT_EQ(controller->ChildrenBegin(), controller->ChildrenEnd());
    EXPECT_FALSE(drive5->IsPresent());
    EXPECT_FALSE(controller->HasAssociation("ASSOCIATION_DATA_DRIVE"));
    // Reads and discovery stay on offer so that the emptied device can be filled again; the write
    // disappears until a later run filters it.
    EXPECT_EQ(OfferedOperations(controller),
              (Log{"OPERATION_READ_ARRAY_CONTROLLER_INFO", "OPERATION_DISCOVER_PHYSICAL_DRIVES", "OPERATION_READ_ON_DEMAND"}));
}

TEST_F(ReenumerationTest, DeferredWriteFilteringHappensOnFirstUse)
{
    class DeferWrites : public Core::Device::ReenumeratePredicate {
    public:
        bool DeferWriteRegistration() override { return true; }
    };
    DevicePtr drive = ChildWithId(BuildTree(), "AC:1,PD:5");
    Recorded().clear();
    DeferWrites defer;
    drive->Reenumerate(defer);
    // Only the drive's read is logged; with the default predicate a blink filter entry would
    // follow it.
    EXPECT_EQ(Recorded(), (Log{"read drive AC:1,PD:5"}));

    drive->OperationsEnd();
    EXPECT_EQ(Recorded().size(), 1u) << "the end alone filters nothing";
    // The reenumeration itself settled the reads: asking for one, for a
    // read's status or for a name the class lacks filters no write.
    EXPECT_TRUE(drive->HasOperation("OPERATION_READ_PHYSICAL_DRIVE_INFO"));
    EXPECT_TRUE(drive->HasOperationStatus("OPERATION_READ_EXTENDED_INFO"));
    EXPECT_FALSE(drive->HasOperation("OPERATION_NOT_REGISTERED"));
    EXPECT_EQ(Recorded().size(), 1u) << "asking for a read filters nothing";
    // The first question about a write resolves the pending filtering, which appends the second
    // log entry. OperationsBegin() afterwards finds it settled and leaves the count at 2.
    EXPECT_TRUE(drive->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
    EXPECT_EQ(Recorded().back(), "filter blink AC:1,PD:5");
    drive->OperationsBegin();
    EXPECT_EQ(Recorded().size(), 2u) << "filtered once";
}

TEST_F(ReenumerationTest, AWriteIsOfferedOnceWhenAReadAsksForOperationsWhileTheListsAreRebuilt)
{
    class DeferWrites : public Core::Device::ReenumeratePredicate {
    public:
        bool DeferWriteRegistration() override { return true; }
    };
    // Added before the tree is built, so the first run already includes it. The operation asks for
    // a write from inside the pass, at a moment when the lists it asks about are still being
    // rebuilt.
    Core::DeviceOperationRegistry<FakeController>::GetOperationList()->PushBack(
        MakeOperation("OPERATION_READ_ASKING", Core::DeviceOperation::KindRead, Core::DeviceOperation::FlagsAutomatic,
                      [](auto&, Core::Device& device) {
                          device.HasOperation("OPERATION_WRITE_CONTROLLER_SETTING");
                          return Core::OperationReturn();
                      }));
    DevicePtr controller = ChildWithId(BuildTree(), "AC:1");
    DeferWrites defer;
    // This first deferred run leaves the filtering pending at its end, which is the state the
    // second run has to start from.
    controller->Reenumerate(defer);
    // The read now finds the filtering pending and resolves it mid-pass.
    controller->Reenumerate(defer);
    // Resolving the writes mid-pass and again later could list the setting twice; a duplicate
    // would appear here as a sixth name.
    EXPECT_EQ(OfferedOperations(controller),
              (Log{"OPERATION_READ_ARRAY_CONTROLLER_INFO", "OPERATION_DISCOVER_PHYSICAL_DRIVES", "OPERATION_READ_ON_DEMAND",
                   "OPERATION_READ_ASKING", "OPERATION_WRITE_CONTROLLER_SETTING"}));
}

TEST_F(ReenumerationTest, RebuildOperationListsRefiltersWritesAgainstTheCurrentState)
{
    DevicePtr drive = ChildWithId(BuildTree(), "AC:1,PD:6");
    ASSERT_TRUE(drive->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
    // Changes only the attribute that the write's filter looks at. The offered list still reflects
    // the old state until it is rebuilt.
    Set(*drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
    drive->RebuildOperationLists();
    // The write moves from the offered list to the statuses with the filter's reason, and the
    // status of the extended read is still there after the rebuild.
    EXPECT_EQ(OfferedOperations(drive), (Log{"OPERATION_READ_PHYSICAL_DRIVE_INFO"}));
    EXPECT_EQ(drive->GetOperationStatus("OPERATION_WRITE_DEVICE_BLINK")->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_FAILED");
    EXPECT_TRUE(drive->HasOperationStatus("OPERATION_READ_EXTENDED_INFO"));
}

TEST_F(ReenumerationTest, OperationsHoldTheDefaultContextBetweenRuns)
{
    DevicePtr controller = ChildWithId(BuildTree(), "AC:1");
    Core::DeviceOperationPtr read = controller->GetOperation("OPERATION_READ_ARRAY_CONTROLLER_INFO");
    ASSERT_TRUE(read);
    Common::shared_ptr<Core::ReenumerateContext> context = read->GetReenumerateContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetPhase(), 1);
    EXPECT_FALSE(context->HasAttribute("ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID"));
    // It keeps no device answers: an operation run between runs asks afresh.
    int fetched = 0;
    // The counter runs 1, 2: the default context calls the fetch function each time, even for the
    // same key.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(context->Remember<int>("devices", [&] { return ++fetched; }), i + 1);

    // A run's context keeps the latest answer while it is asked for.
    Core::ReenumerateContext run(1, true);
    fetched = 0;
    const auto fetch = [&] { return ++fetched; };
    EXPECT_EQ(run.Remember<int>("a", fetch), 1);
    EXPECT_EQ(run.Remember<int>("a", fetch), 1);
    EXPECT_EQ(run.Remember<int>("b", fetch), 2);
    // Only the latest key is held. Asking for b replaced a, so the second round of a is fetched
    // again and gives 3 rather than the earlier 1.
    EXPECT_EQ(run.Remember<int>("a", fetch), 3);
}

TEST_F(ReenumerationTest, TheEventPublisherHearsOfEveryReenumeration)
{
    class Listener : public Core::DeviceEventListener {
    public:
        // Keeps the identifier rather than the pointer, so the listener does not prolong the life
        // of any device.
        void OnReenumerate(DevicePtr device) override { seen.push_back(device ? IdOf(*device) : "none"); }
        std::vector<std::string> seen;
    };
    Common::shared_ptr<Listener> listener(new Listener);
    Core::GetDeviceEventPublisher()->AddListener(listener);
    Root();
    Root(); // only the first call refreshes the new root
    DevicePtr controller = ChildWithId(BuildTree(), "AC:2");
    controller->Refresh();
    Core::GetDeviceEventPublisher()->ClearListeners();
    // One entry each for the root's first refresh, for BuildTree and for the controller's refresh.
    // The repeated Root() calls, including those within BuildTree, add none.
    EXPECT_EQ(listener->seen, (Log{"MR:0", "MR:0", "AC:2"}));
}

TEST(ModRootTest, IdentifiersCountUpAndClonesKeepThem)
{
    // Earlier tests may have created roots, so counting must restart for MR:0 and MR:1 to be
    // predictable; the reset at the end does the same for whatever follows.
    Schema::ModRoot::ResetInstanceCounterForTests();
    DevicePtr first = Schema::ModRoot::Create();
    DevicePtr second = Schema::ModRoot::Create();
    EXPECT_EQ(first->GetUniqueId(), "MR:0");
    EXPECT_EQ(second->GetUniqueId(), "MR:1");
    EXPECT_EQ(first->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_MOD_ROOT");
    EXPECT_EQ(first->GetValueFor("ATTR_NAME_ZORVMOD_VERSION"), "8.4.13.0");

    DevicePtr clone = first->CloneTree();
    EXPECT_NE(clone.get(), first.get());
    EXPECT_EQ(clone->GetUniqueId(), "MR:0");
    EXPECT_TRUE(first->IsSameDevice(clone));
    EXPECT_FALSE(first->IsSameDevice(second));

    DevicePtr impostor = Make<FakeController>(0);
    Set(*impostor, "ATTR_NAME_UNIQUE_ID", "MR:0");
    // An equal identifier is not enough: the impostor is a controller, so the comparison must look
    // beyond it.
    EXPECT_FALSE(first->IsSameDevice(impostor));

    // Shares of a root share one count.
    std::int32_t before = first.UseCount();
    DevicePtr again = first->GetSharedThis();
    // A pointer made from the bare object with its own count would leave this number unchanged,
    // and the two counts would later delete the root twice.
    EXPECT_EQ(first.UseCount(), before + 1);
    Schema::ModRoot::ResetInstanceCounterForTests();
}

// Counts live instances. The copy constructor has to count as well, because cloning a tree copies
// its devices; otherwise each destroyed clone would push the number below zero.
class CountedDrive : public FakeDevice<CountedDrive> {
public:
    explicit CountedDrive(int n) : FakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "PD:", n) { ++alive; }
    CountedDrive(const CountedDrive& other) : FakeDevice(other) { ++alive; }
    ~CountedDrive() override { --alive; }
    static inline int alive = 0;
};

TEST(ModRootTest, ARootNobodyHoldsIsReleasedWithItsTree)
{
    {
        DevicePtr root = Schema::ModRoot::Create();
        root->AddChild(Make<CountedDrive>(1));
        DevicePtr clone = root->CloneTree();
        EXPECT_EQ(CountedDrive::alive, 2);
    }
    // Both handles ended with the block above. The original drive and its clone, two instances,
    // must be gone once unused roots are released.
    Schema::ModRoot::ReleaseUnusedRoots();
    EXPECT_EQ(CountedDrive::alive, 0);
}

TEST_F(ReenumerationTest, AThreadWaitingForATreeHoldsNoReenumerationLock)
{
    DevicePtr live = BuildTree();
    // A clone is a separate tree with its own lock, so holding the live one does not block it.
    DevicePtr copy = live->CloneTree();
    // Declared outside the block because a future from std::async waits in its destructor; the
    // thread can finish only after the lock below is released.
    std::future<void> waiting;
    {
        // Another thread's operation holds the live tree.
        Core::DeviceLock held(*live);
        waiting = std::async(std::launch::async, [live] {
            Core::Device::ReenumeratePredicate everything;
            live->Reenumerate(everything);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The waiting reenumeration took the tree lock first, so the process's
        // reenumeration lock is free for a tree of its own.
        std::future<void> own = std::async(std::launch::async, [copy] {
            Core::Device::ReenumeratePredicate everything;
            copy->Reenumerate(everything);
        });
        // The long limit only bounds a failure: were the blocked thread holding the process's
        // lock, this run could not finish while the live tree is held.
        EXPECT_EQ(own.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    }
    // The tree lock was released at the end of the block, so the waiting run can now complete;
    // get() also passes on any exception from it.
    waiting.get();
}

} // namespace
