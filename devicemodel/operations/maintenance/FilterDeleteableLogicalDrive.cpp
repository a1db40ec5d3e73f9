#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"

namespace Operations {

namespace {

constexpr const char* kVolumeNumber = "ATTR_NAME_DRIVE_NUMBER";
constexpr const char* kLastDeleteable = "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE";
constexpr const char* kCaching = "ATTR_NAME_CACHING_ASSOCIATION";
constexpr const char* kNotLastCacheVolume = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY";

bool IsPrimaryVolume(const Core::Device& volume)
{
    return volume.HasAttributeWithValue(kCaching, "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
}

bool IsCacheVolume(const Core::Device& volume)
{
    return volume.HasAttributeWithValue(kCaching, "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
}

// With more than one cache array only a volume of the last one may go.
bool InLastCacheArray(const Core::DevicePtr& controller, const Core::Device& array)
{
    Core::DevicePtr last;
    for (const Core::DevicePtr& candidate : FindArrays(controller))
        if (IsCacheArray(*candidate))
            last = candidate;
    return last && last->GetValueFor("ATTR_NAME_ARRAY_LABEL") == array.GetValueFor("ATTR_NAME_ARRAY_LABEL");
}

void CheckPrimaryVolume(const Core::DevicePtr& volume, const Core::DevicePtr& controller, bool last,
                        Core::FilterReturn& answer)
{
    if (!last) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY");
        return;
    }
    const std::string cacheLun = volume->GetValueFor("ATTR_NAME_CACHE_LUN");
    if (!volume->HasAttribute(kVolumeNumber) || !volume->HasAttribute("ATTR_NAME_CACHE_LUN") ||
        cacheLun == volume->GetValueFor(kVolumeNumber) || !controller)
        return;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute(kVolumeNumber, cacheLun));
    const Core::DevicePtr cacheVolume = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!cacheVolume)
        return;
    const Core::DevicePtr cacheArray = ArrayOfVolume(cacheVolume);
    if (!FilterDeleteableLogicalDrive().Apply(cacheVolume).IsAvailable() &&
        (!cacheArray || cacheArray->GetValueFor(kLastDeleteable) != cacheLun))
        answer.SetUnavailable(kNotLastCacheVolume);
}

void CheckCacheVolume(const Core::Device& volume, bool last, Core::FilterReturn& answer)
{
    if (!IsCacheVolume(volume))
        return;
    if (!last) {
        answer.SetUnavailable(kNotLastCacheVolume);
        return;
    }
    if (volume.HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"))
        return;
    if (volume.HasAttributeWithValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
    else if (volume.HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_FLUSHING"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING");
}

// The shared filters that guard moving the volumes behind this one; the
// first refusal is the whole answer.
void CheckMoveFilters(const Core::DevicePtr& volume, Core::FilterReturn& answer)
{
    FilterControllerStatus controllerStatus;
    FilterTransformationCapable transformation;
    FilterCacheStatus cache;
    FilterIsNotCaching caching;
    for (Core::Filter* filter :
         std::initializer_list<Core::Filter*>{&controllerStatus, &transformation, &cache, &caching}) {
        const Core::FilterReturn shared = filter->Apply(volume);
        if (!shared.IsAvailable()) {
            answer = shared;
            return;
        }
    }
}

bool HasOtherFailedVolume(const Core::DevicePtr& array, const Core::Device& volume)
{
    std::size_t failed = 0;
    bool otherFailed = false;
    for (const Core::DevicePtr& drive : FindLogicalDrives(array)) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
            continue;
        ++failed;
        otherFailed = drive->GetValueFor(kVolumeNumber) != volume.GetValueFor(kVolumeNumber);
    }
    return failed >= 2 || (failed == 1 && otherFailed);
}

bool VolumeBehindHasTooLargeStripe(const Core::DevicePtr& array, const Core::Device& volume)
{
    if (!volume.HasAttribute("ATTR_NAME_DATA_OFFSET"))
        return false;
    const std::uint64_t offset = Common::StringToUInt64(volume.GetValueFor("ATTR_NAME_DATA_OFFSET"));
    for (const Core::DevicePtr& drive : FindLogicalDrives(array)) {
        if (drive->HasAttribute("ATTR_NAME_DATA_OFFSET") &&
            Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_DATA_OFFSET")) > offset &&
            drive->HasAttributeWithValue("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                                         "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"))
            return true;
    }
    return false;
}

// Tests 6 to 10: deleting a volume that is not the last one moves the
// volumes behind it.
void CheckMove(const Core::DevicePtr& volume, const Core::DevicePtr& array, const Core::DevicePtr& controller,
               Core::FilterReturn& answer)
{
    const std::string status =
        array->HasAttribute("ATTR_NAME_STATUS") ? array->GetValueFor("ATTR_NAME_STATUS") : "ATTR_VALUE_STATUS_OK";
    if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE") {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    } else if (status != "ATTR_VALUE_STATUS_OK") {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
        answer.SetUnavailableComment("The array status is not OK - ATTR_NAME_STATUS != OK");
    } else if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_MOVE_LUN_SUPPORTED",
                                                                 "ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    } else if (HasOtherFailedVolume(array, *volume)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE");
    } else if (VolumeBehindHasTooLargeStripe(array, *volume)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM");
        answer.SetUnavailableComment("A logical drive with a higher offset has a full stripe size which is larger "
                                     "than the controller transformation memory");
    }
}

} // namespace

Core::DevicePtr ArrayOfVolume(const Core::DevicePtr& volume)
{
    for (Core::DevicePtr device = volume; device; device = device->GetParent())
        if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            return device;
    return Core::DevicePtr();
}

bool IsCacheArray(const Core::Device& array)
{
    return array.HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
}

bool IsLastDeleteableVolume(const Core::Device& volume, const Core::Device& array)
{
    return volume.HasAttribute(kVolumeNumber) && array.HasAttribute(kLastDeleteable) &&
           volume.GetValueFor(kVolumeNumber) == array.GetValueFor(kLastDeleteable);
}

Core::FilterReturn FilterDeleteableLogicalDrive::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const Core::DevicePtr array = ArrayOfVolume(device);
    if (!device || !array || !device->HasAttribute(kVolumeNumber) || !array->HasAttribute(kLastDeleteable)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
        return answer;
    }
    const Core::DevicePtr controller = Core::FindOwningController(device);
    const bool last = IsLastDeleteableVolume(*device, *array);

    if (controller && controller->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR") &&
        !InLastCacheArray(controller, *array)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY");
        answer.SetUnavailableComment(
            "There is more than one cache array, and this logical volume is not in the last one");
        answer.SetFixAdvice("Find the last cache array and delete it");
        return answer;
    }
    if (IsPrimaryVolume(*device))
        CheckPrimaryVolume(device, controller, last, answer);
    else
        CheckCacheVolume(*device, last, answer);
    if (answer.IsAvailable() && !last)
        CheckMoveFilters(device, answer);
    if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED");
    if (answer.IsAvailable() && !last)
        CheckMove(device, array, controller, answer);
    return answer;
}

} // namespace Operations
