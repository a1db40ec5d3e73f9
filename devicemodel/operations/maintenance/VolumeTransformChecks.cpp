#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"

namespace Operations {

namespace {

constexpr const char* kErasing = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";

bool AnyAssociatedDriveErasing(const Core::DevicePtr& array, const char* association)
{
    Core::DeviceAssociationPtr drives = array->GetAssociation(association);
    if (!drives)
        return false;
    for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_STATUS", kErasing))
            return true;
    return false;
}

} // namespace

Core::DevicePtr FindArrayOfVolume(const Core::DevicePtr& volume)
{
    if (!volume)
        return Core::DevicePtr();
    Core::DeviceFinder finder(volume);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    return finder.FindFirst(Core::DeviceFinder::Upward);
}

Core::FilterReturn ApplyVolumeTransformOpening(const Core::DevicePtr& volume, Core::DevicePtr& array)
{
    Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(volume);
    ApplyWhileAvailable(answer, FilterIsNotCaching(), volume);
    ApplyWhileAvailable(answer, FilterControllerStatus(), volume);
    ApplyWhileAvailable(answer, FilterTransformationCapable(), volume);
    ApplyWhileAvailable(answer, FilterCacheStatus(), volume);
    array = FindArrayOfVolume(volume);
    if (answer.IsAvailable() && !array)
        answer.SetAvailable(false);
    return answer;
}

void CheckVolumeArrayReady(Core::FilterReturn& answer, const Core::DevicePtr& array, const Core::Device& volume)
{
    if (!answer.IsAvailable())
        return;
    if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                                     "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES");
        return;
    }
    if (AnyAssociatedDriveErasing(array, "ASSOCIATION_DATA_DRIVE") ||
        AnyAssociatedDriveErasing(array, "ASSOCIATION_SPARE_DRIVE") ||
        volume.HasAttributeWithValue("ATTR_NAME_STATUS", kErasing)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_ERASING");
        return;
    }
    CheckArrayStatusForVolumeChange(answer, *array);
}

void CheckArrayStatusForVolumeChange(Core::FilterReturn& answer, const Core::Device& array)
{
    if (!answer.IsAvailable())
        return;
    const std::string status =
        array.HasAttribute("ATTR_NAME_STATUS") ? array.GetValueFor("ATTR_NAME_STATUS") : "ATTR_VALUE_STATUS_OK";
    if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    else if (status != "ATTR_VALUE_STATUS_OK")
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
}

bool HasSubCapabilities(const Core::Capability& node)
{
    return node.SubCapabilitiesBegin() != node.SubCapabilitiesEnd();
}

} // namespace Operations
