#include "devicemodel/structures/dumpers/FilterExtendedDrivemapController.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/ArrayController.h"

Core::FilterReturn FilterExtendedDrivemapController::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    const Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Subtree);
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(found.get());
    if (controller == nullptr || !controller->IsExtendedDriveMapSupported())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED");
    return answer;
}
