// The boot groups of the modify command: which controller the server boots
// from, the primary and secondary boot volume of a controller, and the split
// read cache. The boot controller and the read cache live in the system
// ROM's variables, so they change only in the offline environment.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

// Checks boot and read cache options against the target, then writes the choice through an
// operation of the controller. Boot controller and boot volume each have two layers: an option
// handler that takes the word, answers "?" and prints refusals, and an overload on a device that
// tests its own preconditions again before it performs the operation. Boot volumes live in two
// slots of the controller, primary and secondary, and the controller's capability tree says which
// identifiers each slot accepts. The read cache handler has one layer and hands its word straight
// to the operation.
const char kOfflineOnlyMessage[] = "This command is only valid in the offline environment";
const char kBootControllerOperation[] = "OPERATION_WRITE_SET_BOOT_CONTROLLER";
const char kBootVolumeOperation[] = "OPERATION_WRITE_SET_BOOT_VOLUME";
const char kBootControllerKind[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kBootLogicalDriveKind[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kBootPhysicalDriveKind[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kBootRemoteVolumeKind[] = "ATTR_VALUE_TYPE_REMOTE_VOLUME";
const char kPrecedenceName[] = "ATTR_NAME_BOOT_VOLUME_PRECEDENCE";
const char kPrimaryPrecedence[] = "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY";
const char kSecondaryPrecedence[] = "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY";
const char kClearedBootSlot[] = "00000000000000000000000000000000";
const char kBootTargetMessage[] =
    "The specified target must be either a physical drive or logical drive or controller.";
const char kControllerNoneOnlyMessage[] = "Invalid parameters. When targeting a controller only the \"none\" option is "
                                          "valid to enable clearing of the primary and secondary boot volumes.";

using BootCapabilityPtr = Common::shared_ptr<Core::Capability>;

// A controller passes although it is no volume itself, because "none" on it clears both slots.
bool IsBootTargetKind(const Core::DevicePtr& device)
{
    return CMFacade::IsDeviceOfType(device, kBootLogicalDriveKind) ||
           CMFacade::IsDeviceOfType(device, kBootPhysicalDriveKind) ||
           CMFacade::IsDeviceOfType(device, kBootRemoteVolumeKind) ||
           CMFacade::IsDeviceOfType(device, kBootControllerKind);
}

// How a logical drive or a drive is named in the controller's boot slots.
std::string BootIdentifier(const Core::DevicePtr& device)
{
    // Whatever is not a logical drive is read as a physical drive, so callers handle controllers
    // and remote volumes apart where the identifier matters.
    if (CMFacade::IsDeviceOfType(device, kBootLogicalDriveKind))
        return device->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    return device->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID");
}

// Whether the option of that precedence lists the identifier: each choice
// below the option opens with the list of its candidates.
bool IsBootCandidate(const BootCapabilityPtr& precedenceEntry, const std::string& precedence,
                     const std::string& identifier)
{
    // A controller without the boot-volume operation yields a null entry, which counts as having
    // no candidates.
    if (!precedenceEntry)
        return false;
    for (auto option = precedenceEntry->SubCapabilitiesBegin(); option != precedenceEntry->SubCapabilitiesEnd();
         ++option) {
        if ((*option)->GetValueFor(kPrecedenceName) != precedence)
            continue;
        for (auto choice = (*option)->SubCapabilitiesBegin(); choice != (*option)->SubCapabilitiesEnd(); ++choice) {
            // A choice with nothing below it must be skipped, since the next line dereferences its
            // first child.
            if ((*choice)->SubCapabilitiesBegin() == (*choice)->SubCapabilitiesEnd())
                continue;
            const BootCapabilityPtr& first = *(*choice)->SubCapabilitiesBegin();
            for (auto list = first->SubCapabilitiesBegin(); list != first->SubCapabilitiesEnd(); ++list) {
                // Of the lists under that first child, only those for the unique identifier hold
                // candidates. The path down is option, choice, first child, list, candidate, and
                // the first exact match ends the search.
                if (!(*list)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"))
                    continue;
                for (auto candidate = (*list)->SubCapabilitiesBegin(); candidate != (*list)->SubCapabilitiesEnd();
                     ++candidate) {
                    if ((*candidate)->GetValueFor("ATTR_NAME_UNIQUE_ID") == identifier)
                        return true;
                }
            }
        }
    }
    return false;
}

// The candidates are the controller's: its capability lists them all.
BootCapabilityPtr PrecedenceEntry(const Core::DevicePtr& controller)
{
    // The capability is asked of the controller even when the target is a drive; without the
    // operation the result is null, which IsBootCandidate accepts.
    const Core::DeviceOperationPtr operation = controller->GetOperation(kBootVolumeOperation);
    return operation ? FindParameterCapability(operation->GetCapability(controller), kPrecedenceName)
                     : BootCapabilityPtr();
}

// The first controller of the whole tree that the firmware boots from.
Core::DevicePtr FindRecordedBootController()
{
    const Core::DeviceList controllers = FindDevicesOfType(
        GetTreeRoot(), kBootControllerKind, {{"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE"}});
    return controllers.IsEmpty() ? Core::DevicePtr() : *controllers.begin();
}

// One run of the boot-volume operation on the controller, its arguments
// cleared afterwards whatever happens.
void RunBootVolumeOperation(const CMFacade& facade, const Core::DevicePtr& controller, const std::string& identifier,
                            const std::string& precedence)
{
    // The operation is used without a null test, so callers must first have seen HasOperation
    // succeed. The guard is built before the first argument is added, so a clear of both slots
    // starts its second run without the identifier and precedence of the first.
    const Core::DeviceOperationPtr operation = controller->GetOperation(kBootVolumeOperation);
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(identifier));
    operation->AddArgument(Core::DeviceOperation::ActionSet, kPrecedenceName, Core::AttributeValue(precedence));
    facade.CheckOperationReturn(controller->PerformOperation(operation));
}

} // namespace

void StorageCLI::ModifyBootController(const std::string&, bool)
{
    if (!IsOfflineMode()) {
        printer_.PrintError(kOfflineOnlyMessage);
        return;
    }
    StorageUTILS& utilities = *utilities_;
    const std::string value = TakeParameterValue(utilities.parameters, "bootcontroller", "");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    if (!stop)
        RequireTargetType(utilities, stop, kBootControllerKind, "The specified target must be a controller.");
    // Tested even after an earlier refusal, so a wrong type and a wrong count can both be reported
    // in one run.
    if (utilities.devices.Size() != 1) {
        printer_.PrintError("Only one controller can be specified for this operation.");
        stop = true;
    }
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    // The word is acted on only if the checks passed, while "?" needs no more than a first device.
    // An enable that was stopped falls to the last branch: with two controllers the count message
    // is followed by "Invalid parameters."
    if (value == "enable" && !stop) {
        ModifyBootController(controller);
    } else if (value == "?" && controller) {
        if (controller->HasOperation(kBootControllerOperation))
            printer_.PrintLine("\nAvailable options are:\n   enable\n");
        else if (GetOperationUnavailableReason(controller, kBootControllerOperation) ==
                 "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE")
            printer_.PrintError(GetCLIDeviceName(controller, 0) + " cannot be set as the boot controller.");
        else
            printer_.PrintUnsupportedOperation(controller, kBootControllerOperation);
    } else {
        printer_.PrintError("Invalid parameters.");
    }
}

void StorageCLI::ModifyBootController(const Core::DevicePtr& controller)
{
    // Tested again because this overload takes a bare device and does not rely on the option
    // handler's checks. The device must not be null, as its attributes are read below.
    if (!CMFacade::IsDeviceOfType(controller, kBootControllerKind)) {
        printer_.PrintError("The specified target must be a controller.");
        return;
    }
    // A recorded boot controller that has left the machine counts as none:
    // the target then takes its place.
    const Core::DevicePtr current = FindRecordedBootController();
    // A target that already is the boot controller ends the command without a message or a write.
    // The two are matched by unique identifier, not by pointer.
    if (current && current->IsPresent() &&
        current->GetValueFor("ATTR_NAME_UNIQUE_ID") == controller->GetValueFor("ATTR_NAME_UNIQUE_ID"))
        return;
    if (controller->HasOperation(kBootControllerOperation)) {
        facade_.CheckOperationReturn(controller->PerformOperation(controller->GetOperation(kBootControllerOperation)));
    } else if (GetOperationUnavailableReason(controller, kBootControllerOperation) ==
               "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE") {
        printer_.PrintError(GetCLIDeviceName(controller, 0) + " cannot be set as the boot controller.");
    } else {
        printer_.PrintUnsupportedOperation(controller, kBootControllerOperation);
    }
}

void StorageCLI::ModifyBootVolume(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    const std::string value = TakeParameterValue(utilities.parameters, "bootvolume", "");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    // With no target there is nothing to name in a message, so the command ends here; leftovers
    // were already checked above.
    const Core::DevicePtr target = FirstTargetDevice(utilities.devices);
    if (!target)
        return;
    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    const bool onController = CMFacade::IsDeviceOfType(target, kBootControllerKind);

    // Refusals from here on set stop instead of returning, so the count check below still gets its
    // turn.
    if (!IsBootTargetKind(target)) {
        printer_.PrintError(kBootTargetMessage);
        stop = true;
    }
    // A physical drive needs mixed mode on its controller and must not be marked as hidden from
    // the OS. Only the FALSE value refuses it; the exposure test is reached only when mixed mode
    // is supported.
    if (!stop && CMFacade::IsDeviceOfType(target, kBootPhysicalDriveKind)) {
        if (!controller->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED")) {
            printer_.PrintError("This controller does not support setting physical drives as the boot volume.");
            stop = true;
        } else if (target->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS",
                                                 "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE")) {
            printer_.PrintError("The physical drive is not exposed to the OS. If it is part of a configured RAID "
                                "volume, it cannot be set as the boot volume.");
            stop = true;
        }
    }
    // The checks above looked at the first target only; this one ensures that there is no second.
    // The status test follows for a single logical drive, and only FAILED refuses it.
    if (utilities.devices.Size() != 1) {
        printer_.PrintError("Only one logical drive can be specified for this operation.");
        stop = true;
    } else if (!stop && CMFacade::IsDeviceOfType(target, kBootLogicalDriveKind) &&
               target->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED")) {
        printer_.PrintError("The logical drive status is NOT okay. The specified operation cannot be performed.");
        stop = true;
    }
    if (stop)
        return;

    // "?" lists the options; any other word is refused with them.
    if (value != "primary" && value != "secondary" && value != "none") {
        const char refusal[] = "Invalid parameters. bootvolume";
        // A controller is offered "none" as fixed text, without asking for the operation. For
        // other targets the options come from the controller's capability, so the operation must
        // exist before they can be listed.
        if (onController) {
            const std::string options = "\nAvailable options are:\n   none\n";
            AnswerQueryOrRefuse(printer_, value, options + "\n", refusal, options);
        } else if (controller->HasOperation(kBootVolumeOperation)) {
            AnswerQueryOrRefuse(
                printer_, value, refusal,
                CMFacade::FormatParameterOption(PrecedenceEntry(controller), kPrecedenceName, target, "", "", false));
        } else {
            printer_.PrintUnsupportedOperation(controller, kBootVolumeOperation);
        }
        return;
    }

    if (!controller->HasOperation(kBootVolumeOperation)) {
        printer_.PrintUnsupportedOperation(controller, kBootVolumeOperation);
        return;
    }
    // Clearing through a controller or a remote volume skips the candidate test. On a logical or
    // physical drive "none" is still tested, against the primary list, since only "secondary"
    // selects the other one.
    const bool clearsAtOnce =
        value == "none" && (onController || CMFacade::IsDeviceOfType(target, kBootRemoteVolumeKind));
    if (!clearsAtOnce &&
        !IsBootCandidate(PrecedenceEntry(controller), value == "secondary" ? kSecondaryPrecedence : kPrimaryPrecedence,
                         BootIdentifier(target))) {
        // A controller gets here only with "primary" or "secondary", because its "none" has
        // skipped the test.
        printer_.PrintError(onController ? kControllerNoneOnlyMessage
                                         : "An incorrect device was specified for this operation. See help for usage.");
        return;
    }
    ModifyBootVolume(target, value);
}

void StorageCLI::ModifyBootVolume(const Core::DevicePtr& target, const std::string& word)
{
    if (word != "primary" && word != "secondary" && word != "none") {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    const bool onController = CMFacade::IsDeviceOfType(target, kBootControllerKind);
    if (onController && word != "none") {
        printer_.PrintError(kControllerNoneOnlyMessage);
        return;
    }
    if (!IsBootTargetKind(target)) {
        printer_.PrintError(kBootTargetMessage);
        return;
    }
    // "none" also yields primary here, but the value is used only when a volume is being set; the
    // clearing code below names its slots itself.
    const std::string precedence = word == "secondary" ? kSecondaryPrecedence : kPrimaryPrecedence;
    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    if (!controller->HasOperation(kBootVolumeOperation)) {
        // Without the operation a clear ends quietly here, whereas the option handler reports it
        // as unsupported before calling.
        if (word == "none")
            return;
        if (GetOperationUnavailableReason(controller, kBootVolumeOperation) ==
            "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE")
            printer_.PrintError(GetCLIDeviceName(target, 0) + " cannot be set as the boot volume.");
        else
            printer_.PrintUnsupportedOperation(controller, kBootVolumeOperation);
        return;
    }
    if (word != "none") {
        RunBootVolumeOperation(facade_, controller, BootIdentifier(target), precedence);
        return;
    }
    // Clearing writes zeros into a slot; a controller clears both, and the
    // second run is made even when the first failed.
    if (onController) {
        RunBootVolumeOperation(facade_, controller, kClearedBootSlot, kPrimaryPrecedence);
        RunBootVolumeOperation(facade_, controller, kClearedBootSlot, kSecondaryPrecedence);
        return;
    }
    const std::string identifier =
        CMFacade::IsDeviceOfType(target, kBootRemoteVolumeKind) ? std::string() : BootIdentifier(target);
    // Only the slot that holds the target is cleared. With A as primary and B as secondary, "none"
    // on B fails the first comparison, matches the second and leaves A in place. If both slots
    // match, one run clears just the primary; if neither does, nothing is written.
    if (controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRIMARY") == identifier)
        RunBootVolumeOperation(facade_, controller, kClearedBootSlot, kPrimaryPrecedence);
    else if (controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_SECONDARY") == identifier)
        RunBootVolumeOperation(facade_, controller, kClearedBootSlot, kSecondaryPrecedence);
}

void StorageCLI::ModifyReadCache(const std::string&, bool)
{
    // Tested before the word is taken, so outside the offline environment the parameters stay
    // untouched.
    if (!IsOfflineMode()) {
        printer_.PrintError(kOfflineOnlyMessage);
        return;
    }
    StorageUTILS& utilities = *utilities_;
    const std::string value = TakeParameterValue(utilities.parameters, "readcache", "current");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    // After a leftover report the printed error keeps the run from starting.
    ParameterList pairs;
    // The word goes into the pair as given; neither it nor the target's type is tested in this
    // method.
    pairs.PushBack(Common::pair<std::string, std::string>("ATTR_NAME_QJHRAC", value));
    RunOperationWithParameters(utilities, "OPERATION_WRITE_SET_SPLIT_READCACHE", pairs);
}

} // namespace VWDCML_PRIVATE
