// The operation lists of the default machine and of a machine whose
// unassigned drives cannot all share an array: what a selection offers, the
// combined pages of several devices, and the summary of several drives.
#include "app/webui/OperationLists.h"
#include "app/webui/DriveSelectionOperations.h"
#include "app/webui/OperationExclusionSets.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/RecordingHandler.h"
#include "common/CapacityText.h"
#include "devicemodel/schema/Array.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace WebUiTest {
namespace {

using VWDOPL::EnumerateOperations;
using VWDOPL_PRIVATE::GetOPLState;

// Keeps the order and any repeated names, because the tests compare whole lists and also ask which
// entry comes last.
Ids Names(const VWDOPL::Operations& operations)
{
    Ids names;
    for (const VWDOPL::Operation& entry : operations)
        names.push_back(entry.Name);
    return names;
}

// Matches whole names only, so a longer id that merely starts with the name does not count as
// listed.
bool Lists(const Ids& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Another process holding a controller's configuration lock until released.
class LockHolder {
public:
    // Forks a child that tries to take the lock, reports y or n through one pipe and then waits on
    // the other. The parent blocks until that answer arrives, so Held is settled once the
    // constructor returns.
    explicit LockHolder(const Core::DevicePtr& controller)
    {
        // Without both pipes no child is started: Held stays false and Release has nothing to do.
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            // The child begins with a copy of the parent's memory, lock bookkeeping included. It
            // resets that first, so that the lock it then asks for is its own.
            VWDCOMMON::ResetDeviceLocksForTests();
            const char answer = VWDCOMMON::AcquireDeviceLock(controller) ? 'y' : 'n';
            (void)!::write(ready_[1], &answer, 1);
            // Blocks until Release writes a byte, whose value does not matter. The child then
            // leaves through _exit, which skips the exit handlers and stream flushing inherited
            // from the test program.
            char byte;
            (void)!::read(release_[0], &byte, 1);
            ::_exit(0);
        }
        char answer = 0;
        // Both a missing answer and an n count as not held, so a test can assert Held before
        // relying on the lock.
        held_ = ::read(ready_[0], &answer, 1) == 1 && answer == 'y';
    }
    ~LockHolder() { Release(); }
    void Release()
    {
        // Covers a child that was never started as well as a second call, such as the destructor's
        // after a test has already released the lock.
        if (child_ <= 0)
            return;
        (void)!::write(release_[1], "x", 1);
        ::waitpid(child_, nullptr, 0);
        // The child has been waited for by now, so it is gone before the caller enumerates again.
        // Clearing the id keeps a later call from waiting or closing the descriptors a second
        // time.
        child_ = 0;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
            ::close(fd);
    }
    bool Held() const { return held_; }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = 0;
    bool held_ = false;
};

// Array deletion, available on every array; it only records. Added to the
// array class's operations for the scope's life.
class RecordingDeleteArray : public Core::DeviceOperation {
public:
    RecordingDeleteArray() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_WRITE_DELETE_ARRAY"; }
    int GetOperationKind() const override { return KindWrite; }
    // Answers success without touching the device, so arrays stay in place however often a test
    // runs the deletion.
    Core::OperationReturn visit(Core::Device&) override { return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"); }
};

class ScopedArrayDeletion {
public:
    ScopedArrayDeletion() { List()->PushBack(operation_); }
    ~ScopedArrayDeletion()
    {
        for (auto it = List()->Begin(); it != List()->End(); ++it) {
            // Compares the pointer and not the name, so another deletion operation registered
            // under the same name stays. The loop stops right after erasing, since the iterator is
            // no longer usable then.
            if (it->get() == operation_.get()) {
                List()->Erase(it);
                break;
            }
        }
    }
    // A copy would share the operation pointer, and its destructor would take the entry out while
    // the first object still needs it.
    ScopedArrayDeletion(const ScopedArrayDeletion&) = delete;
    ScopedArrayDeletion& operator=(const ScopedArrayDeletion&) = delete;

private:
    static Core::OperationRegistryList* List()
    {
        return Core::DeviceOperationRegistry<Schema::Array>::GetOperationList();
    }
    Core::DeviceOperationPtr operation_{new RecordingDeleteArray};
};

class OperationLists : public OPLFixture {
protected:
    void StartDefault()
    {
        Start();
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        // The tests address the first and the second controller by index, so at least two are
        // required.
        ASSERT_GE(controllers_.size(), 2u);
    }

