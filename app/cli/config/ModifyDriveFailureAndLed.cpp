// The modify groups that take a physical drive out of service, split the
// controller cache between reads and writes, hand spares to the spare
// handlers and blink identification LEDs.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/DecimalText.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

// Takes drives offline, sets a controller's cache split, passes spare requests on and switches
// identification LEDs, all on the target list and parameters held in the shared utilities object.
// The three entry points that read their own parameters take them out of the list first, so that
// whatever remains can be reported as unused. Questions and checks of the whole command come next,
// and only then are operations sent. The sending goes target by target through TargetAnswers,
// whose callback returns true only when that target's operation succeeded. Failing a drive also
// borrows the shared target list for the cache handler and must put it back before the drives are
// processed.
const char kFailControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kFailNotAController[] = "The specified target must be a controller.";
const char kFailDrive[] = "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE";
const char kFailManageAccelerator[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";
const char kFailBlink[] = "OPERATION_WRITE_DEVICE_BLINK";

const char kFailQuestion[] = "The physical drive will be disabled until the next reboot, if the drive is replaced, or "
                             "if the drive is hot plugged. The failed drive LED will display amber while the drive is "
                             "in this state. Continue? (y/n)";

// Blink durations in seconds when the device's capability names none.
constexpr int kFailDefaultBlinkMinimum = 0;
constexpr int kFailDefaultBlinkMaximum = 86400;
// Kept as text because it goes to the operation as an argument unchanged, in the same form as a
// typed duration.
const char kFailDefaultBlinkSeconds[] = "3600";

// Whether a write of the array's volumes may sit in the controller cache:
// the cache holds writes (the ratio is not all reads) and a volume of the
// array uses it.
bool ArrayWritesThroughCache(const Core::DevicePtr& controller, const Core::DevicePtr& array)
{
    // A controller that reports no ratio counts as holding no writes, so no flush is run for it.
    if (!controller->HasAttribute("ATTR_NAME_CACHE_RATIO") ||
        controller->HasAttributeWithValue("ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_100_0"))
        return false;
    // One volume with the accelerator enabled is enough, since its pending writes alone make the
    // flush necessary.
    for (const Core::DevicePtr& drive : FindDevicesOfType(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        if (drive->HasAttributeWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"))
            return true;
    return false;
}

// Sends the power-down operation to each target in turn. A drive that lacks the operation or fails
// it answers false, and the loop goes on to the next one. Nothing is returned, so the caller
// carries on the same way whatever the drives answered.
void FailDrives(StorageUTILS& utilities)
{
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr drive = entry.second.first;
        answers.Run(drive, [&] {
            if (!drive->HasOperation(kFailDrive)) {
                utilities.printer.PrintError(GetCLIDeviceName(drive, 0) + " does not have power down capability.");
                return false;
            }
            const Core::DeviceOperationPtr operation = drive->GetOperation(kFailDrive);
            // The guard is set up before the operation runs and lives until the callback returns,
            // so it covers the whole run.
            OperationArgumentGuard guard(operation);
            const Core::OperationReturn result = drive->PerformOperation(operation);
            utilities.facade.CheckOperationReturn(result);
            return result.IsSuccess();
        });
    }
}

// The minimum is exclusive and the maximum inclusive: with the defaults 0 and 86400, a duration of
// 1 to 86400 seconds is accepted.
struct BlinkRange {
    int minimum = kFailDefaultBlinkMinimum;
    int maximum = kFailDefaultBlinkMaximum;
};

// Starts from the default limits and replaces them only when the device has the blink operation
// and that operation describes its interval. A device without either gets the defaults instead of
// an error here; the missing operation is reported later, by ModifyLED.
BlinkRange BlinkRangeOf(const Core::DevicePtr& device)
{
    BlinkRange range;
    if (!device->HasOperation(kFailBlink))
        return range;
    const Core::DeviceOperationPtr operation = device->GetOperation(kFailBlink);
    const CMFacade::CapabilityPtr entry =
        FindParameterCapability(operation->GetCapability(device), "ATTR_NAME_BLINK_INTERVAL");
    if (!entry)
        return range;
    Common::ParseInt32(entry->GetValueFor("ATTR_NAME_MINIMUM_VALUE"), range.minimum);
    Common::ParseInt32(entry->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"), range.maximum);
    return range;
}

// "\nAvailable options are:\n   1 - 86400 seconds\n": the shortest blink is
// one second longer than the minimum.
std::string BlinkDurationOptions(const BlinkRange& range)
{
    // The minimum is widened before the 1 is added, so a device minimum of 2147483647 gives
    // 2147483648 instead of overflowing an int.
    return "\nAvailable options are:\n   " + std::to_string(static_cast<long long>(range.minimum) + 1) + " - " +
           std::to_string(range.maximum) + " seconds\n";
}

// Tells whether a typed duration lies above the minimum and no higher than the maximum. With the
// limits 0 and 86400, "86400" fits, while "0" does not because 0 is not greater than 0.
bool DurationFits(const std::string& duration, const BlinkRange& range)
{
    // A negative maximum must be turned away before the cast below, which would make it a huge
    // unsigned limit.
    if (range.maximum < 0)
        return false;
    unsigned long long seconds = 0;
    // The text has to be read first, as the comparison uses the number it yields. That comparison
    // is signed so that a negative minimum keeps its meaning: against -1, a duration of 0 would
    // pass.
    return ReadDecimalAtMost(duration, static_cast<unsigned long long>(range.maximum), seconds) &&
           static_cast<long long>(seconds) > range.minimum;
}

// Switches the LED of one device with a single blink operation. On and off differ only in the
// interval sent, and the device's own unique ID goes along as an argument.
bool ModifyLED(StorageUTILS& utilities, const Core::DevicePtr& device, bool on, const std::string& duration)
{
    if (!device->HasOperation(kFailBlink)) {
        utilities.printer.PrintUnsupportedOperation(device, kFailBlink);
        return false;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(kFailBlink);
    OperationArgumentGuard guard(operation);
    // Off is sent as interval "0" even if a duration was typed. On with no duration sends "3600",
    // and on with "60" sends "60".
    const std::string interval = !on ? "0" : duration.empty() ? kFailDefaultBlinkSeconds : duration;
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BLINK_INTERVAL",
                           Core::AttributeValue(interval));
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CONCATENATE",
                           Core::AttributeValue(std::string("ATTR_VALUE_CONCATENATE_TRUE")));
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                           Core::AttributeValue(device->GetValueFor("ATTR_NAME_UNIQUE_ID")));
    const Core::OperationReturn result = device->PerformOperation(operation);
    utilities.facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

// The cache ratio of one controller, or why its cache takes none.
bool SetCacheRatio(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& value)
{
    // The cache status is looked at before anything else because only an OK cache is sent the new
    // ratio. Each other status ends in a message and a false answer.
    const std::string status = controller->GetValueFor("ATTR_NAME_CACHE_STATUS");
    if (status == "ATTR_VALUE_CACHE_STATUS_OK")
        return RunOperationOnTarget(utilities, controller, kFailManageAccelerator,
                                    PairsOf({{"ATTR_NAME_CACHE_RATIO_READ_PERCENT", value}}));
    if (status == "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED") {
        utilities.printer.PrintError("Caching is currently disabled for all logical drives. Setting the cache ratio is "
                                     "not allowed until a logical drive enables caching.");
    } else if (controller->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA") ||
               controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA")) {
        // A missing operation is reported as unsupported only when the cache is not disabled. For
        // a permanently or temporarily disabled cache the status is the more useful reason, so
        // those two fall through to the last branch.
        utilities.printer.PrintError("The specified operation is not applicable for this controller.");
    } else if (status != "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED" &&
               status != "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED" &&
               !controller->HasOperation(kFailManageAccelerator)) {
        utilities.printer.PrintUnsupportedOperation(controller, kFailManageAccelerator);
    } else {
        // A disabled cache, or any other status, is named as show names it.
        utilities.printer.PrintError(LookupCLIString("ATTR_NAME_CACHE_STATUS") + " " + LookupCLIString(status));
    }
    return false;
}

} // namespace

// Asks first, then flushes if needed, fails the drives and finally sends the closing cache action.
// That order matters: the flush has to be finished before a drive goes.
void StorageCLI::ModifyFailDrive(const std::string&, bool forced)
{
    StorageUTILS& utilities = Utilities();
    // Both spellings of the flag are taken out, or the unused parameter check below would find the
    // one that was typed.
    TakeFlagParameter(utilities.parameters, "failpd");
    TakeFlagParameter(utilities.parameters, "disablepd");
    ModifyBranch branch;
    branch.forced = forced;
    if (!utilities.CheckUnusedParameters(branch.stop))
        RequireTargetType(utilities, branch.stop, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                          "The specified target must be a physical drive.");
    const Core::DevicePtr drive = FirstTargetDevice(utilities.devices);
    const Core::DevicePtr controller = FindNamedControllerAncestor(drive);
    const Core::DevicePtr array = GetOwningArray(drive);
    ConfirmUnlessForced(branch, kFailQuestion);
    if (branch.stop)
        return;

    // The cache handler works on the command's targets and parameters, so
    // it gets the controller alone and the action, and the drives come back.
    const auto runCacheAction = [&](const char* action) {
        // The list is copied before it is cleared, because the copy is the only record of the
        // drives to be failed.
        const TargetDeviceList drives = utilities.devices;
        utilities.devices.Clear();
        utilities.devices.PushBack(TargetDevice(controller, false));
        utilities.parameters.PushBack(ParameterList::value_type("action", action));
        SetCache();
        // Without this, FailDrives would find the controller in the list instead of the drives.
        utilities.devices = drives;
    };
    // Writes still in the cache for the drive's array are flushed before the
    // drive goes. Without such writes there is nothing to flush and nothing
    // to report: the drive is failed all the same.
    const bool flush =
        controller->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE") &&
        ArrayWritesThroughCache(controller, array);
    if (flush)
        runCacheAction("flushdisable");
    FailDrives(utilities);
    // Runs whenever the first cache action ran, even if a drive refused to be failed, so the two
    // actions stay paired.
    if (flush)
        runCacheAction("flushenable");
}

void StorageCLI::ModifyCacheRatio(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    bool stop = false;
    RequireTargetType(utilities, stop, kFailControllerType, kFailNotAController);
    if (stop)
        return;
    // Taken before the unused check, so that only parameters this command does not know are left
    // to be rejected.
    const std::string value = TakeParameterValue(utilities.parameters, "cacheratio", "");
    if (utilities.RejectUnusedParameters())
        return;
    // Each controller is judged by its own cache.
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::End);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& controller = entry.second.first;
        answers.Run(controller, [&] { return SetCacheRatio(utilities, controller, value); });
    }
}

