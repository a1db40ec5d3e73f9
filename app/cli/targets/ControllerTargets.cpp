// Controller selection and admission: which controllers a selector names,
// and whether each may take part in the command.
#include "app/cli/engine/CTarget.h"
#include "app/cli/engine/DecimalText.h"
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/targets/TargetWords.h"
#include "app/startup/DeviceConditions.h"
#include "common/TextConversion.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

const char kArrayController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kFailedController[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";

const char kNoControllers[] =
    "No controllers detected. Possible causes:\n\t- The driver for the installed controller(s) "
    "is not loaded.\n\t- On LINUX, the scsi_generic (sg) driver module is not loaded.\n\tSee "
    "the README file for more details.";

const char kFirmware204Text[] =
    "The firmware running on this controller has a known potential for data loss that can occur while executing a "
    "surface analysis scan. This controller cannot be configured until the firmware is upgraded to version 2.08 or "
    "later. This issue affects all Orrin Array M310/M310e/M710 controllers running version 2.04 firmware.";
const char kNewerSoftwareText[] =
    "This controller has been configured with a more recent version of software.\nTo prevent data loss, "
    "configuration changes to this controller are not allowed.\nPlease upgrade to the latest version to be able to "
    "continue to configure this controller.";
const char kCacheProblemText[] =
    "The cache on this controller has a problem.\nTo prevent data loss, configuration changes to this controller "
    "are not allowed.\nPlease replace the cache to be able to continue to configure this controller.";
const char kCacheDetachedText[] = "The controller is disabled because the cache module is not attached. Please "
                                  "re-attach the cache module to re-enable the controller.";
const char kIncompatibleCacheText[] =
    "Incompatible Cache Module attached to this controller. Access to all storage connected to this controller has "
    "been disabled. Replace the Cache Module to re-enable all storage.";
// The last sentence points the user to the maker's advisory in neutral words.
const char kSurfaceAnalysisText[] =
    "A firmware update is recommended for this controller to prevent rare potential data write errors on a RAID 1 or "
    "RAID 1+0 volume in a scenario of concurrent background surface analysis and I/O write operations.  "
    "See the controller maker's customer advisory on this issue for the firmware version that corrects it.";
const char kRaid5WithoutCacheText[] =
    "RAID 5 Logical Volume detected without a cache module. Performance will be degraded.";

bool HasState(const Core::DevicePtr& controller, const char* state)
{
    return controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_STATE", state);
}

std::string Framed(const std::string& text, const std::string& prefix)
{
    // Built by appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
    return std::string(1, '\n').append(WordWrap(text, prefix)).append("\n\n");
}

} // namespace

