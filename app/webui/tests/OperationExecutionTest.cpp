// Opening, routing and closing operation pages with a recording handler
// factory: what is built, what is run, with which pairs, and what stays the
// open page.
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLists.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/RecordingHandler.h"

namespace WebUiTest {
namespace {

using VWDOPL::TextPairs;
using VWDOPL_PRIVATE::GetOPLState;

class OperationExecution : public OPLFixture {
protected:
    // Opens a page of that name as a handler would have answered it.
    static void OpenPage(const std::string& name, const std::string& pageName = {})
    {
        GetOPLState().currentPage = VWDOPL::MakeOperationPage(name);
        GetOPLState().currentPage->PageName = pageName;
    }

    RecordingFactory handlers_;
};

TEST_F(OperationExecution, SubmittedPagesAreRouted)
{
    constexpr const char* kCreateLd = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
    constexpr const char* kErase = "OPERATION_WRITE_ERASE_DRIVES";
    struct Case {
        const char* page;
        TextPairs pairs;
        HandlerCall call;
    };
    const Case cases[] = {
        // A follow-up button opens its page; nothing runs.
        {kCreateLd,
         {{"Button", "OPERATION_WRITE_MANAGE_SPARE_DRIVE"}},
         {"details", "OPERATION_WRITE_MANAGE_SPARE_DRIVE", {}, ""}},
        // A confirmation runs the operation of pair 2 with both pairs.
        {kCreateLd,
         {{"Button", "ConfirmExecute"}, {"Operation", "OPERATION_WRITE_CREATE_ARRAY"}},
         {"execute",
          "OPERATION_WRITE_CREATE_ARRAY",
          {{"Button", "ConfirmExecute"}, {"Operation", "OPERATION_WRITE_CREATE_ARRAY"}},
          "back"}},
        // Any other button, or another first pair, runs the page's own.
        {kCreateLd, {{"Button", "Execute"}}, {"execute", kCreateLd, {{"Button", "Execute"}}, "back"}},
        {kCreateLd, {{"STR_RAID", "5"}}, {"execute", kCreateLd, {{"STR_RAID", "5"}}, "back"}},
        // Outside the create family a confirmation is an ordinary pair.
        {"OPERATION_WRITE_DELETE_ARRAY",
         {{"Button", "ConfirmExecute"}, {"Operation", "x"}},
         {"execute", "OPERATION_WRITE_DELETE_ARRAY", {{"Button", "ConfirmExecute"}, {"Operation", "x"}}, "back"}},
        // The erase page is built again unless its first group's type came.
        {kErase, {{"STR_SEL_ERASE_TYPE_GROUP1", "a"}}, {"details", kErase, {}, ""}},
        {kErase, {}, {"details", kErase, {}, ""}},
        {kErase,
         {{"STR_SEL_ERASE_TYPE_GROUP0", "a"}},
         {"execute", kErase, {{"STR_SEL_ERASE_TYPE_GROUP0", "a"}}, "back"}},
        // Mode switches run with pair 1's value replaced, its name kept.
        {"OPERATION_WRITE_ENABLE_HBA",
         {{"Mode", "anything"}, {"b", "c"}},
         {"execute", "OPERATION_WRITE_ENABLE_HBA", {{"Mode", "ATTR_VALUE_HBA_MODE_ENABLE"}, {"b", "c"}}, "back"}},
        {"OPERATION_WRITE_ENABLE_RAID",
         {},
         {"execute", "OPERATION_WRITE_ENABLE_RAID", {{"", "ATTR_VALUE_HBA_MODE_DISABLE"}}, "back"}},
    };
    for (const Case& c : cases) {
        handlers_.calls.clear();
        OpenPage(c.page, "back");
        GetOPLState().currentPage->Buttons = {
            VWDOPL::OperationButton("STR_CANCEL", 0, "ConfirmExecute", "OPERATION_WRITE_CREATE_ARRAY")};
        const VWDOPL::OperationPage answer = VWDOPL::ExecuteOperation(c.pairs);
        ASSERT_EQ(handlers_.calls.size(), 1u) << c.page;
        EXPECT_EQ(handlers_.calls[0], c.call) << c.page;
        // The answer is the open page, and the submitted page names the
        // operation, whatever ran.
        EXPECT_EQ(GetOPLState().currentPage.get(), answer.get());
        EXPECT_EQ(GetOPLState().currentOperationId, c.page);
    }
}

// A client names the operation of a confirmation itself: only one that a
// button of the open page offers may run.
TEST_F(OperationExecution, AConfirmationRunsOnlyTheOperationItsPageOffered)
{
    constexpr const char* kCreateLd = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
    for (const char* named :
         {"OPERATION_WRITE_CLEAR_CONFIGURATION", "OPERATION_WRITE_DELETE_ARRAY", "OPERATION_WRITE_CREATE_ARRAY"}) {
        SCOPED_TRACE(named);
        handlers_.calls.clear();
        OpenPage(kCreateLd, "back");
        const VWDOPL::OperationPage open = GetOPLState().currentPage;
        // The page offers a different one, and not as a confirmation.
        open->Buttons = {VWDOPL::OperationButton("STR_CANCEL", 0, "ConfirmExecute", "OPERATION_WRITE_DELETE_SPARE"),
                         VWDOPL::OperationButton(kCreateLd, 1, "Execute", "OPERATION_WRITE_CREATE_ARRAY")};
        const VWDOPL::OperationPage answer =
            VWDOPL::ExecuteOperation({{"Button", "ConfirmExecute"}, {"Operation", named}});
        EXPECT_TRUE(handlers_.calls.empty());
        EXPECT_EQ(answer->Status, "ExecutedWithError");
        EXPECT_EQ(GetOPLState().currentPage.get(), open.get());
    }
}

// A page with a critical confirmation note runs only once the question it
// brings back was answered yes.
TEST_F(OperationExecution, ACriticalPageRunsOnlyAfterItsQuestion)
{
    constexpr const char* kClear = "OPERATION_WRITE_CLEAR_CONFIGURATION";
    OpenPage(kClear, "back");
    const VWDOPL::OperationPage open = GetOPLState().currentPage;
    open->Notes = {VWDOPL::OperationMessage("NOTE", "STR_A"),
                   VWDOPL::OperationMessage("CONFIRMCRITICAL", "STR_WARNING_CLEAR_CONFIG_1"),
                   VWDOPL::OperationMessage("CONFIRMNOTE", "STR_WARNING_CLEAR_CONFIG_QUESTION")};
    for (const TextPairs& bare : {TextPairs{}, TextPairs{{"Button", "Execute"}}, TextPairs{{"Confirmed", "No"}}}) {
        const VWDOPL::OperationPage question = VWDOPL::ExecuteOperation(bare);
        EXPECT_TRUE(handlers_.calls.empty());
        EXPECT_EQ(question->Status, "ConfirmNeeded");
        ASSERT_EQ(question->ValidationNotes.size(), 2u);
        EXPECT_EQ(question->ValidationNotes[0].NoteType, "CONFIRMCRITICAL");
        EXPECT_EQ(question->ValidationNotes[1].NoteType, "CONFIRMNOTE");
        EXPECT_EQ(GetOPLState().currentPage.get(), open.get());
    }
    VWDOPL::ExecuteOperation({{"Button", "Execute"}, {"Confirmed", "Yes"}});
    ASSERT_EQ(handlers_.calls.size(), 1u);
    EXPECT_EQ(handlers_.calls[0],
              (HandlerCall{"execute", kClear, {{"Button", "Execute"}, {"Confirmed", "Yes"}}, "back"}));
}

TEST_F(OperationExecution, NothingRunsWithoutAnOpenPage)
{
    GetOPLState().currentOperationId = "OPERATION_WRITE_CREATE_ARRAY";
    GetOPLState().operationDevices = {"dev"};
    VWDOPL::CancelOperation();
    VWDOPL::CancelOperation();
    EXPECT_FALSE(GetOPLState().currentPage);
    EXPECT_EQ(GetOPLState().currentOperationId, "OPERATION_WRITE_CREATE_ARRAY");
    EXPECT_EQ(GetOPLState().operationDevices, Ids{"dev"});

    const VWDOPL::OperationPage answer = VWDOPL::ExecuteOperation({{"Button", "Execute"}});
    EXPECT_TRUE(handlers_.calls.empty());
    EXPECT_EQ(answer->Status, "ExecutedWithError");
    ASSERT_EQ(answer->Notes.size(), 1u);
    EXPECT_EQ(answer->Notes[0].NoteType, "ERROR");
    EXPECT_EQ(answer->Notes[0].NoteContent, Ids{"STR_ERROR_INVALID_PARAMS"});
    ASSERT_EQ(answer->Buttons.size(), 1u);
    EXPECT_EQ(answer->Buttons[0].Action, "Refresh");
    EXPECT_FALSE(GetOPLState().currentPage);

    // The same after a page was opened and cancelled.
    OpenPage("OPERATION_WRITE_CREATE_ARRAY");
    VWDOPL::CancelOperation();
    EXPECT_EQ(VWDOPL::ExecuteOperation({})->Status, "ExecutedWithError");
    EXPECT_TRUE(handlers_.calls.empty());
}

TEST_F(OperationExecution, PagesOpenForTheSelectionOrTheMasterDevice)
{
    Start();
    RecordWholeTree();
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_GE(controllers.size(), 2u);
    const Core::DeviceList volumes = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Manager().GetDevice(controllers[0]));
    ASSERT_GE(volumes.Size(), 2u);
    const std::string first = IdOf(*volumes.Begin());
    const std::string second = IdOf(*std::next(volumes.Begin()));