// Chooses the handler by the value of the first parameter, whatever its name: "none" goes to
// Remove, and another value or an empty list goes to Spares. The parameters are only read here and
// stay in the list for the handler.
void StorageCLI::ModifySpares(const std::string&, bool forced)
{
    const ParameterList& parameters = Utilities().parameters;
    if (!parameters.IsEmpty() && parameters.begin()->second == "none")
        Remove(true, forced);
    else
        Spares(true, forced);
}

// Answers queries and checks every target's duration before the first LED is touched, so a bad
// duration cannot leave some LEDs changed and others not.
void StorageCLI::ModifyLed(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    const CLIPrinter& printer = utilities.printer;
    const std::string led = TakeParameterValue(utilities.parameters, "led", "");
    const std::string duration = TakeParameterValue(utilities.parameters, "duration", "");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    // A query for the led words sets stop instead of returning, so a duration query in the same
    // command is still answered below.
    if (!stop && led == "?") {
        printer.PrintLine("\nAvailable options are:\n   on\n   off");
        stop = true;
    } else {
        utilities.RequireAllowedValue(stop, led, "on", "off");
    }

    const Core::DevicePtr first = FirstTargetDevice(utilities.devices);
    // This must come before the range check, which would refuse "?" as a duration that is not a
    // number.
    if (duration == "?") {
        printer.PrintLine(BlinkDurationOptions(BlinkRangeOf(first)));
        return;
    }
    // A duration one target cannot blink for is refused before any LED
    // changes, naming that target.
    for (const auto& entry : utilities.devices) {
        // The range is read anew for each target, as devices may name different limits. An empty
        // duration skips the check.
        const BlinkRange range = BlinkRangeOf(entry.second.first);
        if (!duration.empty() && !DurationFits(duration, range)) {
            printer.PrintErrorFor(entry.second.first, "Invalid parameters." + BlinkDurationOptions(range));
            return;
        }
    }
    // Stop is acted on only here, so a duration problem is reported even when the led word was
    // already wrong or was a query.
    if (stop)
        return;
    TargetAnswers answers(printer, TargetAnswers::AfterRefusal::GoOn);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& device = entry.second.first;
        answers.Run(device, [&] {
            // The mode is looked up on each target's own controller, so a target behind one in HBA
            // mode is refused while the others still blink.
            if (FindNamedControllerAncestor(device)->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED",
                                                                           "ATTR_VALUE_HBA_MODE_ENABLED_TRUE")) {
                printer.PrintError(kUnsupportedOperation);
                return false;
            }
            return ModifyLED(utilities, device, led == "on", duration);
        });
    }
}

} // namespace VWDCML_PRIVATE
