// Handlers that change one step of the generic one, on the default machine
// with scripted device operations: the create pages' controls, buttons and
// result pages, what the accelerator and delete pages run, the agreement
// page, and the spare and join results.
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/HandlerPageFixture.h"
#include "app/webui/tests/ScriptedOperation.h"

#include <algorithm>

namespace WebUiTest {
namespace {

using VWDOPL::TextPairs;
using VWDOPL_PRIVATE::GetOPLState;
using Lines = HandlerPageFixture::Lines;
using Recorded = std::vector<RecordedArgument>;

class AdjustedHandlers : public HandlerPageFixture {
protected:
    VWDOPL::OperationPage Run(const std::string& id, const std::string& device, TextPairs pairs)
    {
        Open(id, device);
        return VWDOPL::ExecuteOperation(Confirmed(std::move(pairs)));
    }

    // The page ReportResult of the id leaves for a success on the targets.
    static VWDOPL::OperationPage Report(const std::string& id, const Lines& targets, const Core::OperationReturn& result)
    {
        GetOPLState().operationDevices = targets;
        const VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(id);
        page->Status = "Executed";
        VWDOPL::CreateOperationHandler(id)->ReportResult(result, page);
        return page;
    }

    Core::DevicePtr LogicalDriveOf(const Core::DevicePtr& array)
    {
        return *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array).begin();
    }
};

TEST_F(AdjustedHandlers, CreateLogicalDriveControlsAreFixedAndNestedAndCancelClosesWhenDrivesExist)
{
    ScopedOperation<Schema::Array> create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
                                          "ATTR_NAME_VOLUMES_TO_CREATE numeric single\n"
                                          "  1 default\n"
                                          "ATTR_NAME_RAID string single\n"
                                          "  ATTR_VALUE_RAID_0\n"
                                          "  ATTR_VALUE_RAID_1 default current\n"
                                          "    ATTR_NAME_SECTORS numeric single\n"
                                          "      32 default\n"
                                          "  ATTR_VALUE_RAID_5\n"
                                          "ATTR_NAME_SOMETHING string single ATTR_NAME_MINIMUM_VALUE=1 "
                                          "ATTR_NAME_MAXIMUM_VALUE=9\n"
                                          "  A");
    const VWDOPL::OperationPage page = Open("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", IdOf(array_));
    ASSERT_EQ(page->Controls.size(), 2u);
    const VWDOPL::OperationControl& raid = page->Controls[0];
    EXPECT_EQ(raid.OperationAttributes, (TextPairs{{"CONTROL_TYPE", "Radio"},
                                                   {"DATA_TYPE", "String"},
                                                   {"CARDINALITY", "Single"},
                                                   {"DEFAULT_VALUE", "ATTR_VALUE_RAID_1"},
                                                   {"DEFAULT_VALUE_INDEX", "1"},
                                                   {"CURRENT_VALUE", "ATTR_VALUE_RAID_1"},
                                                   {"CURRENT_VALUE_INDEX", "1"}}));
    const VWDOPL::OperationControls nested = raid.GetChildren("ATTR_VALUE_RAID_1");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].GetValue("CONTROL_TYPE"), "Radio");
    EXPECT_EQ(nested[0].GetValue("DATA_TYPE"), "Integer");
    // A parameter the table does not know gets its limits and values only.
    const VWDOPL::OperationControl& other = page->Controls[1];
    EXPECT_EQ(other.Name, "ATTR_NAME_SOMETHING");
    EXPECT_EQ(other.OperationAttributes, (TextPairs{{"MAXIMUM_VALUE", "9"}, {"MINIMUM_VALUE", "1"}}));
    EXPECT_EQ(other.Values, Lines{"A"});
    // The array holds logical drives: cancelling only closes the page.
    ASSERT_EQ(page->Buttons.size(), 2u);
    EXPECT_EQ(page->Buttons[0].Operation, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    EXPECT_EQ(page->Buttons[1].Action, "Dismiss");
    EXPECT_TRUE(page->Buttons[1].ButtonNotes.empty());
}

