// What the page says a delete of arrays did, on the default machine's first
// controller (Array A with a cached logical drive, Array B, Caching Array C),
// checked against what the controller lists afterwards. Deleting a data
// array when the controller's one other array is its cache array deletes
// the cache array first, in the same request: the page names every array
// that went, those chosen and those that went with them, and calls not
// deleted only an array still there, by a new name only when it has one.
#include "app/webui/tests/HandlerPageFixture.h"
#include "app/webui/tests/NamedNotes.h"

#include "common/TextConversion.h"

#include <optional>
#include <set>

namespace WebUiTest {
namespace {

using Lines = HandlerPageFixture::Lines;
using Units = std::set<std::uint16_t>;

constexpr std::uint8_t kWriteLogicalDriveConfiguration = 0x51;
constexpr const char* kUnknownError = "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR";
constexpr const char* kArrayA = "STR_ARRAY_NAME_WITH_SPARE|A|3";
constexpr const char* kArrayB = "STR_ARRAY_NAME|B|2";
constexpr const char* kCachingArrayB = "STR_CACHE_ARRAY_NAME|B|1";
constexpr const char* kCachingArrayC = "STR_CACHE_ARRAY_NAME|C|1";
// Array B's logical drives.
const Units kArrayBUnits = {3, 4};

// A delete from the page: its operation ("Delete the selected arrays", an
// array's own delete, a logical drive's); the logical drives the console
// deletes first; the arrays chosen, or the page's one array, by place among
// those then listed (a logical drive's page is opened on the array's drive
// at driveAt, its first unless a case says otherwise);
// the logical drives the console deletes while the question is open; a
// logical drive whose delete the controller refuses; then the page's status
// and note lines, and the volumes the controller lists afterwards.
struct DeleteCase {
    const char* what;
    const char* operation;
    Units deletedFirst;
    std::vector<std::size_t> chosen;
    Units deletedBeforeYes;
    std::optional<std::uint16_t> refusedUnit;
    const char* status;
    Lines notes;
    Lines volumesLeft;
    std::size_t driveAt = 0;
};

void PrintTo(const DeleteCase& c, std::ostream* out)
{
    *out << c.what;
}

constexpr const char* kDeleteTogether = "STR_DELETE_SELECTED_ARRAYS";

class DeletedArraysNamed : public HandlerPageFixture, public testing::WithParamInterface<DeleteCase> {
protected:
    // Logical drives deleted behind the page's back, as the console does.
    void DeleteAtTheConsole(const Units& units)
    {
        if (units.empty())
            return;
        sim_->machine().Change([&](Sim::MachineDescription& machine) {
            std::vector<Sim::LogicalDrive>& drives = machine.adapters[0].controller->logicalDrives;
            std::erase_if(drives, [&](const Sim::LogicalDrive& drive) { return units.count(drive.number) != 0; });
        });
        Manager().ExpireHoldOffs();
    }

    // The controller's arrays, read again.
    Core::DeviceList ArraysListed()
    {
        Manager().RefreshDevice(Manager().GetDevice(controllers_[0]));
        return Find("ATTR_VALUE_TYPE_ARRAY", Manager().GetDevice(controllers_[0]));
    }

    // Opens the case's page on its devices and answers Yes.
    VWDOPL::OperationPage Delete(const DeleteCase& c)
    {
        DeleteAtTheConsole(c.deletedFirst);
        std::vector<Core::DevicePtr> arrays;
        for (const Core::DevicePtr& array : ArraysListed())
            arrays.push_back(array);
        Ids ids;
        for (std::size_t place : c.chosen)
            ids.push_back(IdOf(arrays.at(place)));
        if (c.operation == std::string(kDeleteTogether)) {
            EXPECT_TRUE(VWDOPL::SelectDevice(ids.front()));
            EXPECT_TRUE(VWDOPL::SelectDevices(ids));
            VWDOPL::SelectOperation(kDeleteTogether);
            EXPECT_EQ(VWDOPL::ExecuteCombineOperation()->DisplayType, "POPUP");
        } else {
            const Core::DevicePtr array = Manager().GetDevice(ids.at(0));
            const bool onLogicalDrive = c.operation == std::string("OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
            Open(c.operation,
                 onLogicalDrive ? IdOf(*std::next(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array).begin(), c.driveAt))
                                : ids.at(0));
        }
        DeleteAtTheConsole(c.deletedBeforeYes);
        if (c.refusedUnit) {
            Sim::FaultTarget target = Sim::FaultTarget::Bmic(kWriteLogicalDriveConfiguration);
            target.unit = *c.refusedUnit;
            sim_->machine().Faults().Arm(target, Sim::Fault::CommandStatus(4));
        }
        return VWDOPL::ExecuteOperation(Confirmed({}));
    }

