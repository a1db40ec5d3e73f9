// The show command's filters over the resolved targets: by drive interface
// and by erase pattern. Both replace the list by the drives they keep, each
// not yet refreshed in this command.
#include "app/cli/engine/StorageUTILS.h"

#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>
#include <iterator>

namespace VWDCML_PRIVATE {

namespace {

const char* const kDriveTypes[] = {"parallelscsi", "sas",    "saslogical", "sata",
                                   "satalogical",  "ss_sas", "ss_sata",    "?"};

bool IsDriveTypeWord(const std::string& word)
{
    return std::find(std::begin(kDriveTypes), std::end(kDriveTypes), word) != std::end(kDriveTypes);
}

TargetDeviceList Unrefreshed(const Core::DeviceList& devices)
{
    TargetDeviceList targets;
    for (const Core::DevicePtr& device : devices)
        targets.PushBack(TargetDevice(device, false));
    return targets;
}

bool OffersValue(const Core::DevicePtr& device, const std::string& attributeName, const std::string& operationName,
                 const std::string& value)
{
    if (!device->HasOperation(operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    if (!operation)
        return false;
    Core::CapabilityFinder finder(operation->GetCapability(device));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    CMFacade::CapabilityPtr choice;
    CMFacade::GetParameterRange(choice, finder.FindFirst(), attributeName, value);
    return static_cast<bool>(choice);
}

} // namespace

bool StorageUTILS::FilterTargetsByDriveType(const std::string& driveType)
{
    if (!IsDriveTypeWord(driveType)) {
        printer.Print("Invalid drive type specified.\n");
        // Nothing was shown: the turn failed although the text is no error
        // form.
        MarkCommandFailed();
        return false;
    }
    if (driveType == "?") {
        if (!devices.IsEmpty())
            facade.AnswerDriveTypeQuery(FindNamedControllerAncestor(devices.Begin()->second.first), driveType, true);
        return false;
    }
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType);
    Core::DeviceList kept;
    for (const auto& entry : devices) {
        const Core::DevicePtr& device = entry.second.first;
        if (!CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
            printer.PrintError("The specified target must be a physical drive.");
            return false;
        }
        if (device->HasAttributeWithValue("ATTR_NAME_INTERFACE", wanted))
            kept.PushBack(device);
    }
    devices = Unrefreshed(kept);
    return true;
}

void StorageUTILS::FilterTargetsByErasePattern(const std::string& attributeName, const std::string& operationName,
                                               const std::string& typed)
{
    const std::string value = CMFacade::CLIValueToAttributeValue(attributeName, typed);
    Core::DeviceList kept;
    for (const auto& entry : devices) {
        const Core::DevicePtr& device = entry.second.first;
        if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
            device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") &&
            OffersValue(device, attributeName, operationName, value))
            kept.PushBack(device);
    }
    devices = Unrefreshed(kept);
}

} // namespace VWDCML_PRIVATE