    // Ids of the devices of a type below a controller, with or without an
    // attribute value.
    Ids IdsOf(const char* type, const std::string& controller, const char* name = nullptr, const char* value = nullptr,
              bool with = true)
    {
        Ids ids;
        for (const Core::DevicePtr& device : Find(type, Manager().GetDevice(controller))) {
            // Without a name each device of the type is taken. With one, the flag picks a side:
            // true keeps devices that have the value, false those that lack it, as used to get the
            // arrays that are not caching arrays.
            if (name == nullptr || device->HasAttributeWithValue(name, value) == with)
                ids.push_back(IdOf(device));
        }
        return ids;
    }

    Ids ListFor(const Ids& selection)
    {
        // Several devices are selected under the master device of the first.
        EXPECT_TRUE(VWDOPL::SelectDevice(selection[0]));
        // A single device is done after SelectDevice; for several, the whole set is selected on
        // top. The selection must not be empty, as its first entry is read unconditionally.
        EXPECT_TRUE(selection.size() == 1 || VWDOPL::SelectDevices(selection));
        return Names(EnumerateOperations());
    }

    Ids controllers_;
    // As a member it is registered before SetUp, and so before a machine is started, and it is
    // removed only after TearDown.
    ScopedArrayDeletion arrayDeletion_;
};

TEST_F(OperationLists, NothingSelectedOffersCreateArrayUnlessLockedElsewhere)
{
    StartDefault();
    // The lock has to be held by another process: the case under test is a controller being
    // configured elsewhere.
    LockHolder other(Manager().GetDevice(controllers_[1]));
    ASSERT_TRUE(other.Held());
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[1]));
    // Clears the selected devices after the locked controller was chosen. The lists below still
    // follow that controller's lock, although nothing is selected any more.
    VWDOPL::ClearDeviceSelection(false);
    EXPECT_TRUE(EnumerateOperations().empty());
    // An empty list yields no group at all, not a default group without entries.
    EXPECT_TRUE(VWDOPL::EnumerateOperationGroups("ctx", EnumerateOperations()).empty());

    other.Release();
    // Nothing is selected anew after the release, so the changed answer comes from the lock alone
    // and shows that it is examined at each enumeration.
    const auto groups = VWDOPL::EnumerateOperationGroups("ctx", EnumerateOperations());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].GroupName, "Default Group");
    ASSERT_EQ(groups[0].OperationList.size(), 1u);
    const VWDOPL::Operation& entry = groups[0].OperationList[0];
    EXPECT_EQ(entry.Name, "OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_EQ(entry.Label, "OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_EQ(entry.Param, "0");
    EXPECT_EQ(entry.Hint, "STR_OP_HINT_WRITE_CREATE_ARRAY");
    EXPECT_NE(LogText().find("OPL: Operations Enumerated"), std::string::npos);
}

