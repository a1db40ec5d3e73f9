// "show config": each target controller, then its configuration devices in
// the logical order (ports, each array with its logical drives, data drives
// and spares, then the drives in no array, enclosures and their processors).
#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/ShowRuns.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/DeviceOrder.h"
#include "app/cli/targets/SparePlacements.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

const char* const kConfigDeviceTypes[] = {
    "ATTR_VALUE_TYPE_PORT",
    "ATTR_VALUE_TYPE_ARRAY",
    "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
    "ATTR_VALUE_TYPE_REMOTE_VOLUME",
    "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
    "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
    "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
    "ATTR_VALUE_TYPE_EXPANDER",
    "ATTR_VALUE_TYPE_SEP",
};

Core::DeviceList FindBelow(const Core::DevicePtr& controller, const std::string& type, const char* association)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    if (association != nullptr)
        finder.AddAssociationCriterion(association);
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

// Processors appear in the model only once discovered: each enclosure, then
// the controller, runs its discovery when it offers one.
void DiscoverBelow(const Core::DevicePtr& controller, const std::string& operationName)
{
    Core::DeviceList owners = FindBelow(controller, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", nullptr);
    owners.PushBack(controller);
    for (const Core::DevicePtr& owner : owners) {
        if (owner->HasOperation(operationName))
            owner->PerformOperation(owner->GetOperation(operationName));
    }
}

bool IsUnassignedOrHbaMode(const Core::DevicePtr& drive)
{
    const std::string driveType = drive->GetValueFor("ATTR_NAME_DRIVE_TYPE");
    return driveType == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" || driveType == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE" ||
           driveType == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING";
}

// Appends the controller's devices of the type in search order. Drives come
// as unassigned and HBA-mode drives, transient data drives, then data
// drives; spare drives only after each of their arrays.
void CollectConfigDevices(const Core::DevicePtr& controller, const std::string& type, Core::DeviceList& devices)
{
    if (type == "ATTR_VALUE_TYPE_SEP")
        DiscoverBelow(controller, "OPERATION_DISCOVER_SEPS");
    else if (type == "ATTR_VALUE_TYPE_EXPANDER")
        DiscoverBelow(controller, "OPERATION_DISCOVER_EXPANDERS");

    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
        // A drive that fits two of the passes (a data drive pending HBA
        // mode) is listed once, where the first pass put it.
        std::set<const Core::Device*> listed;
        const auto appendOnce = [&](const Core::DevicePtr& drive) {
            if (listed.insert(drive.get()).second)
                devices.PushBack(drive);
        };
        const Core::DeviceList transient = FindBelow(controller, type, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
        for (const Core::DevicePtr& drive : FindBelow(controller, type, nullptr)) {
            if (IsUnassignedOrHbaMode(drive))
                appendOnce(drive);
        }
        for (const Core::DevicePtr& drive : transient)
            appendOnce(drive);
        for (const Core::DevicePtr& drive : FindBelow(controller, type, "ASSOCIATION_DATA_DRIVE"))
            appendOnce(drive);
        return;
    }
    for (const Core::DevicePtr& device : FindBelow(controller, type, nullptr)) {
        devices.PushBack(device);
        if (type != "ATTR_VALUE_TYPE_ARRAY" || !device->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
            continue;
        const Core::DeviceAssociationPtr spares = device->GetAssociation("ASSOCIATION_SPARE_DRIVE");
        for (auto it = spares->DevicesBegin(); it != spares->DevicesEnd(); ++it)
            devices.PushBack(*it);
    }
}

} // namespace

void StorageCLI::ShowConfig(bool detail)
{
    StorageUTILS& utilities = *utilities_;
    if (utilities.RejectUnusedParameters() || utilities.devices.IsEmpty())
        return;
    const Core::DevicePtr first = utilities.devices.Begin()->second.first;
    if (first->HasAttribute("ATTR_NAME_TYPE") && !CMFacade::IsDeviceOfType(first, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
        !CMFacade::IsDeviceOfType(first, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")) {
        printer_.PrintError("The target must be a controller when using the \"config\" parameter.");
        return;
    }
    for (auto& entry : utilities.devices) {
        if (!IsCommandErrorFree())
            break;
        const Core::DevicePtr controller = entry.second.first;
        CShowOp operation(detail, printer_, true, false, physicalView_, false, false, true);
        // A locked-up controller has no configuration to lay out: its
        // lockup line is all there is.
        if (CMFacade::IsDeviceOfType(controller, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")) {
            RunShowOn(operation, controller);
            continue;
        }
        if (!entry.second.second) {
            RefreshController(controller);
            entry.second.second = true;
        }
        printer_.PrintLine();
        RunShowOn(operation, controller);
        operation.lastSection = GetCLIDeviceName(controller, 0);
        printer_.PrintLine();

        Core::DeviceList devices;
        for (const char* type : kConfigDeviceTypes)
            CollectConfigDevices(controller, type, devices);
        // The tree is always laid out by array, whatever the view.
        SortDevices(devices, false);
        ClearSparePlacements();
        RunShowOnDevices(operation, devices);
        printer_.PrintLine();
    }
}

} // namespace VWDCML_PRIVATE
