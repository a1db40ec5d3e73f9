// Two controller-level reports of show: the solid-state drive wear report
// ("ssdinfo") and the serial numbers of the controllers that created the
// drives' configuration ("pdctrlinfo").
#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/facade/CapabilityMask.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/DeviceOrder.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

// Both reports first refuse leftover parameters and targets of the wrong type, so a bad command
// line ends before any device output. The wear report then sorts the targets and hands them to one
// prepared show object through RunShowOnTargets. The serial number report prints its own lines
// instead: for each controller it switches a capability mask on, reads the controller again, walks
// its drives and switches the mask off.
const char kReadControllerInfoMask[] = "ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO";

// False after printing the error at the first target of another type.
bool AllTargetsOfTypes(const TargetDeviceList& targets, std::initializer_list<const char*> types,
                       const CLIPrinter& printer)
{
    // One wrong target fails the whole list, and an empty list passes. For an HBA checked against
    // the three types of the wear report, the first comparison fails, the second matches and the
    // third is skipped by the short circuit.
    for (const auto& entry : targets) {
        bool matches = false;
        for (const char* type : types)
            matches = matches || CMFacade::IsDeviceOfType(entry.second.first, type);
        if (!matches) {
            printer.PrintError("The specified target must be a controller.");
            return false;
        }
    }
    return true;
}

std::string LabelledValue(const Core::DevicePtr& device, const std::string& attributeName)
{
    return LookupCLIString(attributeName) + ": " + device->GetValueFor(attributeName);
}

} // namespace

void StorageCLI::ShowSsdInfo()
{
    StorageUTILS& utilities = *utilities_;
    const bool detail = TakeFlagParameter(utilities.parameters, "detail");
    const bool summary = TakeFlagParameter(utilities.parameters, "summary");
    const bool both = detail && summary;
    if (both)
        printer_.PrintError("Invalid parameters.");
    // The leftover check stands first in the condition, so it still runs when detail and summary
    // were given together.
    if (utilities.RejectUnusedParameters() || both)
        return;
    // A failed controller is listed by its lockup line.
    if (!AllTargetsOfTypes(utilities.devices,
                           {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_TYPE_HBA",
                            "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"},
                           printer_))
        return;
    SortTargetDevices(utilities.devices, physicalView_);
    CShowOp operation(detail, printer_, false, false, false, true, summary, false);
    printer_.PrintLine();
    RunShowOnTargets(operation, utilities.devices);
    printer_.PrintLine();
    if (summary)
        PrintSsdTotals(operation);
}

void StorageCLI::ShowPdCtrlInfo()
{
    StorageUTILS& utilities = *utilities_;
    if (utilities.RejectUnusedParameters())
        return;
    // Narrower than the wear report: an HBA or a failed controller is refused here, before any
    // mask is switched.
    if (!AllTargetsOfTypes(utilities.devices, {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, printer_))
        return;
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& controller = entry.second.first;
        // Drives report their creating controller only while the mask is on,
        // and only after the controller is read again.
        SetCapabilityMask(kReadControllerInfoMask, "on");
        RefreshController(controller);

        std::string heading = GetCLIDeviceName(controller, 0);
        // A controller without the serial number attribute is headed by its name alone.
        if (controller->HasAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"))
            heading += " " + LabelledValue(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
        printer_.Print(heading + "\n");

        // The search has to follow the refresh, so that it finds the drives as they were read with
        // the mask on.
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        Core::DeviceList drives;
        finder.Find(drives, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& drive : drives) {
            // Drives that lack the attribute are passed over silently; if none has it, the
            // controller shows only its heading.
            if (drive->HasAttribute("ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER"))
                printer_.Print("   " + GetCLIDeviceName(drive, 0) + " " +
                               LabelledValue(drive, "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER") + "\n");
        }
        // Switched off inside the loop, so the mask is on for one controller's reading and listing
        // at a time and the next pass sets it again.
        SetCapabilityMask(kReadControllerInfoMask, "off");
        printer_.PrintLine();
    }
}

} // namespace VWDCML_PRIVATE