TEST_F(AdjustedHandlers, CreatedArraysContinueOnlyWhenTheResultNamesOne)
{
    ScopedOperation<Schema::Array> create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    // Array numbers count every array of the controller; none at or past
    // the count, and none below 0, leave the page as it was.
    for (const char* number : {"3", "-1"}) {
        const VWDOPL::OperationPage page =
            Report("OPERATION_WRITE_CREATE_ARRAY", {controllers_[0]}, Success("ATTR_NAME_ARRAY_NUMBER", number));
        EXPECT_EQ(page->Status, "Executed") << number;
        EXPECT_EQ(page->Name, "OPERATION_WRITE_CREATE_ARRAY") << number;
    }
    const VWDOPL::OperationPage next =
        Report("OPERATION_WRITE_CREATE_ARRAY", {controllers_[0]}, Success("ATTR_NAME_ARRAY_NUMBER", "1"));
    EXPECT_EQ(next->Name, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    EXPECT_EQ(GetOPLState().operationDevices, Lines{IdOf(arrays_[1])});

    // Arrays with their first RAID 0 drives report how many were made.
    const VWDOPL::OperationPage raid0 = Report("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", {controllers_[0]},
                                               Success("ATTR_NAME_ARRAYS_CREATED_COUNT", "2"));
    EXPECT_EQ(NoteLines(raid0), Lines{"NOTE STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|2"});
}

TEST_F(AdjustedHandlers, CachingLogicalDriveResultsByWhereTheyWereChosen)
{
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    const Core::DevicePtr caching = LogicalDriveOf(arrays_[2]);
    const std::string number = caching->GetValueFor("ATTR_NAME_DRIVE_NUMBER");
    const Core::OperationReturn made = Success("ATTR_NAME_DRIVE_NUMBER", number);

    // Chosen on an array: the array's next steps, returning to the new drive.
    VWDOPL::OperationPage page = Report("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", {IdOf(array_)}, made);
    EXPECT_EQ(page->Status, "ExecutedWithMessage");
    EXPECT_EQ(NoteLines(page), Lines{"NOTE STR_SPARE_CREATE_CACHE_LUN_SUCCESSFUL"});
    EXPECT_EQ(page->ReturnDevice, IdOf(caching));
    EXPECT_EQ(GetOPLState().operationDevices, Lines{IdOf(arrays_[2])});

    // Chosen on a logical drive: a plain success.
    page = Report("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", {IdOf(LogicalDriveOf(array_))}, made);
    EXPECT_EQ(NoteLines(page), Lines{"NOTE STR_EXECUTE_SUCCESS"});
    ASSERT_EQ(page->Buttons.size(), 1u);
    EXPECT_EQ(page->ReturnDevice, IdOf(caching));

    // No such drive: back to the controller, nothing more said.
    page = Report("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", {IdOf(array_)},
                  Success("ATTR_NAME_DRIVE_NUMBER", "99"));
    EXPECT_EQ(page->Status, "ExecutedWithMessage");
    EXPECT_TRUE(page->Notes.empty());
    EXPECT_EQ(page->ReturnDevice, controllers_[0]);
}

TEST_F(AdjustedHandlers, TheAcceleratorIsHandedTheArraysLeftOut)
{
    Lines ids;
    for (const Core::DevicePtr& array : arrays_)
        ids.push_back(IdOf(array));
    // Offered out of order, passed in ascending order.
    std::string capability = "ATTR_NAME_UNIQUE_ID device multiple\n";
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        capability += "  " + *it + "\n";
    ScopedOperation<Schema::ArrayController> offered("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", capability);
    offered->result = Success();
    std::sort(ids.begin(), ids.end());

    Run("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", controllers_[0], {{"ATTR_NAME_UNIQUE_ID", ids[1]}});
    ASSERT_EQ(offered->runs.size(), 1u);
    EXPECT_EQ(offered->runs[0], (Recorded{{8, "ATTR_NAME_UNIQUE_ID", ids[1]},
                                          {2, "ATTR_NAME_UNIQUE_ID", ids[0]},
                                          {2, "ATTR_NAME_UNIQUE_ID", ids[2]}}));
    Run("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", controllers_[0], {});
    ASSERT_EQ(offered->runs.size(), 2u);
    EXPECT_EQ(offered->runs[1], (Recorded{{2, "ATTR_NAME_UNIQUE_ID", ids[0]},
                                          {2, "ATTR_NAME_UNIQUE_ID", ids[1]},
                                          {2, "ATTR_NAME_UNIQUE_ID", ids[2]}}));
}

TEST_F(AdjustedHandlers, DeletingAnArraysLastLogicalDriveDeletesTheArray)
{
    ScopedOperation<Schema::LogicalDrive> deleteDrive("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "");
    ScopedOperation<Schema::Array> deleteArray("OPERATION_WRITE_DELETE_ARRAY", "");
    deleteDrive->result = Success();
    deleteArray->result = Success();
    // One of two logical drives goes alone.
    const std::string one = IdOf(LogicalDriveOf(arrays_[1]));
    Run("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", one, {});
    EXPECT_EQ(deleteDrive->devices, Lines{one});
    EXPECT_TRUE(deleteArray->runs.empty());
    // The caching array's only one takes its array along; the page still
    // reports the deleted logical drive.
    const VWDOPL::OperationPage page =
        Run("OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", IdOf(LogicalDriveOf(arrays_[2])), {});
    EXPECT_EQ(deleteArray->devices, Lines{IdOf(arrays_[2])});
    EXPECT_EQ(deleteDrive->devices.size(), 1u);
    EXPECT_EQ(page->Status, "ExecutedDelete");
    EXPECT_EQ(NoteLines(page), Lines{"NOTE STR_DELETE_CACHING_LOGICAL_DRIVE_SUCCESS"});
}

TEST_F(AdjustedHandlers, AgreementSpareAndJoinPages)
{
    // The agreement: its text only, closed by a button that is not the
    // default.
    const VWDOPL::OperationPage agreement = Open("OPERATION_READ_SHOW_EULA", controllers_[0]);
    EXPECT_TRUE(agreement->Controls.empty());
    ASSERT_EQ(agreement->Buttons.size(), 1u);
    EXPECT_EQ(agreement->Buttons[0].Label, "STR_CLOSE");
    EXPECT_EQ(agreement->Buttons[0].Action, "Dismiss");
    EXPECT_EQ(agreement->Buttons[0].GetDefaultButtonText(), "NO");

    // Spares saved: the array's next steps.
    ScopedOperation<Schema::Array> create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    array_->RebuildOperationLists();
    VWDOPL::OperationPage page = Report("OPERATION_WRITE_MANAGE_SPARE_DRIVE", {IdOf(array_)}, Success());
    EXPECT_EQ(page->Status, "ExecutedWithMessage");
    EXPECT_EQ(NoteLines(page), Lines{"NOTE STR_SPARE_MANAGEMENT_SUCCESSFUL"});
    EXPECT_EQ(page->ReturnDevice, IdOf(array_));
    EXPECT_TRUE(std::any_of(page->Buttons.begin(), page->Buttons.end(), [](const VWDOPL::OperationButton& button) {
        return button.Operation == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
    }));

    // A join returns to the joined array alone.
    ScopedOperation<Schema::Array> join("OPERATION_WRITE_JOIN_ARRAY", "");
    join->result = Success();
    Open("OPERATION_WRITE_JOIN_ARRAY", IdOf(array_));
    GetOPLState().operationDevices.push_back(IdOf(arrays_[1]));
    page = VWDOPL::ExecuteOperation({{"Confirmed", "Yes"}});
    EXPECT_EQ(join->devices, Lines{IdOf(array_)});
    EXPECT_EQ(page->ReturnDevice, IdOf(array_));
    EXPECT_EQ(GetOPLState().operationDevices, Lines{IdOf(array_)});
}

} // namespace
} // namespace WebUiTest
