#include "app/cli/config/ArrayDriveItems.h"

#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveAddressParts.h"
#include "app/cli/show/SizeFormatting.h"
#include "app/client/HttpText.h"
#include "app/startup/PropertyRows.h"
#include "devicemodel/core/Capability.h"

#include <cstdlib>

namespace VWDCML_PRIVATE {

Core::DevicePtr ArrayOfTarget(const Core::DevicePtr& target)
{
    if (!target)
        return Core::DevicePtr();
    if (CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY"))
        return target;
    if (CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        const Core::DevicePtr parent = ParentOf(target);
        if (parent && CMFacade::IsDeviceOfType(parent, "ATTR_VALUE_TYPE_ARRAY"))
            return parent;
    }
    return Core::DevicePtr();
}

double DriveSizeInMiB(const Core::DevicePtr& drive)
{
    int unit = kUnitMB;
    return ConvertBlockTextToUnit(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), unit);
}

double SmallestDriveSizeInMiB(const Core::DeviceList& drives, double none)
{
    bool first = true;
    double smallest = none;
    for (const Core::DevicePtr& drive : drives) {
        const double size = DriveSizeInMiB(drive);
        if (first || size < smallest)
            smallest = size;
        first = false;
    }
    return smallest;
}

Core::DeviceList DrivesOf(const Core::DevicePtr& device, const char* association)
{
    return device ? VWDCOMMON::AssociatedDevices(device, association) : Core::DeviceList();
}

bool HasStatus(const Core::DevicePtr& device, const char* status)
{
    return device->HasAttributeWithValue("ATTR_NAME_STATUS", status);
}

bool IsDriveExposedToOs(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
}

bool IsDriveBootTarget(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
}

long CapabilityNumber(const Common::shared_ptr<Core::Capability>& capability, const char* name)
{
    return std::strtol(capability->GetValueFor(name).c_str(), nullptr, 10);
}

std::vector<DriveListItem> ResolveDriveListItems(const Core::DevicePtr& controller, const std::string& list)
{
    std::vector<DriveListItem> items;
    for (const std::string& text : VWDCLIENT_PRIVATE::SplitString(list, ",")) {
        if (text.empty())
            continue;
        DriveListItem item;
        item.text = text;
        item.parts = VWDCLIENT_PRIVATE::SplitString(text, ":");
        item.address = JoinDriveIdParts(item.parts);
        item.fromRange = item.parts.back().find('*') != std::string::npos;
        item.drive = CMFacade::FindPhysicalDriveById(controller, item.parts, false);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace VWDCML_PRIVATE
