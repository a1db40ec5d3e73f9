// The handler frame on the default machine: which handler and device an id
// gets, the pages GetDetails answers for offered, unavailable and missing
// operations, and what Execute does with a submission it cannot run.
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/tests/DefaultMachineFixture.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "app/webui/WebUiJson.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"

#include <nlohmann/json.hpp>

#include <typeindex>
#include <typeinfo>

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::GetOPLState;

// Gives the dynamic type of the handler the factory creates for an id, so the table test can
// compare classes exactly: a subclass of the expected handler would count as a mismatch.
std::type_index HandlerType(const std::string& id)
{
    const VWDOPL::OperationHandlerPtr handler = VWDOPL::CreateOperationHandler(id);
    // typeid of a reference to a polymorphic object yields the class actually created; applied to
    // the smart pointer it would yield the pointer's own type. The local handler keeps the object
    // alive while its type is read.
    const VWDOPL::OPLOperationHandler& object = *handler;
    return std::type_index(typeid(object));
}

TEST(OperationHandlerTables, TheFactoryComparesWholeIdsExactly)
{
    // HandlerRows reports its row count through the reference. Pinning it at 16 ties the table to
    // the sixteen specialised ids listed below, so a row added there without a case here makes the
    // test fail.
    std::size_t count = 0;
    VWDOPL::HandlerRows(count);
    EXPECT_EQ(count, 16u);
    struct Case {
        const char* id;
        std::type_index type;
    };
    // The base handler class stands for "no row matched". It is compared as an exact type, so a
    // near miss that reached a specialised handler could not pass as generic.
    const std::type_index generic = typeid(VWDOPL::OPLOperationHandler);
    // Two classes serve two ids each, array creation and blinking. The near misses each rule out
    // one loose comparison: a missing last letter, lower case, a trailing space, an extra last
    // letter, and the empty id, which must still yield a handler.
    const Case cases[] = {
        {"OPERATION_WRITE_CREATE_ARRAY", typeid(VWDOPL::OPLCreateArrayOperationHandler)},
        {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", typeid(VWDOPL::OPLCreateArrayOperationHandler)},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", typeid(VWDOPL::OPLCreateLogicalDriveHandler)},
        {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", typeid(VWDOPL::OPLCreateCacheLunHandler)},
        {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", typeid(VWDOPL::OPLSpareManageOperationHandler)},
        {"OPERATION_WRITE_CREATE_CACHING_ARRAY", typeid(VWDOPL::OPLCreateCacheArrayHandler)},
        {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", typeid(VWDOPL::OPLManageArrayAcceleratorHandler)},
        {"OPERATION_WRITE_DEVICE_BLINK", typeid(VWDOPL::OPLBlinkDeviceHandler)},
        {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", typeid(VWDOPL::OPLBlinkDeviceHandler)},
        {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", typeid(VWDOPL::OPLDeleteLogicalDriveHandler)},
        {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", typeid(VWDOPL::OPLDeleteCachingLunHandler)},
        {"OPERATION_READ_SHOW_EULA", typeid(VWDOPL::OPLShowEULAHandler)},
        {"OPERATION_WRITE_JOIN_ARRAY", typeid(VWDOPL::OPLJoinArrayOperationHandler)},
        {"OPERATION_WRITE_ERASE_DRIVES", typeid(VWDOPL::OPLEraseDrivesHandler)},
        {"OPERATION_WRITE_SET_ALL_PORTS_MODE", typeid(VWDOPL::OPLSetAllPortsModeHandler)},
        {"STR_DELETE_SELECTED_ARRAYS", typeid(VWDOPL::OPLDeleteSelectedArraysHandler)},
        // Near misses get the generic handler.
        {"OPERATION_WRITE_ERASE_DRIVE", generic},
        {"operation_write_create_array", generic},
        {"OPERATION_WRITE_CREATE_ARRAY ", generic},
        {"OPERATION_WRITE_JOIN_ARRAYS", generic},
        {"", generic},
    };
    // The quotes in the failure message make the trailing-space id and the empty id visible.
    for (const Case& c : cases)
        EXPECT_EQ(HandlerType(c.id), c.type) << "'" << c.id << "'";
}

// A page id and the operation run on the device may have different names. The free function and
// the created handler must give the same translation, otherwise a page could be looked up under
// one operation and run under another.
TEST(OperationHandlerTables, PageIdsNameTheirDeviceOperation)
{
    struct Case {
        const char* id;
        const char* deviceOperation;
    };
    // Several page ids may lead to one device operation, as the single-drive and several-drive
    // erase ids do. An id without a translation stands for itself: the plural caching-arrays id in
    // the last row comes back unchanged, although its singular form is translated.
    const Case cases[] = {
        {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE"},
        {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "OPERATION_WRITE_DELETE_ARRAY"},
        {"OPERATION_WRITE_ENABLE_QS_SSD_ORRIN_PATH", "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"},
        {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
        {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP",
         "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP"},
        {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "OPERATION_WRITE_SET_HBA_MODE"},
        {"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_ERASE_DRIVE"},
        {"OPERATION_WRITE_ERASE_DRIVE", "OPERATION_WRITE_ERASE_DRIVE"},
        {"STR_DELETE_SELECTED_ARRAYS", "OPERATION_WRITE_DELETE_ARRAY"},
        {"OPERATION_WRITE_DELETE_CACHING_ARRAYS", "OPERATION_WRITE_DELETE_CACHING_ARRAYS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VWDOPL::DeviceOperationNameOf(c.id), c.deviceOperation) << c.id;
        EXPECT_EQ(VWDOPL::CreateOperationHandler(c.id)->GetDeviceOperationName(), c.deviceOperation) << c.id;
    }
}

TEST(OperationPageJson, DeviceTextsCannotBreakThePage)
{
    VWDOPL::OperationPage page = VWDOPL::MakeOperationPage("OPERATION_WRITE_X");
    // The quote, backslash, newline and control byte must all be escaped inside a JSON string. The
    // same text is put into notes, a control name, an attribute, a value and a key, so that each
    // writing path is tried.
    const std::string hostile = "say \"hi\" \\ then\nline </script>\x01";
    page->Notes = {VWDOPL::OperationMessage("NOTE", hostile)};
    VWDOPL::OperationControl control;
    control.SetName(hostile);
    // PushValue and AddValue treat a repeated name differently. Pushing K twice keeps two entries,
    // K with 1 and K with 2, while adding A twice joins the values into one entry, "1|2".
    control.PushValue("K", "1");
    control.PushValue("K", "2");
    control.AddValue("A", "1");
    control.AddValue("A", "2");
    control.AddOperationAttribute(hostile);
    // The hostile text serves here as the key under which a nested control is filed, so keys need
    // the same escaping as values.
    control.AddValueChildren(hostile, {VWDOPL::OperationControl()});
    page->Controls = {control};
    page->SetReturnAttributes({{hostile, hostile}});
    page->SetValidationNotes({VWDOPL::OperationMessage("ERROR", hostile)});

    const std::string text = VWDOPL::WriteOperationDetailsJson(page).ToString();
    // The attributes are compared as raw text because the duplicate K cannot be seen after
    // parsing: a parsed nlohmann object holds one value per key.
    EXPECT_NE(text.find("\"OperationAttributes\" : {\"K\" : \"1\",\"K\" : \"2\",\"A\" : \"1|2\"}"),
              std::string::npos)
        << text;
    // Parsing throws on malformed text, which fails the test by itself. The comparisons after it
    // show that the hostile text also comes back byte for byte.
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["Notes"][0]["NoteContent"][0], hostile);
    EXPECT_EQ(json["ValidationNotes"][0]["NoteContent"][0], hostile);
    EXPECT_EQ(json["Controls"][0]["Name"], hostile);
    EXPECT_EQ(json["Controls"][0]["Values"][0], hostile);
    // Looks the child up by the unescaped key, which works only if the key survived writing and
    // parsing unchanged.
    EXPECT_EQ(json["Controls"][0]["ValuesAndChildren"][hostile][0]["ControlID"], "1");
    EXPECT_EQ(json["ReturnAttributes"][hostile], hostile);
}

class OperationHandler : public DefaultMachineFixture {
protected:
    // The page the layer answers for the id on the device, as the browser
    // asks for it.
    VWDOPL::OperationPage Details(const std::string& id, const std::string& device)
    {
        // The device is selected before the operation, and the page is requested last. The check
        // is an EXPECT because a fatal assertion may only stand in a function returning void, and
        // this one returns a page.
        EXPECT_TRUE(VWDOPL::SelectDevice(device));
        VWDOPL::SelectOperation(id);
        return VWDOPL::GetOperationDetails(id);
    }

    // Condenses a page's notes to one comparable line. One note with one text becomes type, space,
    // text, for example "ERROR STR_ERROR_INVALID_PARAMS"; any other shape gives only the number of
    // notes, so a surplus note cannot go unnoticed.
    static std::string Line(const VWDOPL::OperationPage& page)
    {
        return page->Notes.size() == 1 && page->Notes[0].NoteContent.size() == 1
                   ? page->Notes[0].NoteType + " " + page->Notes[0].NoteContent[0]
                   : "(" + std::to_string(page->Notes.size()) + " notes)";
    }

    // Writes the buttons in page order as label/action, with a star on a default button and a
    // space after each. A login page gives "STR_OK_BUTTON/Execute* STR_CANCEL/Dismiss ", so the
    // expected strings need their trailing space.
    static std::string Buttons(const VWDOPL::OperationPage& page)
    {
        std::string text;
        for (const VWDOPL::OperationButton& button : page->Buttons)
            text += button.Label + "/" + button.Action + (button.DefaultButton ? "*" : "") + " ";
        return text;
    }
};

TEST_F(OperationHandler, CachingIdsWorkOnTheControllersFirstCachingArray)
{
    // The target is written straight into the layer's state, without a selection, so only the
    // handler's own choice of device is tested.
    GetOPLState().operationDevices = {controllers_[0]};
    for (const char* id : {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_CACHING_ARRAY"}) {
        const Core::DevicePtr device = VWDOPL::CreateOperationHandler(id)->GetDevice();
        ASSERT_TRUE(device) << id;
        EXPECT_EQ(device->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_CACHE") << id;
        // The parent check matters as well as the array type: a caching array of another
        // controller would satisfy the type check alone.
        EXPECT_EQ(device->GetParent(), Manager().GetDevice(controllers_[0])) << id;
    }
    // Other ids, and the caching ids on any other device, keep the target.
    EXPECT_EQ(VWDOPL::CreateOperationHandler("OPERATION_WRITE_DELETE_ARRAY")->GetDevice(),
              Manager().GetDevice(controllers_[0]));
    // Relies on the first controller of the default machine having at least one array.
    const Core::DevicePtr array = *Find("ATTR_VALUE_TYPE_ARRAY", Manager().GetDevice(controllers_[0])).Begin();
    GetOPLState().operationDevices = {IdOf(array)};
    // With an array as target the id makes no substitution: the handler returns that very device.
    EXPECT_EQ(VWDOPL::CreateOperationHandler("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE")->GetDevice(), array);
}

TEST_F(OperationHandler, WithoutADeviceTheDeviceIsNoLongerValid)
{
    // Offering the operation on controllers for the length of the test leaves the missing device
    // as the only cause of the error page.
    ScopedOperation<Schema::ArrayController> offered("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", "");
    // No target, an unknown one, and a controller without a caching array.
    for (const Ids& targets : {Ids{}, Ids{"no such device"}, Ids{controllers_[1]}}) {
        // Each round replaces the whole target list before the handler is created, so no target is
        // carried over from the round before.
        GetOPLState().operationDevices = targets;
        const VWDOPL::OperationHandlerPtr handler =
            VWDOPL::CreateOperationHandler("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
        EXPECT_FALSE(handler->GetDevice());
        // Asking for the page and running a phase must refuse in the same way, so that a device
        // that vanishes between the two steps gives the browser the same answer.
        for (const VWDOPL::OperationPage& page : {handler->GetDetails(), handler->Perform(0)}) {
            EXPECT_EQ(page->Status, "ExecutedWithError");
            EXPECT_EQ(Line(page), "ERROR STR_ERROR_DEVICE_NO_LONGER_VALID");
            EXPECT_EQ(Buttons(page), "STR_DISMISS/Dismiss* ");
        }
    }
}

TEST_F(OperationHandler, UnofferedOperationsAnswerWhy)
{
    const std::string controller = controllers_[0];
    // The third argument is the reason the device gives for not offering the operation. The page
    // is expected to show that text unchanged.
    ScopedOperation<Schema::ArrayController> busy("OPERATION_WRITE_SCRIPTED_BUSY", "", "ATTR_VALUE_UNAVAILABLE_REASON_BUSY");
    // Logout is the exception among these cases: for the not-logged-in reason it answers a message
    // of its own, and its button refreshes where the others dismiss.
    ScopedOperation<Schema::ArrayController> logout("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "",
                                                    "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    ScopedOperation<Schema::ArrayController> notLoggedIn("OPERATION_WRITE_SCRIPTED_NOT_LOGGED_IN", "",
                                                         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    // Attached to arrays and not to controllers, so the time-out reason arrives from a device
    // below the controller, where the page must stay a plain error.
    ScopedOperation<Schema::Array> timedOut("OPERATION_WRITE_SCRIPTED_ARRAY_TIMEOUT", "",
                                            "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    const std::string array = IdOf(*Find("ATTR_VALUE_TYPE_ARRAY", Manager().GetDevice(controller)).Begin());
    struct Case {
        const char* id;
        std::string device;
        const char* line;
        const char* buttons;
    };
    const Case cases[] = {
        {"OPERATION_WRITE_SCRIPTED_BUSY", controller, "ERROR ATTR_VALUE_UNAVAILABLE_REASON_BUSY",
         "STR_DISMISS/Dismiss* "},
        {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", controller, "ERROR STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT",
         "STR_DISMISS/Refresh* "},
        // The same reason on another operation is only a reason.
        {"OPERATION_WRITE_SCRIPTED_NOT_LOGGED_IN", controller,
         "ERROR ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN", "STR_DISMISS/Dismiss* "},
        // A login time-out below a controller offers no login.
        {"OPERATION_WRITE_SCRIPTED_ARRAY_TIMEOUT", array,
         "ERROR ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT", "STR_DISMISS/Dismiss* "},
        {"OPERATION_WRITE_NO_SUCH_OPERATION", controller, "ERROR STR_ERROR_OPERATION_NO_LONGER_SUPPORTED",
         "STR_DISMISS/Dismiss* "},
    };
    // The last case was never attached to any device and so gets the "no longer supported" text in
    // place of a reason. All cases keep the requested id as the page name and name some types to
    // invalidate, even though nothing was changed.
    for (const Case& c : cases) {
        const VWDOPL::OperationPage page = Details(c.id, c.device);
        EXPECT_EQ(page->Name, c.id);
        EXPECT_EQ(page->Status, "ExecutedWithError") << c.id;
        EXPECT_EQ(Line(page), c.line) << c.id;
        EXPECT_EQ(Buttons(page), c.buttons) << c.id;
        EXPECT_FALSE(page->InvalidateTypes.empty()) << c.id;
    }
}

TEST_F(OperationHandler, ALoginTimeOutOnAControllerAnswersTheLoginPage)
{
    // Login is offered with a single open string argument, which is what the one password control
    // expected below comes from.
    ScopedOperation<Schema::ArrayController> login("OPERATION_WRITE_SET_ENCRYPTION_LOGIN",
                                                   "ATTR_NAME_ENCRYPTION_PASSWORD string single open");
    ScopedOperation<Schema::ArrayController> rekey("OPERATION_WRITE_SET_ENCRYPTION_REKEY", "",
                                                   "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    // The requested page id ends in _CONTROLLER while the attached operation's name does not, so
    // the time-out is found only if the id is first translated to the device operation.
    const VWDOPL::OperationPage page = Details("OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", controllers_[0]);
    EXPECT_EQ(page->Name, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    EXPECT_EQ(page->Status, "ExecutedWithNewPage");
    EXPECT_EQ(Line(page), "ERROR STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN");
    // The answer is the login page, but it remembers the page first asked for; without that the
    // way back after the login would be lost.
    EXPECT_EQ(page->PageName, "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER");
    ASSERT_EQ(page->Controls.size(), 1u);
    EXPECT_EQ(page->Controls[0].GetValue("CONTROL_TYPE"), "Password");
    EXPECT_EQ(Buttons(page), "STR_OK_BUTTON/Execute* STR_CANCEL/Dismiss ");

    // The submitted login page returns to the page that needed it.
    VWDOPL::OperationHandlerPtr handler = VWDOPL::CreateOperationHandler(page->Name);
    // Hands the remembered page to a new login handler, as a submission would. The entry it then
    // makes names the rekey page and not the login.
    handler->SetPageName(page->PageName);
    EXPECT_EQ(handler->MakeOperationEntry().Name, "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER");
}

TEST_F(OperationHandler, PageOnlyIdsBuildWithoutAnOperation)
{
    // None of these ids is attached to the controller here. An empty status means an ordinary
    // page, in contrast to the "ExecutedWithError" that an unknown id receives.
    for (const char* id : {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS",
                           "OPERATION_WRITE_SET_ALL_PORTS_MODE", "OPERATION_READ_SHOW_EULA"}) {
        const VWDOPL::OperationPage page = Details(id, controllers_[1]);
        EXPECT_EQ(page->Status, "") << id;
        EXPECT_FALSE(page->Buttons.empty()) << id;
    }
    EXPECT_EQ(Buttons(Details("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", controllers_[1])),
              "STR_DISMISS/Dismiss* ");
    // The erase page needs drives among the selected devices.
    const VWDOPL::OperationPage erase = Details("OPERATION_WRITE_ERASE_DRIVES", controllers_[1]);
    // Only a controller is selected, so the erase page finds no drive to work on and answers as if
    // its device were gone.
    EXPECT_EQ(erase->Status, "ExecutedWithError");
    ASSERT_EQ(erase->Notes.size(), 1u);
    EXPECT_EQ(erase->Notes[0].NoteContent, std::vector<std::string>{"STR_ERROR_DEVICE_NO_LONGER_VALID"});

    // Offered, the same ids take the capability path.
    ScopedOperation<Schema::ArrayController> passwords("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS",
                                                       "ATTR_NAME_X string single\n  A");
    // The script declares one attribute with the single value A, and the page now shows one
    // control built from it.
    EXPECT_EQ(Details("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", controllers_[1])->Controls.size(), 1u);
}

TEST_F(OperationHandler, ARejectedSubmissionAnswersItsOwnPageWithPasswordsBlanked)
{
    // Extending always asks first, so the first submission comes back.
    ScopedOperation<Schema::ArrayController> passwords("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE",
                                                       "ATTR_NAME_SECRET_WORD string single open\n"
                                                       "ATTR_NAME_MODE string single\n"
                                                       "  A\n"
                                                       "    ATTR_NAME_NEW_PASSWORD string single open\n"
                                                       "    ATTR_NAME_WORD string single open");
    const VWDOPL::OperationPage page = Details("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", controllers_[0]);
    // A phase of 3, set by hand, lets the check after submission show that the page kept its state
    // and was not rebuilt.
    page->Phase = 3;
    // Renamed as the browser would show it: a password control under a
    // name without "PASSWORD".
    page->Controls[0].SetControlType("Password");
    // The three secrets are recognised in different ways: the first by its control's type, the
    // second by its name although it is nested under a value of another control, the third by its
    // name alone as no control declares it. The repeated ATTR_NAME_WORD shows that duplicates are
    // neither merged nor reordered.
    VWDOPL::TextPairs submitted = {{"ATTR_NAME_SECRET_WORD", "s1"},    {"ATTR_NAME_MODE", "A"},
                                   {"ATTR_NAME_NEW_PASSWORD", "s2"},   {"ATTR_NAME_WORD", "w"},
                                   {"CONFIRM_PASSWORD_FIELD", "s3"},   {"ATTR_NAME_WORD", "w2"}};
    const VWDOPL::OperationPage answer = VWDOPL::ExecuteOperation(submitted);
    // Compares pointers: the open page itself is answered, not an equal copy.
    EXPECT_EQ(answer.get(), page.get());
    EXPECT_EQ(answer->Phase, 3);
    // Every pair keeps its place, so that the browser can put the typed
    // secrets back where the blanks are; none comes back in clear.
    EXPECT_EQ(answer->GUIParams,
              (VWDOPL::TextPairs{{"ATTR_NAME_SECRET_WORD", ""}, {"ATTR_NAME_MODE", "A"},
                                 {"ATTR_NAME_NEW_PASSWORD", ""}, {"ATTR_NAME_WORD", "w"},
                                 {"CONFIRM_PASSWORD_FIELD", ""}, {"ATTR_NAME_WORD", "w2"}}));

    // With no page open nothing runs.
    VWDOPL::CancelOperation();
    VWDOPL::TextPairs none;
    // Cancelling closed the page, so the handler has nothing to match a submission against. It
    // reports invalid parameters, and its button refreshes the browser's view instead of only
    // dismissing the message.
    const VWDOPL::OperationPage error = VWDOPL::CreateOperationHandler("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE")->Execute(none);
    EXPECT_EQ(error->Status, "ExecutedWithError");
    EXPECT_EQ(Line(error), "ERROR STR_ERROR_INVALID_PARAMS");
    EXPECT_EQ(Buttons(error), "STR_DISMISS/Refresh* ");
}

// The stand-in operation the page tests attach: what a run hands it.
TEST_F(OperationHandler, TheScriptedOperationRecordsEachRun)
{
    ScopedOperation<Schema::ArrayController> scripted("OPERATION_WRITE_SCRIPTED_RUN", "");
    // The scripted result is a failure, which shows that the caller receives what the script says
    // and that a failing run is recorded all the same.
    scripted->result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const Core::DevicePtr controller = Manager().GetDevice(controllers_[0]);
    // The operation was attached after the machine had started, so the controller rebuilds its
    // lists before it is asked for the new name.
    controller->RebuildOperationLists();
    ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_SCRIPTED_RUN"));
    const Core::DeviceOperationPtr operation = controller->GetOperation("OPERATION_WRITE_SCRIPTED_RUN");
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_X", Core::AttributeValue("1"));
    operation->AddArgument(Core::DeviceOperation::ActionExclude, "ATTR_NAME_Y", Core::AttributeValue("2"));
    EXPECT_FALSE(controller->PerformOperation(operation).IsSuccess());
    // One outer entry means one run. Its arguments keep the order in which they were added, each
    // as action, name and value: ActionSet is recorded as 8 and ActionExclude as 2.
    EXPECT_EQ(scripted->runs,
              (std::vector<std::vector<RecordedArgument>>{{{8, "ATTR_NAME_X", "1"}, {2, "ATTR_NAME_Y", "2"}}}));
}

} // namespace
} // namespace WebUiTest