    // The labels of the logical drives the controller lists, read again.
    Lines VolumesLeft()
    {
        Manager().ExpireHoldOffs();
        Lines labels;
        for (const Core::DevicePtr& array : ArraysListed())
            for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array))
                labels.push_back(Common::TrimRight(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME")));
        return labels;
    }
};

TEST_P(DeletedArraysNamed, ThePageNamesEveryArrayThatWent)
{
    const DeleteCase& c = GetParam();
    const VWDOPL::OperationPage result = Delete(c);
    EXPECT_EQ(result->Status, c.status);
    EXPECT_EQ(NoteLines(result), c.notes);
    EXPECT_EQ(VolumesLeft(), c.volumesLeft);
}

const Lines kNothingLeft;

const Lines kNotDeletedArrayA =
    Note("ERROR", {std::string("STR_SELECTED_ARRAY_NOT_DELETED|[") + kArrayA + "]", kUnknownError});
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletedArraysNamed,
    testing::Values(
        // Array B deleted at the console first: deleting Array A takes
        // Caching Array B along, before its own turn.
        DeleteCase{"CacheArrayChosenAfterItsDataArray", kDeleteTogether, kArrayBUnits, {0, 1}, {}, {},
                   "ExecutedDelete",
                   Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayA, kCachingArrayB}),
                   kNothingLeft},
        DeleteCase{"CacheArrayChosenBeforeItsDataArray", kDeleteTogether, kArrayBUnits, {1, 0}, {}, {},
                   "ExecutedDelete",
                   Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kCachingArrayB, kArrayA}), kNothingLeft},
        // Once Array A is gone, deleting Array B takes the caching array,
        // which was not chosen.
        DeleteCase{"TwoDataArraysBesideTheCacheArray", kDeleteTogether, {}, {0, 1}, {}, {}, "ExecutedDelete",
                   Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayA, kArrayB}),
                           Named("NOTE", "STR_UNCHOSEN_ARRAYS_ALSO_DELETED", {kCachingArrayC})}),
                   kNothingLeft},
        // Array B deleted at the console while the question is open: it is
        // said to have gone before Yes, not refused, and has no new name.
        DeleteCase{"ChosenArrayDeletedAtTheConsoleBeforeYes", kDeleteTogether, {}, {0, 1}, kArrayBUnits, {},
                   "ExecutedDelete",
                   Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayA}),
                           Named("NOTE", "STR_UNCHOSEN_ARRAYS_ALSO_DELETED", {kCachingArrayC}),
                           Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayB})}),
                   kNothingLeft},
        // The controller refuses Array A's first logical drive once the
        // cache array and the others went: the chosen cache array, never
        // tried, is deleted, Array A is not.
        DeleteCase{"DataArrayRefusedAfterItsCacheArrayWent", kDeleteTogether, kArrayBUnits, {0, 1}, {}, 0,
                   "ExecutedWithError",
                   Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kCachingArrayB}), kNotDeletedArrayA}),
                   {"System"}},
        // Array B goes alone; Array A's delete takes the caching array
        // (named as the page showed it), then is refused.
        DeleteCase{"RefusedAfterAnArrayNotChosenWent", kDeleteTogether, {}, {1, 0}, {}, 0, "ExecutedWithError",
                   Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayB}),
                           Named("NOTE", "STR_UNCHOSEN_ARRAYS_ALSO_DELETED", {kCachingArrayC}), kNotDeletedArrayA}),
                   {"System"}},
        // One array deleted beside two others: no other goes, and the page
        // stays as it was.
        DeleteCase{"AloneBesideTwoOthers", kDeleteArray, {}, {1}, {}, {}, "ExecutedDelete",
                   Note("NOTE", {"STR_DELETE_ARRAY_SUCCESS"}), {"System", "Database", "Scratch", "Cache"}},
        DeleteCase{"AloneBesideItsCacheArray", kDeleteArray, kArrayBUnits, {0}, {}, {}, "ExecutedDelete",
                   Joined({Note("NOTE", {"STR_DELETE_ARRAY_SUCCESS"}),
                           Named("NOTE", "STR_ARRAYS_ALSO_DELETED", {kCachingArrayB})}),
                   kNothingLeft},
        // An array's last logical drive takes its array along, and so the
        // cache array.
        DeleteCase{"LastLogicalDriveBesideTheCacheArray", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", {0, 2, 3, 4}, {0}, {},
                   {}, "ExecutedDelete",
                   Joined({Note("NOTE", {"STR_DELETE_LOGICAL_DRIVE_SUCCESS"}),
                           Named("NOTE", "STR_ARRAYS_ALSO_DELETED", {kCachingArrayB})}),
                   kNothingLeft},
        // The cached logical drive is not its array's last: its delete ends
        // the caching pair and takes the caching array along.
        DeleteCase{"CachedLogicalDriveNotItsArraysLast", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE", {2}, {0}, {}, {},
                   "ExecutedDelete",
                   Joined({Note("NOTE", {"STR_DELETE_LOGICAL_DRIVE_SUCCESS"}),
                           Named("NOTE", "STR_ARRAYS_ALSO_DELETED", {kCachingArrayC})}),
                   {"System", "Logs", "Staging"}, 1},
        // The cache array went before the controller refused the array.
        DeleteCase{"AloneRefusedAfterItsCacheArrayWent", kDeleteArray, kArrayBUnits, {0}, {}, 0,
                   "ExecutedWithError",
                   Joined({Note("ERROR", {kUnknownError}),
                           Named("ERROR", "STR_ARRAYS_ALSO_DELETED", {kCachingArrayB})}),
                   {"System"}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace WebUiTest
