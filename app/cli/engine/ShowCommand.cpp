// The show command: picks its form by the first parameter, narrows and
// orders the targets, and hands each to the show or status object.
#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/DeviceOrder.h"
#include "app/cli/targets/SparePlacements.h"
#include "devicemodel/core/Device.h"

#include <algorithm>
#include <iterator>

namespace VWDCML_PRIVATE {

namespace {

const char* const kErasePatterns[] = {"overwrite", "block", "crypto", "random_random_zero", "random_zero", "zero"};

std::string ErasePatternOptions()
{
    std::string text = "Available options are:";
    for (const char* pattern : kErasePatterns)
        text += std::string("\n   ") + pattern;
    return text + "\n";
}

bool IsErasePattern(const std::string& word)
{
    return std::find(std::begin(kErasePatterns), std::end(kErasePatterns), word) != std::end(kErasePatterns);
}

// The empty text for an empty list matches no named form, so a plain "show" ends up in
// ShowDevices.
std::string FirstParameterName(const ParameterList& parameters)
{
    return parameters.IsEmpty() ? std::string() : parameters.begin()->first;
}

} // namespace

// Sorts the targets first, so that the forms start from ordered devices, then chooses by the first
// parameter alone. The form name is a copy and stays valid when its entry is taken out of the
// list.
void StorageCLI::Show()
{
    StorageUTILS& utilities = *utilities_;
    SortTargetDevices(utilities.devices, physicalView_);
    const std::string form = FirstParameterName(utilities.parameters);
    if (form == "status") {
        ShowStatus();
    } else if (form == "config") {
        // Takes only a bare "config". An entry such as "config=x" stays in the list and is left to
        // RejectUnusedParameters, as is a "detail" that does not come directly after "config".
        TakeFlagParameter(utilities.parameters, "config");
        const bool detail =
            FirstParameterName(utilities.parameters) == "detail" && TakeFlagParameter(utilities.parameters, "detail");
        if (!utilities.RejectUnusedParameters())
            ShowConfig(detail);
    } else if (form == "ssdinfo") {
        TakeFlagParameter(utilities.parameters, "ssdinfo");
        ShowSsdInfo();
    } else if (form == "eula") {
        TakeFlagParameter(utilities.parameters, "eula");
        ShowEula();
    } else if (form == "pdctrlinfo") {
        TakeFlagParameter(utilities.parameters, "pdctrlinfo");
        ShowPdCtrlInfo();
    } else if (form == "erasepattern") {
        // The parameter is left in the list here, because ShowErasePattern reads the pattern from
        // its value.
        ShowErasePattern(false);
    } else {
        ShowDevices();
    }
}

void StorageCLI::ShowStatus()
{
    StorageUTILS& utilities = *utilities_;
    // Both parameters are taken before any check, so that only unknown ones remain for
    // RejectUnusedParameters. "status" must come without a value; "status=x" is refused before the
    // targets are narrowed.
    const std::string status = TakeParameterValue(utilities.parameters, "status", "");
    const std::string driveType = TakeParameterValue(utilities.parameters, "drivetype", "");
    if (!status.empty()) {
        printer_.PrintError("Invalid parameters. status ");
        return;
    }
    if (!driveType.empty() && !utilities.FilterTargetsByDriveType(driveType))
        return;
    if (utilities.RejectUnusedParameters())
        return;
    ClearPrintedSpareDriveIds();
    printer_.PrintLine();
    RunStatusOnTargets(CStatusOp(printer_), utilities.devices);
    printer_.PrintLine();
}

// Handles a plain "show" and the forms that do not start with a name Show knows. "detail" and
// "drivetype" are taken wherever they stand, and what is left decides: "show detail config"
// arrives here, loses "detail" and goes on to ShowConfig with detail true.
void StorageCLI::ShowDevices()
{
    StorageUTILS& utilities = *utilities_;
    const bool detail = TakeFlagParameter(utilities.parameters, "detail");
    const std::string driveType = TakeParameterValue(utilities.parameters, "drivetype", "");
    if (!driveType.empty() && !utilities.FilterTargetsByDriveType(driveType))
        return;
    if (!utilities.parameters.IsEmpty()) {
        // "show detail config" is "show config detail".
        const std::string form = FirstParameterName(utilities.parameters);
        if (form == "config") {
            TakeFlagParameter(utilities.parameters, "config");
            if (!utilities.RejectUnusedParameters())
                ShowConfig(detail);
        } else if (form == "erasepattern") {
            ShowErasePattern(detail);
        } else {
            // Called for its report only; the command ends here whatever it answers.
            utilities.RejectUnusedParameters();
        }
        return;
    }
    // One named device is shown in detail; a wildcard selection as a list.
    const bool showDetail = detail || !TargetHasWildcard(utilities.commandLine);
    CShowOp operation(showDetail, printer_, false, false, physicalView_, false, false, false);
    operation.targetText = arraySelector_;
    printer_.PrintLine();
    // Show has already sorted once and so placed the spares; the second sort has to start with
    // none placed to build its keys afresh.
    ClearSparePlacements();
    SortTargetDevices(utilities.devices, physicalView_);
    // The key pass placed every spare; the printer starts with none placed,
    // so that a spare listed alone still gets its array's heading.
    ClearSparePlacements();
    // Comes before the printing, so that the controllers are shown from refreshed data.
    RefreshControllerTargets();
    RunShowOnTargets(operation, utilities.devices);
    printer_.PrintLine();
}

// The second member of a target marks a controller as already refreshed. ShowConfig tests and sets
// the same mark, so a target is not refreshed twice. The references matter: on a copy the mark
// would be lost.
void StorageCLI::RefreshControllerTargets()
{
    for (auto& entry : utilities_->devices) {
        TargetDevice& target = entry.second;
        if (target.second || !CMFacade::IsDeviceOfType(target.first, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            continue;
        RefreshController(target.first);
        target.second = true;
    }
}

// Asking with "?" lists the patterns and is no failure, while an unknown or missing pattern prints
// the same list and marks the turn failed. The detail flag is true only when ShowDevices has taken
// "detail" first, as in "show detail erasepattern=zero".
void StorageCLI::ShowErasePattern(bool detail)
{
    StorageUTILS& utilities = *utilities_;
    const std::string pattern = TakeParameterValue(utilities.parameters, "erasepattern", "");
    if (pattern == "?") {
        printer_.Print(ErasePatternOptions());
        return;
    }
    if (!IsErasePattern(pattern)) {
        printer_.Print("Error:  Invalid parameters. erasepattern \n");
        printer_.Print(ErasePatternOptions());
        // Nothing was shown: the turn failed although the text is no error
        // form.
        MarkCommandFailed();
        return;
    }
    if (utilities.RejectUnusedParameters())
        return;
    // Narrows the target list itself, so an empty list afterwards means that no target fits the
    // pattern, and the error is printed in place of an empty listing.
    utilities.FilterTargetsByErasePattern("ATTR_NAME_ERASE_PATTERN", "OPERATION_WRITE_ERASE_DRIVE", pattern);
    const CShowOp operation(detail, printer_, false, false, false, false, false, false);
    if (utilities.devices.IsEmpty())
        printer_.PrintError("The specified device does not have any supported physical drives.");
    else
        RunShowOnTargets(operation, utilities.devices);
}

} // namespace VWDCML_PRIVATE
