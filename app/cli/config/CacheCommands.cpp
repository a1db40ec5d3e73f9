// The controller cache from the command line: "setcache" flushes and
// disables the cache or enables it again, "reenablecache" recovers a
// disabled cache module, "modify nobatterywritecache" allows write caching
// while the battery or capacitor is not charged, and "modify reenable"
// brings failed logical drives back.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/DeviceOrder.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kCacheCommandControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kReenableTargetType[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kCacheCommandNotController[] = "The specified target must be a controller.";
// One operation serves both "flushdisable" and "flushenable"; the value given for
// ATTR_NAME_CACHE_FLAG tells them apart.
const char kFlushDisableCacheOperation[] = "OPERATION_WRITE_FLUSH_DISABLE_CACHE";
const char kRecoverCacheModuleOperation[] = "OPERATION_WRITE_RECOVER_CACHE_MODULE";
// This operation carries the list of accelerated drives as well as the no-battery setting, which
// is why changing the setting also involves AcceleratedDriveIds.
const char kNoBatteryCacheOperation[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";
const char kReenableOperation[] = "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE";
const char kNoBatteryWriteCacheName[] = "ATTR_NAME_NO_BATTERY_WRITE_CACHE";

// The unique identifiers of the logical drives the operation currently
// accelerates on the device, in the capability's order.
std::vector<std::string> AcceleratedDriveIds(const Core::DevicePtr& device, const Core::DeviceOperationPtr& operation)
{
    std::vector<std::string> ids;
    // The operation's capability is searched for the entry that describes the ATTR_NAME_UNIQUE_ID
    // argument; its sub-capabilities are the drives that argument can name. Without such an entry
    // the list is empty and the caller adds no drives.
    Core::CapabilityFinder finder(operation->GetCapability(device));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"));
    const Common::shared_ptr<Core::Capability> drives = finder.FindFirst();
    if (!drives)
        return ids;
    for (auto it = drives->SubCapabilitiesBegin(); it != drives->SubCapabilitiesEnd(); ++it) {
        // Offered drives are listed whether accelerated or not, and the current value marks those
        // that are. With drives A, B and C offered and A and C marked true, the result is A, C.
        if ((*it)->HasAttribute("ATTR_NAME_UNIQUE_ID") &&
            (*it)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
            ids.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    }
    return ids;
}

} // namespace

void StorageCLI::SetCache()
{
    StorageUTILS& utilities = *utilities_;
    SortTargetDevices(utilities.devices, physicalView_);
    // The empty test must come first, since begin() of an empty list has no element to read.
    if (utilities.parameters.IsEmpty() || utilities.parameters.begin()->first != "action") {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    const std::string value = utilities.parameters.begin()->second;
    // Both real actions go through the shared modify path, which does the type check and the
    // change for all targets. The parameter has only been read here, so it is still in the list
    // passed on.
    if (value == "flushdisable" || value == "flushenable") {
        ModifyParameterOnTargets(utilities, "action", "ATTR_NAME_CACHE_FLAG", kFlushDisableCacheOperation,
                                 kCacheCommandControllerType, kCacheCommandNotController);
        return;
    }
    // "?" lists what each controller offers; any other word is refused with
    // that list.
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr controller = FindNamedControllerAncestor(entry.second.first);
        // A controller without the operation is reported and skipped, even for a wrong word. If A
        // lacks the operation while B and C have it, a wrong word gives the unsupported message
        // for A and the refusal for B, then stops; "?" gets an answer from both B and C.
        if (!controller->HasOperation(kFlushDisableCacheOperation)) {
            printer_.PrintUnsupportedOperation(controller, kFlushDisableCacheOperation);
            continue;
        }
        if (value == "?")
            NameTargetOfAnswer(printer_, controller);
        AnswerQueryOrRefuse(
            printer_, value, CMFacade::GetInvalidOptionText(controller, "ATTR_NAME_CACHE_FLAG", value),
            CMFacade::GetAvailableOptionsText(controller, controller->GetOperation(kFlushDisableCacheOperation),
                                              "ATTR_NAME_CACHE_FLAG"));
        // A word that is no action is refused once, under the first
        // controller's list.
        if (value != "?")
            break;
    }
}

void StorageCLI::ReenableCache()
{
    StorageUTILS& utilities = *utilities_;
    SortTargetDevices(utilities.devices, physicalView_);
    // No parameter has been taken from the list before this check, because the command has none of
    // its own.
    if (utilities.RejectUnusedParameters()) {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    // The empty test guards the begin() after it. The list is already sorted, so the type check
    // looks at the first target in that order.
    if (utilities.devices.IsEmpty() ||
        !CMFacade::IsDeviceOfType(utilities.devices.begin()->second.first, kCacheCommandControllerType)) {
        printer_.PrintError(kCacheCommandNotController);
        return;
    }
    // Each controller without the recovery is refused by name; the others
    // recover their cache.
    RunOperationWithParameters(utilities, kRecoverCacheModuleOperation, ParameterList());
}

void StorageCLI::ModifyNoBatteryWriteCache(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    // Read before the check for unused parameters, as this is the one parameter the command knows.
    // An empty value passes the warning unasked and ends at the "Expecting" refusal.
    const std::string value = TakeParameterValue(utilities.parameters, "nobatterywritecache", "");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    // The type is checked only if the parameters passed, so one mistake does not bring a second
    // message.
    if (!stop)
        RequireTargetType(utilities, stop, kCacheCommandControllerType, kCacheCommandNotController);
    if (stop)
        return;
    // One warning for the whole command, however many controllers.
    if (!forced && value == "enable" &&
        !PromptUser(LookupCLIString("STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING"), true, nullptr))
        return;
    // A word that is no setting is the same mistake for every controller.
    if (value != "enable" && value != "disable" && value != "?") {
        printer_.PrintError("Expecting \"nobatterywritecache=enable|disable|?\"");
        return;
    }
    // With GoOn, a controller that refuses does not keep the remaining ones from being tried.
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::GoOn);
    if (value == "?")
        answers.AnswerQuery();
    // The overload called here returns false for "?" as well, although nothing failed; that is why
    // AnswerQuery is called beforehand for that word.
    for (const auto& entry : utilities.devices)
        answers.Run(entry.second.first, [&] { return ModifyNoBatteryWriteCache(entry.second.first, value); });
}

bool StorageCLI::ModifyNoBatteryWriteCache(const Core::DevicePtr& device, const std::string& value)
{
    // Tested before the value is looked at, so a "?" on a controller without the operation gets
    // the unsupported message instead of a list of options.
    if (!device->HasOperation(kNoBatteryCacheOperation)) {
        printer_.PrintUnsupportedOperation(device, kNoBatteryCacheOperation);
        return false;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(kNoBatteryCacheOperation);
    if (value == "?") {
        NameTargetOfAnswer(printer_, device);
        printer_.PrintLine(CMFacade::GetAvailableOptionsText(device, operation, kNoBatteryWriteCacheName));
        return false;
    }
    // The command has already refused such words; the test is repeated because the value below is
    // a plain two-way choice, in which any word but "enable" would mean disabled.
    if (value != "enable" && value != "disable") {
        printer_.PrintError("Expecting \"nobatterywritecache=enable|disable|?\"");
        return false;
    }
    // The operation object belongs to the device, so arguments left on it could reach a later run.
    // The guard has to stand before the first AddArgument.
    OperationArgumentGuard guard(operation);
    // The operation sets the accelerated drives as listed: naming the ones
    // accelerated now keeps them so.
    for (const std::string& id : AcceleratedDriveIds(device, operation))
        operation->AddArgument(Core::DeviceOperation::ActionAdd, "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(id));
    // Added next to the drive identifiers, so one run carries both. With A and C accelerated and
    // "enable" typed, the arguments are A, C and the enabled value.
    operation->AddArgument(Core::DeviceOperation::ActionSet, kNoBatteryWriteCacheName,
                           Core::AttributeValue(value == "enable" ? "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"
                                                                  : "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"));
    const Core::OperationReturn result = device->PerformOperation(operation);
    utilities_->facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

void StorageCLI::ModifyReenable(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    // Asked once, before any device is touched, so declining leaves all targets as they were. The
    // type check comes later, in ReenableLogicalDrive, so a target of the wrong type is refused
    // only after the question has been answered.
    if (!forced &&
        !PromptUser(kExistingDataQuestion, true, nullptr))
        return;
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::GoOn);
    // Each target gets its own run and result, and a refused one does not stop the rest.
    for (const auto& entry : utilities.devices)
        answers.Run(entry.second.first, [&] { return utilities.ReenableLogicalDrive(entry.second.first); });
}

bool StorageUTILS::ReenableLogicalDrive(const Common::shared_ptr<Core::Device>& device)
{
    // The type is tested before the operation, so a controller or an array is told which target is
    // expected rather than that the operation is unsupported.
    if (!CMFacade::IsDeviceOfType(device, kReenableTargetType)) {
        printer.PrintError("The specified target must be a logicaldrive.");
        return false;
    }
    if (!device->HasOperation(kReenableOperation)) {
        printer.PrintUnsupportedOperation(device, kReenableOperation);
        return false;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(kReenableOperation);
    // Tested after the two refusals, so they are still printed when the command has a syntax
    // error, but before PerformOperation, so that nothing is changed.
    if (syntaxError)
        return false;
    // The operation runs without arguments, so no argument guard is needed here.
    const Core::OperationReturn result = device->PerformOperation(operation);
    facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

} // namespace VWDCML_PRIVATE
