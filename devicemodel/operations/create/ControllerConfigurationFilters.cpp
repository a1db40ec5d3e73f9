#include "devicemodel/operations/create/ControllerConfigurationFilters.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

namespace {

constexpr const char* kDriveType = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";

bool HasUsableDrive(const Core::DevicePtr& controller)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
    return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
}

} // namespace

Core::FilterReturn FilterConfiguredController::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller && controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") &&
        Common::DecimalTextToInt(controller->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT")) != 0 &&
        HasUsableDrive(controller))
        answer.SetAvailable(true);
    if (!answer.IsAvailable())
        answer.SetUnavailableComment("There are no logical drives on this controller");
    return answer;
}

Core::FilterReturn FilterIsDataLogicalDevice::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
        if (!device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA")) {
            answer.SetUnavailable(kDriveType);
            answer.SetUnavailableComment("This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
                                         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
        }
    } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
        if (cache_ && !device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) {
            answer.SetUnavailable(kDriveType);
            answer.SetUnavailableComment("This array is not a cache array - ATTR_NAME_ARRAY_TYPE != "
                                         "ATTR_VALUE_ARRAY_TYPE_CACHE");
        } else if (!cache_ && !device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA")) {
            answer.SetUnavailable(kDriveType);
            answer.SetUnavailableComment("This array is not a data array - ATTR_NAME_ARRAY_TYPE != "
                                         "ATTR_VALUE_ARRAY_TYPE_DATA");
        }
    }
    return answer;
}

Core::FilterReturn FilterIsNotCaching::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller || !controller->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT"))
        return answer;
    if (Common::StringToInt16(controller->GetValueFor("ATTR_NAME_CACHE_ARRAY_COUNT")) != 0 ||
        Common::StringToInt16(controller->GetValueFor("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) != 0) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE");
        answer.SetUnavailableComment("The array controller currently has a OrrinCache array");
        answer.SetFixAdvice("Delete the OrrinCache on this controller");
    }
    return answer;
}

} // namespace Operations
