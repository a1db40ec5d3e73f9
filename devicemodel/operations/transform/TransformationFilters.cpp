/*
 * Decides whether an array may be transformed, and gives a reason when it may not. Four filters
 * each test one device and return at the first check that fails, with a null device passing them
 * all. ApplyArrayResizePreconditions chains two of them with filters from other headers, in a
 * fixed order where the first refusal becomes the answer. The remaining functions are plain tests
 * on RAID level and drive status, which callers combine with the filters.
 */
#include "devicemodel/operations/transform/TransformationFilters.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"

#include <initializer_list>
#include <string>

namespace Operations {

namespace {

// Builds a complete refusal in one expression, so a filter can return it directly. Advice is
// optional; with null, the answer carries no fix advice at all.
Core::FilterReturn Unavailable(const char* reason, const char* comment, const char* advice = nullptr)
{
    Core::FilterReturn answer;
    answer.SetUnavailable(reason);
    answer.SetUnavailableComment(comment);
    if (advice != nullptr)
        answer.SetFixAdvice(advice);
    return answer;
}

// Compares by content, since the left side is a std::string; the match is exact and
// case-sensitive.
bool OneOf(const std::string& value, std::initializer_list<const char*> values)
{
    for (const char* candidate : values)
        if (value == candidate)
            return true;
    return false;
}

// Climbs the parent chain, starting with the device itself, so an array returns itself and a
// volume inside one returns the enclosing array. A device with no array above it, such as a
// controller, ends the walk with null, which callers must test for.
Core::DevicePtr ArrayOf(Core::DevicePtr device)
{
    while (device && !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        device = device->HasParent() ? device->GetParent() : Core::DevicePtr();
    return device;
}

// An encrypted volume waiting for a key, re-keying or encoding.
bool IsInEncryptionTransition(const Core::Device& volume)
{
    // Without encryption switched on, neither the flags nor the status below are looked at.
    if (!volume.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        return false;
    for (const char* flag :
         {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT",
          "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
          "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING"})
        if (volume.IsAttributeTrue(flag))
            return true;
    // Reached when no flag is true; the status alone can still show that the volume is in
    // transition.
    return OneOf(volume.GetValueFor("ATTR_NAME_STATUS"),
                 {"ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED",
                  "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING", "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE",
                  "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"});
}

// One oversized volume is enough to rule out the whole device; a device without volumes gives
// false.
bool HasStripeTooLarge(const Core::DevicePtr& device)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(device))
        if (volume->IsAttributeTrue("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"))
            return true;
    return false;
}

} // namespace

Core::FilterReturn FilterTransformationCapable::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    Core::DevicePtr array = ArrayOf(device);
    // A device outside any array skips these checks but still gets the status and cache checks
    // further down.
    if (array) {
        if (array->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"))
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING",
                               "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE",
                               "Wait for the transformation to complete");
        // The volumes are scanned just when the controller supports encryption. One volume in
        // transition blocks the whole array, even if the filter was asked about a different volume
        // in it.
        Core::DevicePtr controller = Core::FindOwningController(array);
        if (controller &&
            controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE")) {
            for (const Core::DevicePtr& volume : FindLogicalDrives(array))
                if (IsInEncryptionTransition(*volume))
                    return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK",
                                       "The logical drive status is not OK");
        }
        // Tests the device passed in, not the array found above it, so a sibling volume in this
        // status does not cause a refusal here.
        if (device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF"))
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
                               "The logical drive is encrypted but controller encryption is OFF",
                               "Enable encryption on the controller");
    }
    if (device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED",
                           "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
                           "Can occur when a logical drive is deleted after an erase");
    // Looked up again from the device itself, because the earlier lookup happens only inside an
    // array. A cache size of "0" is refused unless the controller has powerless transformation
    // support: "0" with that attribute true passes, "0" without it does not.
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0") &&
        !controller->IsAttributeTrue("ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT"))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
                           "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
                           "Repair or add a cache board");
    return answer;
}

