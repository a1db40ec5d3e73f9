// The "splitmirror" command: splits a mirrored array into a mirror and a
// hidden RAID 0 backup, then re-mirrors, rolls back or activates that backup,
// or joins split arrays again. Which step is possible is told by the
// operations the array offers; the command only picks one and fills it.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

const char kCreateBackup[] = "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP";
const char kSplitArray[] = "OPERATION_WRITE_SPLIT_ARRAY";
const char kManageBackup[] = "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP";
const char kJoinArray[] = "OPERATION_WRITE_JOIN_ARRAY";
const char kNotValidForTarget[] = "Split mirror operations are not valid for the specified target";
const char kSplitQuestion[] =
    "Please note that any spare drives assigned to this array will become unassigned drives after the split. A "
    "RAID 0 backup array will be created from this mirrored array. This backup array will not be visible to the "
    "operating system. Please note that a minor delay may occur while the data for each logical drive in this "
    "array is flushed from the cache. Continue? (y/n)";

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// The entries of one parameter that the operation would choose by itself:
// the drives that stay with (or join) each half.
Core::CapabilityList DefaultEntries(const CapabilityPtr& parameter)
{
    Core::CapabilityList found;
    Core::CapabilityFinder finder(parameter);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
    finder.FindAll(found);
    return found;
}

void AddDriveArgument(const Core::DeviceOperationPtr& operation, const CapabilityPtr& entry)
{
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                           Core::AttributeValue(entry->GetValueFor("ATTR_NAME_UNIQUE_ID")));
}

bool IsManageAction(const std::string& action)
{
    return action == "splitwithbackup" || action == "remirror" || action == "rollback" || action == "activatebackup";
}

// A failed run is reported as the operation being unavailable: the device
// model's result carries no text the user could act on.
void RunSplitMirrorOperation(const CLIPrinter& printer, const Core::DevicePtr& array,
                             const Core::DeviceOperationPtr& operation, const std::string& operationName)
{
    if (!array->PerformOperation(operation).IsSuccess())
        printer.PrintUnsupportedOperation(array, operationName);
}

} // namespace

void StorageCLI::SplitMirror()
{
    StorageUTILS& utilities = *utilities_;
    const bool forced = TakeFlagParameter(utilities.parameters, "forced");
    const Core::DevicePtr array = utilities.devices.begin()->second.first;
    if (!CMFacade::IsDeviceOfType(array, "ATTR_VALUE_TYPE_ARRAY")) {
        printer_.PrintError("The specified target must be an array.");
        return;
    }

    const std::string action = TakeParameterValue(utilities.parameters, "action", "");
    const bool canBackup = array->HasOperation(kCreateBackup);
    const bool canSplit = array->HasOperation(kSplitArray);
    const bool canManage = array->HasOperation(kManageBackup);
    const bool canJoin = array->HasOperation(kJoinArray);
    if (!canBackup && !canSplit && !canManage && !canJoin) {
        printer_.PrintUnsupportedOperation(array, kCreateBackup);
        return;
    }

    // The first rule the action breaks shows the options of that operation.
    std::string options;
    if ((canBackup || canSplit) && action != "splitwithbackup")
        options = "\nAvailable options are:\n   splitwithbackup\n";
    else if (canManage && !IsManageAction(action))
        options = CMFacade::GetAvailableOptionsText(array, array->GetOperation(kManageBackup),
                                                    "ATTR_NAME_SPLIT_MIRROR_ACTION");
    else if (canJoin && action != "remirror")
        options = "Available options are:\nremirror";
    if (!options.empty()) {
        if (action != "?")
            printer_.PrintError("Invalid parameters.\"action\"\n");
        printer_.PrintLine(options);
        return;
    }

    Core::DeviceOperationPtr operation;
    std::string operationName;
    if (action == "splitwithbackup") {
        if (canBackup) {
            operationName = kCreateBackup;
            operation = array->GetOperation(operationName);
            OperationArgumentGuard guard(operation);
            const CapabilityPtr tree = operation->GetCapability(array);
            for (auto it = tree->SubCapabilitiesBegin(); it != tree->SubCapabilitiesEnd(); ++it) {
                for (const CapabilityPtr& entry : DefaultEntries(*it))
                    AddDriveArgument(operation, entry);
            }
            if (!forced && !PromptUser(kSplitQuestion, true, nullptr))
                return;
            RunSplitMirrorOperation(printer_, array, operation, operationName);
            return;
        }
        if (!canSplit) {
            printer_.PrintUnsupportedOperation(array, kCreateBackup);
            return;
        }
        operationName = kSplitArray;
        operation = array->GetOperation(operationName);
        OperationArgumentGuard guard(operation);
        const CapabilityPtr tree = operation->GetCapability(array);
        bool complete = true;
        for (auto it = tree->SubCapabilitiesBegin(); it != tree->SubCapabilitiesEnd(); ++it) {
            const Core::CapabilityList entries = DefaultEntries(*it);
            if (entries.IsEmpty()) {
                printer_.PrintError(kNotValidForTarget);
                complete = false;
            }
            // Only the drive choices name drives; the other defaults (whether
            // the backup is hidden) are the operation's own.
            for (const CapabilityPtr& entry : entries) {
                if (!entry->GetValueFor("ATTR_NAME_UNIQUE_ID").empty())
                    AddDriveArgument(operation, entry);
            }
        }
        if (complete)
            RunSplitMirrorOperation(printer_, array, operation, operationName);
        return;
    }

    if (canManage) {
        operationName = kManageBackup;
        operation = array->GetOperation(operationName);
        OperationArgumentGuard guard(operation);
        operation->AddArgument(
            Core::DeviceOperation::ActionSet, "ATTR_NAME_SPLIT_MIRROR_ACTION",
            Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_SPLIT_MIRROR_ACTION", action)));
        RunSplitMirrorOperation(printer_, array, operation, operationName);
        return;
    }
    if (!canJoin) {
        printer_.PrintUnsupportedOperation(array, kManageBackup);
        return;
    }
    operationName = kJoinArray;
    operation = array->GetOperation(operationName);
    OperationArgumentGuard guard(operation);
    Core::CapabilityFinder finder(operation->GetCapability(array));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"));
    const CapabilityPtr drives = finder.FindFirst();
    const Core::CapabilityList entries = drives ? DefaultEntries(drives) : Core::CapabilityList();
    if (entries.IsEmpty()) {
        printer_.PrintError(kNotValidForTarget);
        return;
    }
    for (const CapabilityPtr& entry : entries)
        AddDriveArgument(operation, entry);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_EXPOSE_JOIN_VOLUME",
                           Core::AttributeValue("ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE"));
    RunSplitMirrorOperation(printer_, array, operation, operationName);
}

} // namespace VWDCML_PRIVATE