    // Nothing selected: the master device is selected for the operation.
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers[0]));
    VWDOPL::ClearDeviceSelection(false);
    EXPECT_TRUE(VWDOPL::SelectOperation("OPERATION_WRITE_CREATE_ARRAY"));
    EXPECT_EQ(GetOPLState().selection, Ids{controllers[0]});
    EXPECT_EQ(GetOPLState().operationDevices, Ids{controllers[0]});

    // One selected device: the combined page is its page.
    ASSERT_TRUE(VWDOPL::SelectDevice(first));
    VWDOPL::SelectOperation("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
    const VWDOPL::OperationPage combined = VWDOPL::ExecuteCombineOperation();
    const VWDOPL::OperationPage direct = VWDOPL::GetOperationDetails("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
    ASSERT_EQ(handlers_.calls.size(), 2u);
    EXPECT_EQ(handlers_.calls[0], handlers_.calls[1]);
    EXPECT_EQ(combined->Name, direct->Name);
    EXPECT_EQ(combined->Status, direct->Status);
    EXPECT_EQ(GetOPLState().currentOperationId, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
    EXPECT_EQ(GetOPLState().operationDevices, Ids{first});

    // Two logical drives and an operation without a combined page: its name
    // alone.
    handlers_.calls.clear();
    ASSERT_TRUE(VWDOPL::SelectDevices({first, second}));
    VWDOPL::SelectOperation("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
    const VWDOPL::OperationPage empty = VWDOPL::ExecuteCombineOperation();
    EXPECT_TRUE(handlers_.calls.empty());
    EXPECT_EQ(empty->Name, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
    EXPECT_TRUE(empty->Controls.empty() && empty->Buttons.empty() && empty->Notes.empty());
}

TEST_F(OperationExecution, FollowUpButtonsAfterACreate)
{
    Start();
    RecordWholeTree();
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_GE(controllers.size(), 2u);

    // Without operation devices: the note and the closing button.
    VWDOPL::OperationPage page = VWDOPL::MakeOperationPage("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    page->Buttons = {VWDOPL::OperationButton("STR_OK", 0, "Execute")};
    VWDOPL::AddCreateFollowUpButtons(page, "STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL");
    ASSERT_EQ(page->Notes.size(), 1u);
    EXPECT_EQ(page->Notes[0].NoteType, "NOTE");
    EXPECT_EQ(page->Notes[0].NoteContent, Ids{"STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL"});
    ASSERT_EQ(page->Buttons.size(), 1u);
    EXPECT_EQ(page->Buttons[0].Label, "STR_DISMISS");
    EXPECT_EQ(page->Buttons[0].GetDefaultButtonText(), "YES");

    // A controller with logical drives: its follow-ups in list order, then
    // the default closing button.
    GetOPLState().operationDevices = {controllers[0]};
    VWDOPL::AddCreateFollowUpButtons(page, "STR_SPARE_MANAGEMENT_SUCCESSFUL");
    EXPECT_EQ(page->ReturnDevice, controllers[0]);
    VWDOPL::Operations listed;
    VWDOPL::AppendDeviceOperations(controllers[0], listed);
    Ids expected;
    for (const VWDOPL::Operation& entry : listed) {
        if (entry.Name == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE" ||
            entry.Name == "OPERATION_WRITE_MANAGE_SPARE_DRIVE" ||
            entry.Name == "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE")
            expected.push_back(entry.Name);
    }
    expected.push_back("STR_DISMISS");
    Ids labels;
    for (const VWDOPL::OperationButton& button : page->Buttons)
        labels.push_back(button.Label);
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(page->Buttons.back().Action, "Dismiss");
    EXPECT_EQ(page->Buttons.front().GetDefaultButtonText(), expected.size() > 1 ? "NO" : "YES");
}

} // namespace
} // namespace WebUiTest