// Makes the same test as FilterArrayLDTransformStatus and gives the same reason; the two differ in
// their comment text.
Core::FilterReturn FilterArrayTransformationCapable::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && HasStripeTooLarge(device))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                           "A logical drive in the array has a stripe size too large to transform");
    return Core::FilterReturn();
}

Core::FilterReturn FilterArrayLDTransformStatus::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && HasStripeTooLarge(device))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                           "The volume full stripe size is larger than the controller transformation memory");
    return Core::FilterReturn();
}

Core::FilterReturn FilterArrayLDStatus::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device)
        return Core::FilterReturn();
    // The search for failed volumes runs before the encryption checks, so an array with both
    // problems reports the failed drive, the one that comes with advice.
    Core::DeviceFinder failed(device);
    failed.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    failed.AddCriterion(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    if (failed.FindFirst(Core::DeviceFinder::Subtree))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE",
                           "One or more logical drives have failed - ATTR_NAME_STATUS = FAILED",
                           "Replace the failed physical drives or perform Heal Array");
    for (const Core::DevicePtr& volume : FindLogicalDrives(device)) {
        if (OneOf(volume->GetValueFor("ATTR_NAME_STATUS"),
                  {"ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY",
                   "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING",
                   "ATTR_VALUE_STATUS_UNKNOWN", "ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE"}))
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
                               "The ATTR_NAME_STATUS attribute is ENCRYPTED_VOLUME_ENCRYPTION_OFF or "
                               "ENCRYPTED_VOLUME_WITHOUT_KEY or ENCRYPTION_MIGRATION or ENCRYPTED_VOLUME_REKEYING or "
                               "PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE or UNKNOWN");
        // A volume that lacks this attribute passes; one that has it passes only with the NO_OP
        // value.
        if (volume->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS") &&
            !volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                                           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "DEK backup/restore is in progress");
    }
    return Core::FilterReturn();
}

// Runs the checks from general to specific and returns the first refusal unchanged. The flag
// relaxes the last check alone, for callers that can accept spares that are too small.
Core::FilterReturn ApplyArrayResizePreconditions(const Common::shared_ptr<Core::Device>& device,
                                                 bool sparesMayBeTooSmall)
{
    Core::FilterReturn answer = FilterIsDataLogicalDevice().Apply(device);
    // Runs a filter only while the answer is still available. Without that test, a later filter
    // that passes would overwrite an earlier refusal.
    auto next = [&answer, &device](Core::Filter&& filter) {
        if (answer.IsAvailable())
            answer = filter.Apply(device);
    };
    next(FilterIsNotCaching());
    // A null device also gives a null cast, so it is refused here at the latest. That is what
    // makes the device dereference in the status check below safe to reach.
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    if (answer.IsAvailable() && (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
    next(FilterControllerStatus());
    next(FilterTransformationCapable());
    next(FilterArrayTransformationCapable());
    next(FilterCacheStatus());
    // With sparesMayBeTooSmall set, OK and SPARE_DRIVE_SIZE_TOO_SMALL both pass; with it clear,
    // only OK does. A degraded or failed status is refused either way.
    if (answer.IsAvailable() && !device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
        !(sparesMayBeTooSmall && device->HasAttributeWithValue("ATTR_NAME_STATUS",
                                                              "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL")))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    return answer;
}

// True as soon as one volume is RAID 50 or RAID 60; plain RAID 5 and RAID 6 do not count, because
// the whole value is compared.
bool HasParityGroupVolume(const Common::shared_ptr<Core::Device>& array)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60")
            return true;
    }
    return false;
}

// Unsupported drives and those in any listed erase state are excluded whatever the flag says,
// including after the erase has completed. A PREDICTIVE_FAILURE drive is excluded only when
// predictiveSpareRebuild is true; with false it remains eligible.
bool IsExcludedFromArrayGrowth(const std::string& status, bool predictiveSpareRebuild)
{
    for (const char* excluded :
         {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
          "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED"})
        if (status == excluded)
            return true;
    return predictiveSpareRebuild && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
}

} // namespace Operations
