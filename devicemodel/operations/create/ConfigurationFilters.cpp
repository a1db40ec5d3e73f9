/*
 * Decides whether an array or a logical drive can be created on a device and, if not, gives the
 * reason to show. Each filter runs its checks in a fixed order and returns at the first failure,
 * so the order decides which reason is reported when several apply. FilterCreateArray and
 * FilterCreateLogicalDrive hold the real checks. The filters for unused space and for unassigned
 * drives find the right device and pass the question on to them.
 */
#include "devicemodel/operations/create/ConfigurationFilters.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterControllerStatusHBAMode.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/OwningController.h"

namespace Operations {

namespace {

// 33554432 blocks, the same figure as kMinimumCachedDataBlocks in CacheableDataVolumes.h: the
// smallest cache volume is as large as the smallest data volume worth caching.
constexpr std::uint32_t kMinimumCachingVolumeBlocks = 0x2000000;
constexpr std::uint64_t kMinimumDataVolumeBlocks = 32130;

Core::FilterReturn NotApplicable()
{
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

// The comment adds detail to the reason code; without one the answer carries the reason alone.
Core::FilterReturn Unavailable(const char* reason, const char* comment = nullptr)
{
    Core::FilterReturn answer(reason);
    if (comment != nullptr)
        answer.SetUnavailableComment(comment);
    return answer;
}

// The first array controller at or below the device's owning controller;
// null when there is none.
Schema::ArrayController* FindArrayController(const Core::DevicePtr& owner)
{
    if (!owner)
        return nullptr;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    // The raw pointer holds no reference, so it is good only while the device tree keeps the
    // controller. When nothing is found, the cast of null gives null.
    return dynamic_cast<Schema::ArrayController*>(finder.FindFirst(Core::DeviceFinder::Subtree).get());
}

// Both attributes must be published with these values; a device that lacks either one does not
// count as locked.
bool EncryptedVolumeCreationLocked(const Core::Device& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") &&
           device.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED",
                                        "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE");
}

bool ConfigLockedOut(const Core::Device& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT",
                                        "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE");
}

// Whether the controller has at least one unassigned drive fit for a new array. Healthy drives are
// looked for first; drives predicted to fail count only while predictive spare rebuild is off.
bool HasCreatableDrive(const Core::DevicePtr& controller)
{
    const bool predictiveRebuild = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                                     "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    for (const char* status : {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}) {
        // A drive predicted to fail would at once be rebuilt onto a spare.
        if (predictiveRebuild && std::string(status) == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE")
            break;
        // A new finder for each status, so that the two status criteria never end up in one
        // search.
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_STATUS", status));
        if (finder.FindFirst(Core::DeviceFinder::Subtree))
            return true;
    }
    return false;
}

} // namespace

// Gives CachingVolumeCapability.cpp the limit that FilterCreateLogicalDrive uses, so the two
// cannot drift apart.
std::uint32_t GetMinimumCachingVolumeBlocks()
{
    return kMinimumCachingVolumeBlocks;
}

Core::FilterReturn FilterCreateArray::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::DevicePtr owner = GetOwningControllerOrHba(device);
    // The owner itself must be an array controller here, whereas FilterCreateLogicalDrive also
    // accepts one found below the owner.
    auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
    if (controller == nullptr)
        return NotApplicable();

    Core::FilterReturn answer = FilterControllerStatusHBAMode().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (EncryptedVolumeCreationLocked(*device))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT");
    answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    // Arrays and logical drives are each held to the same limit, and reaching it is enough to
    // refuse because the creation would add one more. With a limit of 64, 63 arrays pass and 64 do
    // not.
    const std::size_t limit = controller->GetMaxLogicalDevices();
    if (FindArrays(owner).Size() >= limit)
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED");
    if (FindLogicalDrives(owner).Size() >= limit)
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED");
    // This search comes after the counts, so a full controller reports its limit rather than a
    // lack of drives.
    if (!HasCreatableDrive(owner))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE");
    if (ConfigLockedOut(*device))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT");
    // Still the available answer of FilterControllerStatus, since every later check either
    // returned its own reason or passed.
    return answer;
}