bool CTarget::ResolveControllers(const std::string& selector, const std::string& commandWord)
{
    const Core::DevicePtr root = GetTreeRoot();
    const auto [key, value] = SplitKeyValue(selector, "=");
    if (selector != "all" && selector != "nonoa") {
        if (key == "slot") {
            AdmitControllers(FindDevicesOfType(root, kArrayController, {{"ATTR_NAME_SLOT", value}}), true);
        } else if (key == "serialnumber") {
            const std::string serial = ToUpperCase(value);
            AdmitControllers(
                FindDevicesOfType(root, kArrayController, {{"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", serial}}), true);
            if (devices_.IsEmpty()) {
                // Serial numbers are stored padded with blanks.
                for (const Core::DevicePtr& controller : FindDevicesOfType(root, kArrayController)) {
                    std::string stored = AttributeText(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
                    stored.erase(stored.find_last_not_of(" \t\r\n") + 1);
                    if (stored == serial) {
                        Core::DeviceList only;
                        only.PushBack(controller);
                        AdmitControllers(only, true);
                        break;
                    }
                }
            }
        } else if (key == "iocabinet") {
            const std::string cabinet = FindTargetWordValue(words_, "iocabinet");
            const std::string bay = FindTargetWordValue(words_, "iobay");
            const std::string chassis = FindTargetWordValue(words_, "iochassis");
            if (bay.empty())
                printer_.PrintError("Expecting \"iobay=#\"");
            if (chassis.empty())
                printer_.PrintError("Expecting \"iochassis=#\"");
            if (cabinet.empty())
                printer_.PrintError("Expecting \"iocabinet=#\"");
            if (!bay.empty() && !chassis.empty() && !cabinet.empty()) {
                AdmitControllers(FindDevicesOfType(root, kArrayController,
                                                   {{"ATTR_NAME_IO_CABINET", cabinet},
                                                    {"ATTR_NAME_IO_BAY", bay},
                                                    {"ATTR_NAME_IO_CHASSIS", chassis}}),
                                 true);
            }
        } else if (key == "index" || key == "first") {
            const Core::DeviceList all = FindDevicesOfType(root, kArrayController);
            // Only plain digits within the count select: a sign, a trailing
            // letter or a value past 32 bits must not wrap onto another
            // controller.
            unsigned long long position = 1;
            if (key == "index" && !ReadDecimalAtMost(value, all.Size(), position))
                position = 0;
            Core::DeviceList only;
            unsigned long long counted = 0;
            for (const Core::DevicePtr& controller : all) {
                if (++counted == position) {
                    only.PushBack(controller);
                    break;
                }
            }
            if (!only.IsEmpty())
                AdmitControllers(only, true);
        }
    } else {
        AdmitControllers(FindDevicesOfType(root, kArrayController), false);
        if (selector == "all") {
            for (const Core::DevicePtr& failed : FindDevicesOfType(root, kFailedController))
                devices_.PushBack(TargetDevice(failed, false));
        } else {
            devices_.Clear();
            for (const Core::DevicePtr& adapter : FindDevicesOfType(root, "ATTR_VALUE_TYPE_HBA"))
                devices_.PushBack(TargetDevice(adapter, false));
        }
    }
    if (devices_.IsEmpty() && IsCommandErrorFree() && ControllerChecksPassed()) {
        if (selector == "all") {
            if (commandWord != "diag")
                printer_.PrintError(kNoControllers);
        } else if (key == "slot" &&
                   !FindDevicesOfType(root, kFailedController, {{"ATTR_NAME_SLOT", value}}).IsEmpty()) {
            printer_.PrintError("The controller identified by \"" + selector +
                                "\" is in a failed state and no further information can be obtained.");
        } else {
            printer_.PrintError("The controller identified by \"" + selector + "\" was not detected.");
            undetectedSelector_ = selector;
        }
    }
    return IsCommandErrorFree();
}

void CTarget::AdmitControllers(const Core::DeviceList& candidates, bool reread)
{
    const bool keepRefused = HoldsWordPhrase(commandLine_, "show config detail");
    std::set<const Core::Device*> readAgain;
    for (const Core::DevicePtr& controller : candidates) {
        if (lock_ && IsControllerLockedElsewhere(controller)) {
            printer_.PrintError("\"" + GetCLIControllerName(controller) +
                                "\" is locked by another instance of a configuration utility.");
            continue;
        }
        // Read before it is judged: until a command first names it, the tree
        // holds the controller without its drives, and the warning about
        // drives whose data a change would lose could list none of them.
        if (reread) {
            RefreshController(controller);
            readAgain.insert(controller.get());
        }
        // A controller read here counts as refreshed: the command's own
        // refresh would only read it a second time.
        if (CheckFirmwareNeedsUpgrade(controller) && CheckApplicationNeedsUpgrade(controller) &&
            CheckCacheStatus(controller)) {
            WarnSurfaceAnalysisFirmware(controller);
            if (!lock_)
                WarnRaid5WithoutCache(controller);
            devices_.PushBack(TargetDevice(controller, reread));
        } else if (keepRefused) {
            devices_.PushBack(TargetDevice(controller, reread));
        }
    }
    if (!IsCommandErrorFree()) {
        accepted_.Clear();
        devices_.Clear();
        return;
    }
    for (const auto& entry : devices_) {
        const Core::DevicePtr& device = entry.second.first;
        if (reread && device && readAgain.count(device.get()) == 0)
            RefreshController(device);
        accepted_.PushBack(device);
    }
}

void CTarget::PrintControllerSummaryAndRefusal(const Core::DevicePtr& controller, const std::string& text, bool wrap,
                                               const std::string& prefix)
{
    printer_.PrintLine();
    CShowOp(false, printer_, false, false, false, false, false, false).RunOn(controller);
    if (wrap)
        printer_.PrintLine(Framed(text, prefix));
    else
        printer_.Print(text);
}

bool CTarget::CheckFirmwareNeedsUpgrade(const Core::DevicePtr& controller)
{
    PrintControllerConfigurationWarnings(printer_, controller, true);
    if (!VWDCOMMON::ControllerNeedsFirmwareUpgrade(*controller))
        return true;
    PrintControllerSummaryAndRefusal(controller, kFirmware204Text, true, "FIRMWARE UPGRADE REQUIRED: ");
    firmwareUpgrade_ = true;
    return false;
}

bool CTarget::CheckApplicationNeedsUpgrade(const Core::DevicePtr& controller)
{
    if (!HasState(controller, "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION"))
        return true;
    PrintControllerSummaryAndRefusal(controller, kNewerSoftwareText, true, "APPLICATION UPGRADE REQUIRED: ");
    applicationUpgrade_ = true;
    return false;
}

bool CTarget::CheckCacheStatus(const Core::DevicePtr& controller)
{
    const char prefix[] = "CACHE STATUS PROBLEM DETECTED: ";
    std::string text;
    if (HasState(controller, "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM") &&
        controller->HasAttribute("ATTR_NAME_CACHE_STATE") &&
        !controller->HasAttributeWithValue("ATTR_NAME_CACHE_STATE",
                                           "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE"))
        text += Framed(kCacheProblemText, prefix);
    if (HasState(controller, "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"))
        text += Framed(kCacheDetachedText, prefix);
    if (HasState(controller, "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED"))
        text += Framed(kIncompatibleCacheText, prefix);
    if (text.empty())
        return true;
    PrintControllerSummaryAndRefusal(controller, text, false, std::string());
    cacheProblem_ = true;
    return false;
}

void CTarget::WarnSurfaceAnalysisFirmware(const Core::DevicePtr& controller) const
{
    if (controller->HasAttributeWithValue("ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE",
                                          "ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE"))
        printer_.PrintLine(Framed(kSurfaceAnalysisText, "FIRMWARE UPGRADE REQUIRED: "));
}

void CTarget::WarnRaid5WithoutCache(const Core::DevicePtr& controller) const
{
    if (controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE",
                                          "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE"))
        printer_.PrintLine(Framed(kRaid5WithoutCacheText, "Warning: "));
}

} // namespace VWDCML_PRIVATE
