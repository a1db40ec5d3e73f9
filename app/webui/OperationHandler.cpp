#include "app/webui/OperationHandler.h"

#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/TextSets.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/SecretAttributes.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::IsOneOf;

using VWDOPL_PRIVATE::GetOPLState;

OperationHandlerFactory& Factory()
{
    static OperationHandlerFactory factory = CreateBuiltInHandler;
    return factory;
}

// Pages that need no device operation of their name: their handlers build
// the controls themselves, or the page has none.
constexpr const char* kPageOnlyOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS",
    "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS",
    "OPERATION_WRITE_ERASE_DRIVES",
    "OPERATION_WRITE_SET_ALL_PORTS_MODE",
    "OPERATION_READ_SHOW_EULA",
};

// The ids that work on a controller's caching array when a controller is the
// target.
constexpr const char* kCachingArrayOperations[] = {
    "OPERATION_WRITE_DELETE_CACHING_ARRAY",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};

Core::DevicePtr FirstCachingArray(const Core::DevicePtr& controller)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& array : arrays) {
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            return array;
    }
    return Core::DevicePtr();
}

// The controller's caching array the page opened on: the one held with the
// controller's arrays (a delete page holds them), else the one it lists now.
Core::DevicePtr HeldCachingArray(const Core::DevicePtr& controller)
{
    for (const VWDOPL_PRIVATE::HeldArray& array : GetOPLState().operationArrays) {
        if (array.device && array.device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            return array.device;
    }
    return FirstCachingArray(controller);
}

// The names of the page's password controls, at every depth.
void CollectPasswordControls(const OperationControls& controls, std::set<std::string>& names)
{
    for (const OperationControl& control : controls) {
        const std::string type = control.GetValue("CONTROL_TYPE");
        if (type == "Password" || type == "SetPassword")
            names.insert(control.Name);
        for (const auto& [value, children] : control.ValuesAndChildren)
            CollectPasswordControls(children, names);
    }
}

// The submitted pairs with every password and other secret blanked: a page
// carries them back to the browser in clear otherwise. The pair itself stays
// where it was, so that the browser, resubmitting the list with the answer
// to its question, puts what the user typed back in its place.
TextPairs WithSecretsBlanked(const TextPairs& submitted, const OperationDetails& page)
{
    std::set<std::string> passwords;
    CollectPasswordControls(page.Controls, passwords);
    TextPairs kept;
    for (const auto& [name, value] : submitted) {
        const bool secret =
            name.find("PASSWORD") != std::string::npos || Core::IsSecretAttributeName(name) || passwords.count(name) != 0;
        kept.emplace_back(name, secret ? std::string() : value);
    }
    return kept;
}

} // namespace

OPLOperationHandler::OPLOperationHandler(const std::string& operationId)
    : operationId_(operationId), deviceOperationName_(DeviceOperationNameOf(operationId))
{
    // The device the page opened on, never the one its id names now.
    const Core::DevicePtr device = VWDOPL_PRIVATE::FirstOperationObject();
    if (device && IsOneOf(operationId_, kCachingArrayOperations) &&
        device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        device_ = HeldCachingArray(device);
    else
        device_ = device;
}

Common::shared_ptr<OperationDetails> OPLOperationHandler::GetDetails()
{
    if (!device_ || !device_->IsPresent())
        return ErrorPage("STR_ERROR_DEVICE_NO_LONGER_VALID", "Dismiss");
    device_->RebuildOperationLists();
    if (device_->HasOperation(deviceOperationName_)) {
        const Core::DeviceOperationPtr operation = device_->GetOperation(deviceOperationName_);
        return BuildOperation(operation->GetCapability(device_));
    }
    if (IsOneOf(operationId_, kPageOnlyOperations))
        return BuildOperation(CapabilityPtr());
    if (device_->HasOperationStatus(deviceOperationName_))
        return UnavailablePage();
    return ErrorPage("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED", "Dismiss");
}

OperationPage OPLOperationHandler::UnavailablePage()
{
    const Core::OperationStatusPtr status = device_->GetOperationStatus(deviceOperationName_);
    const std::string reason = status ? status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
    if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT" &&
        device_->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return EncryptionLoginPage();
    if (operationId_ == "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT" &&
        reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN")
        return ErrorPage("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT", "Refresh");
    return ErrorPage(reason, "Dismiss");
}

// The login page of the controller; a successful login answers this page.
OperationPage OPLOperationHandler::EncryptionLoginPage()
{
    const OperationHandlerPtr login = CreateOperationHandler("OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    login->SetPageName(operationId_);
    OperationPage page = login->GetDetails();
    page->Notes = {OperationMessage("ERROR", "STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN")};
    page->SetReturnOperation(operationId_);
    page->SetStatus("ExecutedWithNewPage");
    return page;
}

Common::shared_ptr<OperationDetails> OPLOperationHandler::Execute(TextPairs& submitted)
{
    const OperationPage page = GetOPLState().currentPage;
    if (!page)
        return MakeOperationErrorPage(operationId_, OperationMessage("ERROR", "STR_ERROR_INVALID_PARAMS"), "Refresh");
    if (ApplyParameters(submitted, page))
        return Perform(page->Phase);
    page->GUIParams = WithSecretsBlanked(submitted, *page);
    return page;
}

Operation OPLOperationHandler::MakeOperationEntry()
{
    Operation entry;
    entry.Name = returnOperation_;
    return entry;
}

Common::shared_ptr<OperationDetails> OPLOperationHandler::BuildOperation(CapabilityPtr capability)
{
    // Full stripes come from the RAID level and parity groups of this page
    // only, never from a page built before.
    stripeRaid_.clear();
    stripeParityGroups_ = 1;
    OperationPage page = MakeOperationPage(operationId_);
    page->Controls = BuildControls(capability);
    page->Buttons = BuildButtons();
    FillDetails(page, capability);
    AddHints(page);
    return page;
}

OperationPage OPLOperationHandler::ErrorPage(const std::string& line, const std::string& action) const
{
    return MakeOperationErrorPage(operationId_, OperationMessage("ERROR", line), action);
}

OperationHandlerPtr CreateOperationHandler(const std::string& operationId)
{
    OperationHandlerPtr handler = Factory()(operationId);
    return handler ? handler : CreateBuiltInHandler(operationId);
}

OperationHandlerFactory SetOperationHandlerFactory(OperationHandlerFactory factory)
{
    OperationHandlerFactory previous = Factory();
    Factory() = factory ? std::move(factory) : OperationHandlerFactory(CreateBuiltInHandler);
    return previous;
}

OperationPage MakeOperationErrorPage(const std::string& name, const OperationMessage& message,
                                     const std::string& action)
{
    OperationPage page = MakeOperationPage(name);
    page->Notes = {message};
    page->Buttons = {OperationButton("STR_DISMISS", 1, action)};
    page->Status = "ExecutedWithError";
    page->InvalidateAllTypes();
    return page;
}

} // namespace VWDOPL
