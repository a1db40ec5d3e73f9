// The pages that create arrays and logical drives, and how one leads to the
// next: a created array continues on its own create-logical-drive page, and
// leaving that page while the array holds no logical drive removes the
// array, which exists only in the tree until its first logical drive is made.
#include "app/startup/ArrayLetterShift.h"
#include "app/webui/DriveFilters.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/TextSets.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;
using VWDOPL_PRIVATE::IsOneOf;

constexpr const char* kArrayType = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kLogicalDriveType = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

// Parameters the create-logical-drive page never shows.
constexpr const char* kHiddenCreateParameters[] = {
    "ATTR_NAME_AUTO_REENUMERATE",   "ATTR_NAME_VOLUME_VISIBLE",         "ATTR_NAME_VOLUMES_TO_CREATE",
    "ATTR_NAME_LOGICAL_DRIVE_NAME", "ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
};

struct CreateControlRow {
    const char* parameter;
    const char* controlType;
    const char* dataType;
};

// Every row's cardinality is "Single".
constexpr CreateControlRow kCreateControlRows[] = {
    {"ATTR_NAME_RAID", "Radio", "String"},
    {"ATTR_NAME_ARRAY_ACCELERATOR", "Toggle", "String"},
    {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "Radio", "String"},
    {"ATTR_NAME_STRIPE_SIZE", "SelectTable", "Integer"},
    {"ATTR_NAME_SECTORS", "Radio", "Integer"},
    {"ATTR_NAME_PARITY_GROUP_COUNT", "Dropdown", "Integer"},
    {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "Radio", "String"},
    {"ATTR_NAME_USEABLE_BLOCKS", "SizeControl", "Integer"},
    {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "Radio", "String"},
    {"ATTR_NAME_ENCRYPTION_MYROLE", "Radio", "String"},
    {"ATTR_NAME_ENCRYPTION_PASSWORD", "Password", "String"},
    {"ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED", "Radio", "String"},
};

void PushControlTypes(const std::string& parameter, OperationControl& control)
{
    for (const CreateControlRow& row : kCreateControlRows) {
        if (parameter == row.parameter) {
            control.PushValue("CONTROL_TYPE", row.controlType);
            control.PushValue("DATA_TYPE", row.dataType);
            control.PushValue("CARDINALITY", "Single");
            return;
        }
    }
}

std::string FirstTargetId()
{
    const std::vector<std::string>& targets = GetOPLState().operationDevices;
    return targets.empty() ? std::string() : targets.front();
}

struct CancelRow {
    const char* operation;
    const char* confirm;
    const char* confirmNote;
};

// [execute, cancel]; the cancel removes the new array while it holds no
// logical drive, so that leaving the flow leaves nothing empty behind.
std::vector<OperationButton> CreatePageButtons(const std::string& operationId, const Core::DevicePtr& device,
                                               const CancelRow& cancel)
{
    std::vector<OperationButton> buttons;
    buttons.emplace_back(operationId, 1, "Execute", operationId);
    bool hasLogicalDrive = false;
    if (device) {
        Core::DeviceFinder finder(device);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kLogicalDriveType));
        hasLogicalDrive = static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
    }
    if (hasLogicalDrive) {
        buttons.emplace_back("STR_CANCEL", 0, "Dismiss");
    } else {
        OperationButton button("STR_CANCEL", 0, "ConfirmExecute", cancel.operation);
        button.ButtonNotes = {OperationMessage("CONFIRM", cancel.confirm),
                              OperationMessage("CONFIRMNOTE", cancel.confirmNote)};
        buttons.push_back(std::move(button));
    }
    return buttons;
}

// The new array's own create page replaces the result page; a result that
// names no array found below the controller leaves the page as it is.
void ContinueOnNewArray(const Core::OperationReturn& result, const OperationPage& page, const char* next)
{
    const int number = Common::DecimalTextToInt(result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
    if (number < 0)
        return;
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const Core::DevicePtr controller = state.deviceManager.GetDevice(FirstTargetId());
    if (!controller)
        return;
    Core::DeviceList arrays;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kArrayType));
    finder.Find(arrays, Core::DeviceFinder::Subtree);
    // The position counts every array below the controller, caching or not.
    if (static_cast<std::size_t>(number) >= arrays.Size())
        return;
    Core::DevicePtr array = *std::next(arrays.begin(), number);
    array->Refresh();
    const std::string id = array->GetValueFor("ATTR_NAME_UNIQUE_ID");
    state.deviceManager.AddDevice(id, array);
    VWDOPL_PRIVATE::SetOperationDevices({id});
    state.newArray = array;
    page->CopyFrom(CreateOperationHandler(next)->GetDetails());
    page->InvalidateAllTypes();
}

// The new logical drive named by the result, searched below the master
// device; empty when none is.
Core::DevicePtr FindNewLogicalDrive(const Core::OperationReturn& result)
{
    const int number = Common::DecimalTextToInt(result.GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    if (number < 0 || !master)
        return Core::DevicePtr();
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kLogicalDriveType));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