// `device` is the array that is to hold the new volume. Its status, free space and next offset are
// read from it, while the support flags and the configuration lockout come from the array
// controller and the volume count from the owner. `cachingVolume_` selects the kind of volume, and
// with it the rounding and the minimum size.
Core::FilterReturn FilterCreateLogicalDrive::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::DevicePtr owner = GetOwningControllerOrHba(device);
    Schema::ArrayController* arrayController = FindArrayController(owner);
    if (arrayController == nullptr)
        return NotApplicable();

    Core::FilterReturn answer = FilterIsDataLogicalDevice(cachingVolume_).Apply(device);
    if (!answer.IsAvailable())
        return answer;
    const bool largeDrives =
        arrayController->HasAttributeWithValue("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
                                               "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE");
    const bool enhancedRpi = arrayController->HasAttributeWithValue("ATTR_NAME_ENHANCED_RPI_SUPPORTED",
                                                                    "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE");

    // Both status filters are applied to the owner, not to the array.
    answer = FilterControllerStatus().Apply(owner);
    if (!answer.IsAvailable())
        return answer;
    answer = FilterControllerStatusHBAMode().Apply(owner);
    if (!answer.IsAvailable())
        return answer;

    // An array that publishes no status is treated as OK.
    const std::string status =
        device->HasAttribute("ATTR_NAME_STATUS") ? device->GetValueFor("ATTR_NAME_STATUS") : "ATTR_VALUE_STATUS_OK";
    // An array that is still initializing a volume can take another one only with enhanced RPI
    // support; any other status than OK is refused outright.
    if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE") {
        if (!enhancedRpi)
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                               "The array status is initializing but the controller does not support enhanced RPI");
    } else if (status != "ATTR_VALUE_STATUS_OK") {
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
                           "The array status is not OK - ATTR_NAME_STATUS != OK");
    }
    // One volume without its key blocks creation on the whole array, even if there is enough
    // space.
    for (const Core::DevicePtr& drive : FindLogicalDrives(device)) {
        if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"))
            return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK",
                               "One or more encrypted logical drives is missing its encryption key");
    }
    if (EncryptedVolumeCreationLocked(*owner))
        return Unavailable(
            "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
            "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)");
    // Must come before the offset and size checks, which convert both attributes to numbers. A
    // missing one is reported as lack of space.
    if (!device->HasAttribute("ATTR_NAME_NEXT_DATA_OFFSET") || !device->HasAttribute("ATTR_NAME_FREE_BLOCKS"))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
                           "There is no space in the array - attributes ATTR_NAME_NEXT_DATA_OFFSET and "
                           "ATTR_NAME_FREE_BLOCKS are not published");
    // The volume limit is checked only when the owner offers the BMIC interface and the filter was
    // not told to ignore the limit.
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(owner.get());
    if (!ignoreLogicalDriveLimit_ && transport != nullptr &&
        FindLogicalDrives(owner).Size() >= transport->GetMaxLogicalDevices())
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED",
                           "The maximum number of logical drives has been reached on this controller");
    // Without support for drives above 2 TiB the offset of the new volume has to fit in 32 bits:
    // 0xFFFFFFFF still passes, 0x100000000 is refused.
    if (!largeDrives && Common::StringToUInt64(device->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET")) > 0xFFFFFFFFull)
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED",
                           "The maximum data offset in the array has been reached (>2TB not supported)");

    auto* array = dynamic_cast<Schema::Array*>(device.get());
    // A device that is not a Schema::Array counts as having no data drives.
    const auto drives = static_cast<std::uint16_t>(array != nullptr ? array->GetDataDriveMap().CountDrives() : 0);
    std::uint64_t usable = 0;
    // The drive count is passed for the data drives as well, so nothing is taken off for parity or
    // mirroring because no RAID level has been chosen yet. SizeParameter repeats the rounding with
    // the level's own data drives and 32 sectors per track instead of 63, so an array that passes
    // here may still be offered no cache volume.
    Schema::RoundLogicalDriveBlocks(true, true, cachingVolume_,
                                    Common::StringToUInt64(device->GetValueFor("ATTR_NAME_FREE_BLOCKS")), 63,
                                    Schema::GetMaxStripeSizeForRaid(device), drives, drives, usable, false);
    // `usable` starts at 0, so it fails whichever minimum applies unless the rounding sets it.
    if (cachingVolume_ && usable < kMinimumCachingVolumeBlocks)
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE",
                           "The caching volume size available is smaller than the minimum allowable size");
    if (!cachingVolume_ && usable < kMinimumDataVolumeBlocks)
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE",
                           "The size available is smaller than the minimum allowable data volume size");
    if (ConfigLockedOut(*arrayController))
        return Unavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT");
    return answer;
}

// Available as soon as one array can take another data volume. If none can, the answer is the
// reason of the last array tried, and without any array it is the lack of space set at the start.
Core::FilterReturn FilterConfigureUnusedSpace::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (FindArrayController(GetOwningControllerOrHba(device)) == nullptr)
        return NotApplicable();
    Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE");
    for (const Core::DevicePtr& array : FindArrays(device)) {
        // Both options are off: an ordinary data volume, with the limit on logical drives in
        // force.
        answer = FilterCreateLogicalDrive(false, false).Apply(array);
        if (answer.IsAvailable())
            break;
    }
    return answer;
}

// The question is handed to the controller, so the state of the given drive is not looked at:
// another unassigned drive can make the answer available.
Core::FilterReturn FilterConfigureUnassignedPhysicalDrive::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::DevicePtr owner = GetOwningControllerOrHba(device);
    return owner ? FilterCreateArray().Apply(owner) : NotApplicable();
}

} // namespace Operations