// The command line refuses every command on a controller whose firmware must
// be upgraded before it can be configured. Nothing the pane offers there,
// for the controller, any device below it or its drives together, may answer
// success while the controller keeps its logical drive.
TEST_F(OperationLists, NoChangeOnAControllerAwaitingItsFirmwareAnswersSuccessUnmade)
{
    Start(SourcePath("platform/sim/machines/large.json"));
    RecordWholeTree();
    Core::DevicePtr controller;
    for (const Core::DevicePtr& found : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        if (found->GetValueFor("ATTR_NAME_SLOT") == "2")
            controller = found;
    ASSERT_TRUE(controller);
    // Makes sure the machine file still provides the state under test; on a controller ready for
    // use the loop below would prove nothing.
    ASSERT_TRUE(controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_STATE",
                                                  "ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE"));
    // Reads the simulated machine itself and not the device tree, so a success that was only
    // reported can be told from one that was carried out. It yields false when the adapter is
    // absent.
    const auto keepsBoot = [this] {
        for (const Sim::Adapter& adapter : sim_->machine().Snapshot().adapters)
            if (adapter.id == "upgrade")
                return adapter.controller->logicalDrives.size() == 1 &&
                       adapter.controller->logicalDrives.front().label == "Boot";
        return false;
    };
    ASSERT_TRUE(keepsBoot());

    std::vector<Ids> selections;
    Core::DeviceList below;
    Core::DeviceFinder finder(controller);
    finder.Find(below, Core::DeviceFinder::Subtree);
    // Each device found is tried alone, and the controller's two drives are then tried together,
    // since a joint selection offers operations of its own.
    for (const Core::DevicePtr& device : below)
        selections.push_back({IdOf(device)});
    selections.push_back(IdsOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", IdOf(controller)));
    ASSERT_EQ(selections.back().size(), 2u);
    for (const Ids& selection : selections) {
        for (const std::string& offered : ListFor(selection)) {
            SCOPED_TRACE(selection.front() + " " + offered);
            VWDOPL::SelectOperation(offered);
            VWDOPL::GetOperationDetails(offered);
            // The confirmation is sent along, so that an operation which asks first does not stop
            // at its question and pass unnoticed.
            const VWDOPL::OperationPage answer = VWDOPL::ExecuteOperation({{"Confirmed", "Yes"}});
            // Any status beginning with "Executed" counts as success except the error one.
            // "ExecutedWithNewPage" therefore counts, while the empty status of a page still
            // waiting for input does not.
            const bool succeeded = answer->Status.rfind("Executed", 0) == 0 && answer->Status != "ExecutedWithError";
            EXPECT_FALSE(succeeded && keepsBoot()) << answer->Status;
            VWDOPL::CancelOperation();
            // Running an operation may have changed the selection, so it is restored before the
            // next offered name. The names being walked were collected once, before the first run.
            ListFor(selection);
        }
    }
}

TEST_F(OperationLists, ListsPerDeviceKind)
{
    StartDefault();
    // The controller: LED management last, never blink or what the list
    // replaces.
    const Ids controller = ListFor({controllers_[0]});
    ASSERT_FALSE(controller.empty());
    // The position is part of the expectation, not just the presence of the entry.
    EXPECT_EQ(controller.back(), "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
    for (const char* never : {"OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_SET_PORT_MODE",
                              "OPERATION_WRITE_CREATE_CACHING_ARRAY", "OPERATION_WRITE_SET_HBA_MODE"})
        EXPECT_FALSE(Lists(controller, never)) << never;

    // The caching array is deleted through its own page.
    const Ids cacheArrays =
        IdsOf("ATTR_VALUE_TYPE_ARRAY", controllers_[0], "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    // Exactly one caching array is expected, so the list fetched next is for a single device and
    // not for a joint selection.
    ASSERT_EQ(cacheArrays.size(), 1u);
    const Ids cache = ListFor(cacheArrays);
    EXPECT_TRUE(Lists(cache, "OPERATION_WRITE_DELETE_CACHING_ARRAY"));
    EXPECT_FALSE(Lists(cache, "OPERATION_WRITE_DELETE_ARRAY"));

    // An enclosure that offers blink does not list it.
    const Ids enclosures = IdsOf("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", controllers_[0]);
    ASSERT_FALSE(enclosures.empty());
    // Shows that the device itself offers blink. Its absence from the list is then the list's
    // doing and not a gap in the machine.
    ASSERT_TRUE(Manager().GetDevice(enclosures[0])->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
    EXPECT_FALSE(Lists(ListFor({enclosures[0]}), "OPERATION_WRITE_DEVICE_BLINK"));
}

// The encryption manager is its controller under another id: it offers
// nothing that the controller's own list leaves out (raw commands, fault
// injection, cache settings, creating a caching array).
TEST_F(OperationLists, TheEncryptionManagerKeepsTheControllersExclusions)
{
    StartDefault();
    // Without this flag the test would pass without checking anything on a machine that has no
    // encryption manager.
    bool found = false;
    for (const std::string& controller : controllers_) {
        ASSERT_TRUE(VWDOPL::SelectDevice(controller));
        for (const std::string& manager : VWDOPL::EnumerateDevices("TypeEncryptionManager")) {
            found = true;
            SCOPED_TRACE(manager);
            const Ids offered = ListFor({manager});
            for (const std::string& name : offered)
                EXPECT_FALSE(VWDOPL_PRIVATE::IsExcludedFromControllerList(name)) << name;
            // Checked by name in addition to the exclusion predicate, so it holds even if the
            // predicate does not cover that id.
            EXPECT_FALSE(Lists(offered, "OPERATION_WRITE_CREATE_CACHING_ARRAY"));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(OperationLists, SeveralArraysAreDeletedTogether)
{
    StartDefault();
    const Ids arrays =
        IdsOf("ATTR_VALUE_TYPE_ARRAY", controllers_[0], "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE", false);
    ASSERT_GE(arrays.size(), 2u);
    const Ids pair{arrays[0], arrays[1]};
    ASSERT_TRUE(VWDOPL::SelectDevice(arrays[0]));
    ASSERT_TRUE(VWDOPL::SelectDevices(pair));
    const VWDOPL::Operations listed = EnumerateOperations();
    // The joint deletion has to be the only entry: what a single array offers must not be mixed
    // into the list for several.
    ASSERT_EQ(Names(listed), Ids{"STR_DELETE_SELECTED_ARRAYS"});
    EXPECT_EQ(listed[0].Hint, "");
    // One array gets no joint entry. ListFor also changes the selection, which is why the pair is
    // selected again before the combined page is requested.
    EXPECT_FALSE(Lists(ListFor({arrays[0]}), "STR_DELETE_SELECTED_ARRAYS"));

    // Two arrays and a logical drive share nothing.
    const Ids volumes = IdsOf("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controllers_[0]);
    ASSERT_FALSE(volumes.empty());
    EXPECT_TRUE(ListFor({arrays[0], arrays[1], volumes[0]}).empty());

    // The combined page asks for confirmation, "No" by default.
    ASSERT_TRUE(VWDOPL::SelectDevices(pair));
    VWDOPL::SelectOperation("STR_DELETE_SELECTED_ARRAYS");
    const VWDOPL::OperationPage page = VWDOPL::ExecuteCombineOperation();
    EXPECT_EQ(page->DisplayType, "POPUP");
    ASSERT_EQ(page->Notes.size(), 1u);
    EXPECT_EQ(page->Notes[0].NoteType, "CONFIRM");
    EXPECT_EQ(page->Notes[0].NoteContent, Ids{"STR_WARNING_DELETE_ARRAY"});
    ASSERT_EQ(page->Buttons.size(), 2u);
    EXPECT_EQ(page->Buttons[0].Label, "STR_YES");
    EXPECT_EQ(page->Buttons[0].Action, "Execute");
    EXPECT_EQ(page->Buttons[0].Operation, "STR_DELETE_SELECTED_ARRAYS");
    // The default text is NO on the Yes button and YES on the No button, so the destructive choice
    // is never preselected.
    EXPECT_EQ(page->Buttons[0].GetDefaultButtonText(), "NO");
    EXPECT_EQ(page->Buttons[1].Label, "STR_NO");
    EXPECT_EQ(page->Buttons[1].Action, "Dismiss");
    EXPECT_EQ(page->Buttons[1].GetDefaultButtonText(), "YES");
    // Building the page also opens it: the layer's current page is the same object, which a later
    // submission will refer to.
    EXPECT_EQ(GetOPLState().currentPage.get(), page.get());

    // Another id on the same builder: its name only, the open page kept.
    const VWDOPL::OperationPage other = VWDOPL::BuildDeleteSelectedArraysPage("OPERATION_WRITE_DELETE_ARRAY");
    // For any id but the joint deletion the builder gives neither notes nor buttons, and it must
    // leave the open confirmation page alone.
    EXPECT_TRUE(other->Buttons.empty() && other->Notes.empty());
    EXPECT_EQ(GetOPLState().currentPage.get(), page.get());
}

class DriveSelection : public OperationLists {
protected:
    // The base fixture is set up first, then the special machine is started and recorded, and only
    // then are its controllers listed. The first controller supplies the mixed drives, the second
    // the three drives that exceed its limit.
    void SetUp() override
    {
        OperationLists::SetUp();
        Start("data/drive_selection.json");
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 2u);
        for (const Core::DevicePtr& drive :
             Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetDevice(controllers_[0])))
            (drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA") ? sata_ : sas_)
                .PushBack(drive);
        narrow_ = IdsOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controllers_[1]);
        ASSERT_GE(sas_.Size(), 3u);
        // The split above puts SATA drives in one list and all others in the other. These counts
        // are what the tests draw on: three drives of one interface, one of each for a mixed pair,
        // and three for the narrow controller.
        ASSERT_EQ(sata_.Size(), 2u);
        ASSERT_EQ(narrow_.size(), 3u);
    }

    // Starts from an empty list each time, so the number of sections is what this one call added.
    VWDOPL_PRIVATE::DetailSections Summary()
    {
        VWDOPL_PRIVATE::DetailSections sections;
        VWDOPL::AddDriveSelectionSummary(sections);
        return sections;
    }

    Core::DeviceList sas_;
    Core::DeviceList sata_;
    Ids narrow_;
};

// Multiplies the block count by the block size in 64 bits: 1000 blocks of 512 bytes give 512000.
// Both attributes must be numeric, as stoull throws otherwise.
std::uint64_t Bytes(const Core::DevicePtr& drive)
{
    return std::stoull(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) *
           std::stoull(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
}

TEST_F(DriveSelection, DrivesOfOneInterfaceMakeAnArray)
{
    Ids three;
    // Starts at the largest 64-bit value, so the first drive always replaces it.
    std::uint64_t smallest = ~0ull;
    for (auto it = sas_.Begin(); three.size() < 3; ++it) {
        // Only drives with 512-byte blocks are picked, so the three also agree in block size and
        // nothing but their capacity may differ.
        if ((*it)->HasAttributeWithValue("ATTR_NAME_BLOCK_SIZE", "512")) {
            three.push_back(IdOf(*it));
            smallest = std::min(smallest, Bytes(*it));
        }
    }
    // Unassigned drives of a controller that erases drives may be erased together.
    EXPECT_EQ(ListFor(three),
              (Ids{"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_CREATE_ARRAY", "OPERATION_WRITE_DEVICE_BLINK"}));
    const auto sections = Summary();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].name, "STR_LESS_INFO");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The size shown is the smallest drive times the number of drives, not their sum. Drives of
    // 300, 300 and 600 units would be shown as 900, since an array uses the same amount of each.
    EXPECT_EQ(sections[0].rows, (Rows{{"STR_SELECTED", "3"}, {"STR_SIZE", BytesToCapacityText(smallest * 3)}}));

    // The combined page runs creation on the controller with the drives as
    // its choice.
    RecordingFactory handlers;
    VWDOPL::SelectOperation("OPERATION_WRITE_CREATE_ARRAY");
    VWDOPL::ExecuteCombineOperation();
    ASSERT_EQ(handlers.calls.size(), 1u);
    EXPECT_EQ(handlers.calls[0].kind, "execute");
    // The drive ids travel as one value joined by "|", in the order in which they were selected.
    EXPECT_EQ(handlers.calls[0].pairs,
              (VWDOPL::TextPairs{{"STR_MSG_SEL_PDRIVES_FOR_ARRAY", three[0] + "|" + three[1] + "|" + three[2]}}));
    // Creation runs on the controller, so the target moves from the drives to their controller and
    // the drives survive only as the submitted choice.
    EXPECT_EQ(GetOPLState().operationDevices, Ids{controllers_[0]});

    // Blink opens for the drives themselves.
    handlers.calls.clear();
    // The creation before this left the controller as target, so the drives are selected again
    // before blinking is tried.
    VWDOPL::SelectDevices(three);
    VWDOPL::SelectOperation("OPERATION_WRITE_DEVICE_BLINK");
    VWDOPL::ExecuteCombineOperation();
    ASSERT_EQ(handlers.calls.size(), 1u);
    // Blink only opens its page for the user to fill in, whereas creation went straight to
    // execution with the drives already chosen.
    EXPECT_EQ(handlers.calls[0].kind, "details");
    EXPECT_EQ(GetOPLState().operationDevices, three);
}

TEST_F(DriveSelection, RefusalsAndTheirReasons)
{
    const Ids mixed{IdOf(*sas_.Begin()), IdOf(*sata_.Begin())};
    // A SATA drive together with one of another interface loses only array creation; erasing and
    // blinking do not depend on the drives matching.
    EXPECT_EQ(ListFor(mixed), (Ids{"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_DEVICE_BLINK"}));
    // Starts outside the expected reasons, so the comparison below shows that the check really
    // wrote its answer.
    int reason = -1;
    EXPECT_FALSE(VWDOPL::CheckCreateArraySelection(reason));
    EXPECT_EQ(reason, VWDOPL::kIncompatibleDrives);
    auto sections = Summary();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].rows,
              (std::vector<std::pair<std::string, std::string>>{
                  {"STR_SELECTED", "2"}, {"STR_INFORMATION", "STR_CANNOT_CREATE_ARRAY_INCOMPATIBLE_DRIVES"}}));

    // The create-array page for it is empty and opens nothing.
    GetOPLState().operationDevices = {"kept"};
    // A marker target was put in place first. Finding it unchanged afterwards, with no page open,
    // shows that the refused request left the state alone.
    const VWDOPL::OperationPage page = VWDOPL::GetDriveSelectionOperationDetails("OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_EQ(page->Name, "OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_TRUE(page->Controls.empty() && page->Buttons.empty());
    EXPECT_EQ(GetOPLState().operationDevices, Ids{"kept"});
    EXPECT_FALSE(GetOPLState().currentPage);

    // With another operation's page open the reason is not shown.
    GetOPLState().currentPage = VWDOPL::MakeOperationPage("OPERATION_WRITE_ERASE_DRIVES");
    EXPECT_TRUE(Summary().empty());
    GetOPLState().currentPage = VWDOPL::MakeOperationPage("OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_EQ(Summary().size(), 1u);

    // A controller that takes two drives per array: three are too many.
    VWDOPL::CancelOperation();
    // Closing the page first keeps the previous step from hiding the reason. All three drives sit
    // on the same controller here, and it is their number that is refused.
    EXPECT_FALSE(Lists(ListFor(narrow_), "OPERATION_WRITE_CREATE_ARRAY"));
    EXPECT_FALSE(VWDOPL::CheckCreateArraySelection(reason));
    EXPECT_EQ(reason, VWDOPL::kTooManyDrives);
    sections = Summary();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].rows.back().second, "STR_CANNOT_CREATE_ARRAY_EXCEED_MAX_NUM_DRIVES");
    // Two of the same three drives are accepted, which places the limit at exactly two and rules
    // out the drives themselves as the cause.
    EXPECT_TRUE(Lists(ListFor({narrow_[0], narrow_[1]}), "OPERATION_WRITE_CREATE_ARRAY"));
}

} // namespace
} // namespace WebUiTest