std::string ParentIdOf(const Core::DevicePtr& device)
{
    const Core::DevicePtr parent = device->GetParent();
    return parent ? parent->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
}

} // namespace

OperationControls OPLCreateArrayOperationHandler::BuildControls(CapabilityPtr capability)
{
    OperationControls controls;
    if (!capability)
        return controls;
    const char* name = operationId_ == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"
                           ? "STR_MSG_SEL_PDRIVES_FOR_ARRAY_AND_RAID0"
                           : "STR_MSG_SEL_PDRIVES_FOR_ARRAY";
    OperationControl control;
    control.SetName(name);
    control.SetLabel(name);
    control.PushValue("CONTROL_TYPE", "DriveSelector");
    control.PushValue("DATA_TYPE", "DeviceID");
    control.PushValue("CARDINALITY", "Multiple");
    control.PushValue("USE_INTERFACE_FILTER", "Yes");
    control.PushValue("INCREMENT", "1");
    // Levels: the interface class, one value per interface, that
    // interface's drive class, one value per drive.
    for (auto face = capability->SubCapabilitiesBegin(); face != capability->SubCapabilitiesEnd(); ++face) {
        bool limitTaken = false;
        for (auto value = (*face)->SubCapabilitiesBegin(); value != (*face)->SubCapabilitiesEnd(); ++value) {
            if ((*value)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                control.PushValue("DEFAULT_VALUE", (*value)->GetValueFor("ATTR_NAME_INTERFACE"));
            for (auto drives = (*value)->SubCapabilitiesBegin(); drives != (*value)->SubCapabilitiesEnd(); ++drives) {
                // The limits of the first drive class that has any.
                if (!limitTaken) {
                    bool maximum = false;
                    bool minimum = false;
                    for (auto it = (*drives)->AttributesBegin(); it != (*drives)->AttributesEnd(); ++it) {
                        if (!maximum && it->first == "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") {
                            control.PushValue("MAXIMUM_SELECTION", it->second.ToString());
                            maximum = true;
                        } else if (!minimum && it->first == "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") {
                            control.PushValue("MINIMUM_SELECTION", it->second.ToString());
                            minimum = true;
                        }
                    }
                    limitTaken = maximum || minimum;
                }
                for (auto drive = (*drives)->SubCapabilitiesBegin(); drive != (*drives)->SubCapabilitiesEnd();
                     ++drive) {
                    for (auto it = (*drive)->AttributesBegin(); it != (*drive)->AttributesEnd(); ++it) {
                        if (it->first == "ATTR_NAME_UNIQUE_ID")
                            control.AddOperationAttribute(it->second.ToString());
                    }
                }
            }
        }
        BuildDriveFilter(control.Values, control.Filter);
        controls.push_back(control);
    }
    return controls;
}

void OPLCreateArrayOperationHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    if (operationId_ == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0") {
        OPLOperationHandler::ReportResult(result, page);
        return;
    }
    ContinueOnNewArray(result, page, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
}

void OPLCreateCacheArrayHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    ContinueOnNewArray(result, page, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
}

OperationControls OPLCreateLogicalDriveHandler::BuildControls(CapabilityPtr capability)
{
    OperationControls controls;
    if (!capability)
        return controls;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        Core::Capability& parameter = **it;
        if (IsOneOf(parameter.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"), kHiddenCreateParameters))
            continue;
        OperationControl control;
        std::string name;
        for (auto attribute = parameter.AttributesBegin(); attribute != parameter.AttributesEnd(); ++attribute) {
            const std::string value = attribute->second.ToString();
            if (attribute->first == "ATTR_NAME_ATTRIBUTE_NAME") {
                name = value;
                control.SetName(value);
                control.SetLabel(value);
                PushControlTypes(value, control);
            } else if (attribute->first == "ATTR_NAME_MAXIMUM_VALUE") {
                control.PushValue("MAXIMUM_VALUE", value);
            } else if (attribute->first == "ATTR_NAME_MINIMUM_VALUE") {
                control.PushValue("MINIMUM_VALUE", value);
            }
        }
        int index = 0;
        for (auto child = parameter.SubCapabilitiesBegin(); child != parameter.SubCapabilitiesEnd(); ++child, ++index) {
            std::string value;
            bool isDefault = false;
            bool isCurrent = false;
            for (auto attribute = (*child)->AttributesBegin(); attribute != (*child)->AttributesEnd(); ++attribute) {
                const std::string& n = attribute->first;
                const std::string v = attribute->second.ToString();
                if (n == "ATTR_NAME_DEFAULT_VALUE" && v == "ATTR_VALUE_DEFAULT_VALUE_TRUE")
                    isDefault = true;
                if (n == "ATTR_NAME_CURRENT_VALUE" && v == "ATTR_VALUE_CURRENT_VALUE_TRUE") {
                    isCurrent = true;
                } else if (n == name) {
                    value = StripeAwareValue(name, v);
                    control.AddOperationAttribute(value);
                }
            }
            if (isDefault) {
                control.PushValue("DEFAULT_VALUE", value);
                control.PushValue("DEFAULT_VALUE_INDEX", std::to_string(index));
            }
            if (isCurrent) {
                control.PushValue("CURRENT_VALUE", value);
                control.PushValue("CURRENT_VALUE_INDEX", std::to_string(index));
            }
            // Recorded before the walk goes down, so that the stripe sizes
            // under a RAID level are computed for that level.
            const OperationControls children = BuildControls(*child);
            if (!children.empty())
                control.AddValueChildren(value, children);
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

std::string OPLCreateLogicalDriveHandler::StripeAwareValue(const std::string& parameter, const std::string& value)
{
    if (parameter == "ATTR_NAME_RAID") {
        lastRaid_ = value;
    } else if (parameter == "ATTR_NAME_PARITY_GROUP_COUNT") {
        lastParityGroups_ = Common::DecimalTextToInt(value);
    } else if (parameter == "ATTR_NAME_STRIPE_SIZE") {
        // The page offers the strip halved, beside the full stripe it gives
        // on this array; the submission doubles it back.
        const int strip = Common::DecimalTextToInt(value);
        const std::uint64_t fullStripe = ComputeFullStripeSize(device_, lastRaid_, lastParityGroups_, strip);
        return std::to_string(strip >> 1) + "|" + std::to_string(fullStripe);
    }
    return value;
}

std::vector<OperationButton> OPLCreateLogicalDriveHandler::BuildButtons()
{
    return CreatePageButtons(operationId_, device_,
                             {"OPERATION_WRITE_DELETE_ARRAY", "STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE",
                              "STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE_QUESTION"});
}

Common::shared_ptr<OperationDetails> OPLCreateLogicalDriveHandler::Perform(int phase)
{
    letterBound_ = ArrayLetterShiftBound(device_);
    return OPLOperationHandler::Perform(phase);
}

void OPLCreateLogicalDriveHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const Core::DevicePtr drive = FindNewLogicalDrive(result);
    // The follow-ups are the array's; without the new drive, the controller's.
    const std::string target = drive ? ParentIdOf(drive) : state.deviceManager.GetMasterDeviceId();
    VWDOPL_PRIVATE::SetOperationDevices({target});
    AddCreateFollowUpButtons(page, "STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL");
    // The command line warns of it too: a user who knew the arrays by letter
    // must look again.
    if (drive && letterBound_ && Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) < *letterBound_) {
        const Core::DevicePtr array = drive->GetParent();
        page->Notes.emplace_back("WARNING", "STR_WARNING_ARRAY_LETTERS_CHANGED|" +
                                                (array ? array->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string()));
    }
    page->Status = "ExecutedWithMessage";
    page->InvalidateAllTypes();
}

void LeaveNewArrayPage()
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (!state.newArray)
        return;
    const Core::DevicePtr array = std::exchange(state.newArray, Core::DevicePtr());
    const std::string id = array->GetValueFor("ATTR_NAME_UNIQUE_ID");
    if (std::find(state.selection.begin(), state.selection.end(), id) != state.selection.end()) {
        state.newArray = array;
        return;
    }
    // Left any other way than by its own Cancel, the page would leave the
    // array behind in the library, listed by the console but drawn by no
    // tree that was read while the page was open.
    state.deviceManager.DiscardEmptyArray(array);
}

std::vector<OperationButton> OPLCreateCacheLunHandler::BuildButtons()
{
    return CreatePageButtons(operationId_, device_,
                             {"OPERATION_WRITE_DELETE_CACHING_ARRAY",
                              "STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE",
                              "STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE_QUESTION"});
}

void OPLCreateCacheLunHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const Core::DevicePtr drive = FindNewLogicalDrive(result);
    page->Status = "ExecutedWithMessage";
    page->InvalidateAllTypes();
    if (!drive) {
        const std::string master = state.deviceManager.GetMasterDeviceId();
        page->ReturnDevice = master;
        VWDOPL_PRIVATE::SetOperationDevices({master});
        return;
    }
    const std::string driveId = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const Core::DevicePtr chosen = state.deviceManager.GetDevice(FirstTargetId());
    // Follow-ups only when the user started on an array; from a logical
    // drive or the controller there is nothing to continue with.
    if (chosen && chosen->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayType)) {
        VWDOPL_PRIVATE::SetOperationDevices({ParentIdOf(drive)});
        AddCreateFollowUpButtons(page, "STR_SPARE_CREATE_CACHE_LUN_SUCCESSFUL");
    } else {
        page->Notes = {OperationMessage("NOTE", "STR_EXECUTE_SUCCESS")};
        page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
    }
    page->ReturnDevice = driveId;
    VWDOPL_PRIVATE::SetOperationDevices({ParentIdOf(drive)});
}

} // namespace VWDOPL
