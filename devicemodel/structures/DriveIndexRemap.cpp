/*
 * Finds the controller a device belongs to, reads its drives-per-port count and renumbers a drive
 * index with it; the attribute builder only wraps that number in a map.
 */
#include "devicemodel/structures/DriveIndexRemap.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/OwningController.h"

std::uint16_t RemapDriveIndexPerPort(std::uint16_t index, const Core::DevicePtr& device)
{
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    if (!owner)
        return index;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    const Core::DevicePtr controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!controller || !controller->HasAttribute("ATTR_NAME_DRIVES_PER_PORT"))
        return index;
    const std::uint16_t perPort = Common::StringToUInt16(controller->GetValueFor("ATTR_NAME_DRIVES_PER_PORT"));
    // With 12 drives per port, index 16 is place 2 on port 2, both counted from 0, and becomes 2 +
    // 2 * 12 = 26.
    return static_cast<std::uint16_t>(index % 7 + (index / 7) * perPort);
}

Core::AttributeMap MakeRemappedDeviceNumberAttribute(std::uint16_t index, const Core::DevicePtr& device)
{
    return MakeDeviceNumberAttribute(RemapDriveIndexPerPort(index, device));
}
