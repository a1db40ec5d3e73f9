/*
 * Builds the tree of choices for a new cache volume. BuildCachingVolumeCapability loads the limit
 * table, finds the cache array and the controller's RAID class, and then has
 * BuildCacheVolumeParameters add the RAID levels for one data volume, either directly below the
 * root or below each data volume offered. A level is offered only if the controller allows it for
 * caching and at least one of its stripe sizes is accepted and leaves room for the smallest cache
 * volume. Branches that end up without content are left out, so an empty root means nothing can be
 * created.
 */
#include "devicemodel/operations/create/CachingVolumeCapability.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/CacheableDataVolumes.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/RaidLevels.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// Caching volumes are sized in cylinders of 32 sectors per track.
constexpr std::uint8_t kCachingSectorsPerTrack = 32;
// No cache volume is striped this finely.
constexpr const char* kSkippedStripe = "16";

// A parameter that takes one value from a fixed list; the size, which has a minimum and a maximum
// instead, is built separately in SizeParameter.
CapabilityPtr ChoiceClass(const char* name, const char* type)
{
    return CapabilityPtr(new Core::CapabilityClass(name, type, "ATTR_VALUE_CARDINALITY_SINGLE",
                                                   "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

CapabilityPtr CacheValue(const std::string& value, bool isDefault = false)
{
    return CapabilityPtr(new Core::CapabilityInstance(value, isDefault, false));
}

bool HasSubCapabilities(const Core::Capability& node)
{
    return node.SubCapabilitiesBegin() != node.SubCapabilitiesEnd();
}

CapabilityPtr FindChildClass(const Core::Capability& node, const char* name)
{
    // The first child of that name wins; the null result lets callers test and use the class in
    // one `if`.
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            return *it;
    return CapabilityPtr();
}

// Whether the controller lets a cache volume use the level.
bool LevelAllowedForCaching(const Core::Device& controller, const std::string& level)
{
    // Version "1" is settled here, before the attributes for single levels are looked at: RAID 0
    // or nothing.
    if (controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1"))
        return level == "ATTR_VALUE_RAID_0";
    if (level == "ATTR_VALUE_RAID_1KTW" || level == "ATTR_VALUE_RAID_10KTW")
        return false;
    // RAID 5 is refused only when both attributes are explicitly false. One that is missing or has
    // another value keeps the level, because a single remaining write policy is enough to use it.
    if (level == "ATTR_VALUE_RAID_5")
        return !controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED",
                   "ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_FALSE") ||
               !controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED",
                   "ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_FALSE");
    // From here on the test is the other way round from RAID 5: the attribute must be explicitly
    // true, so a controller that does not publish it refuses the level.
    if (level == "ATTR_VALUE_RAID_1" || level == "ATTR_VALUE_RAID_10")
        return controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED",
                  "ATTR_VALUE_SSD_CACHING_RAID1_RAID10_ENABLED_TRUE");
    if (level == "ATTR_VALUE_RAID_50")
        return controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED",
                  "ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_TRUE");
    if (level == "ATTR_VALUE_RAID_6" || level == "ATTR_VALUE_RAID_60")
        return controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED",
                  "ATTR_VALUE_SSD_CACHING_RAID6_RAID60_ENABLED_TRUE");
    // Levels not named above, RAID 0 among them, need no attribute.
    return true;
}

// Adds the write policies the level may use, on version "2" controllers only. RAID 5 cannot end up
// with an empty list here: LevelAllowedForCaching has already dropped it when both attributes are
// false, and each attribute removes just one of the two policies.
void AddCacheWritePolicyParameter(const Core::Device& controller, const std::string& level, Core::Capability& instance)
{
    if (!controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "2"))
        return;
    CapabilityPtr policy = ChoiceClass("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_INSTANCE_TYPE_STRING");
    // Write-back is the default wherever it is offered. When it is left out for RAID 5,
    // write-through stands alone and no value is marked as default.
    if (!(level == "ATTR_VALUE_RAID_5" && controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED",
                                             "ATTR_VALUE_SSD_CACHING_RAID5_WRITEBACK_ENABLED_FALSE")))
        policy->AddSubCapability(CacheValue("ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", true));
    if (!((level == "ATTR_VALUE_RAID_5" || level == "ATTR_VALUE_RAID_50") &&
          controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED",
             "ATTR_VALUE_SSD_CACHING_RAID5_RAID50_ENABLED_FALSE")))
        policy->AddSubCapability(CacheValue("ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"));
    instance.AddSubCapability(policy);
}

// The size parameter of one accepted stripe: null when the cache array's
// space or the cache memory leaves less than the smallest cache volume.
CapabilityPtr SizeParameter(Schema::ArrayController& controller, std::uint64_t freeBlocks, std::uint16_t drives,
                            std::uint16_t dataDrives, const Core::Device& primary)
{
    // Stays 0 unless the rounding sets it, and 0 fails the minimum check below.
    std::uint64_t usable = 0;
    Schema::RoundLogicalDriveBlocks(controller.GetMoreControllerFlagsBit7(), true, true, freeBlocks,
                                    kCachingSectorsPerTrack,
                                    Schema::GetMaxStripeSizeForRaid(controller.GetSharedThis()), drives, dataDrives,
                                    usable, false);
    // The same minimum that FilterCreateLogicalDrive applies, so the filter and the offered range
    // agree on the smallest volume.
    const std::uint64_t minimum = GetMinimumCachingVolumeBlocks();
    const std::uint64_t memoryLimit = MaxCachingLunBlocks(1);
    if (usable < minimum || std::min(usable, memoryLimit) < minimum)
        return CapabilityPtr();
    const std::uint64_t primaryBlocks = Common::StringToUInt64(primary.GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
    // A cache larger than the data volume it serves is not offered, so the data volume's size is a
    // third upper bound.
    const std::uint64_t maximum = std::min({usable, memoryLimit, primaryBlocks});
    // A tenth of the data volume, but never below the smallest cache volume.
    const std::uint64_t size = std::min(maximum, std::max(primaryBlocks / 10, minimum));
    // The bounds travel as attributes of the class; the one value below it is the suggested size,
    // not the only one allowed.
    CapabilityPtr parameter(new Core::CapabilityClass("ATTR_NAME_USEABLE_BLOCKS", "ATTR_VALUE_INSTANCE_TYPE_BLOCK",
                                                      "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                      "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", Common::UInt64ToString(maximum)));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", Common::UInt64ToString(minimum)));
    // For a data volume of 1000000000 blocks the suggestion is 100000000. For 200000000 blocks a
    // tenth would be 20000000, so it is raised to the minimum of 33554432. Either figure is cut to
    // `maximum` when the cache array or the cache memory allows less.
    parameter->AddSubCapability(CacheValue(Common::UInt64ToString(size), true));
    return parameter;
}

// Adds the RAID parameter, sized for `primary`, below `parent`.
void BuildCacheVolumeParameters(const Core::Capability& controllerRaid, Schema::ArrayController& controller,
                                Schema::Array& cacheArray, const Core::Device& primary, Core::Capability& parent)
{
    const std::uint64_t freeBlocks = Common::StringToUInt64(cacheArray.GetValueFor("ATTR_NAME_FREE_BLOCKS"));
    const auto drives = static_cast<std::uint16_t>(cacheArray.GetDataDriveMap().CountDrives());
    // Presence is kept apart from the value, so a controller that publishes no limit has no stripe
    // size refused for it, whatever the conversion of the missing text gives.
    const bool hasSafeFullStripe = controller.HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    const std::uint64_t safeFullStripe =
        Common::StringToUInt64(controller.GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));

    CapabilityPtr raid = ChoiceClass("ATTR_NAME_RAID", "ATTR_VALUE_INSTANCE_TYPE_STRING");
    CapabilityPtr last;
    for (auto it = controllerRaid.SubCapabilitiesBegin(); it != controllerRaid.SubCapabilitiesEnd(); ++it) {
        const std::string level = (*it)->GetValueFor("ATTR_NAME_RAID");
        std::uint16_t dataDrives = 0;
        // The second call also fills `dataDrives` for the level; a false return means the level is
        // skipped for this number of drives.
        if (!LevelAllowedForCaching(controller, level) ||
            !Schema::GetDataDriveCountForRaid(level, drives, 0, dataDrives))
            continue;
        CapabilityPtr instance = CacheValue(level);
        bool sized = false;
        // A level without a stripe class is never sized and so is not offered.
        if (CapabilityPtr stripes = FindChildClass(**it, "ATTR_NAME_STRIPE_SIZE")) {
            for (auto s = stripes->SubCapabilitiesBegin(); s != stripes->SubCapabilitiesEnd(); ++s) {
                const std::string stripe = (*s)->GetValueFor("ATTR_NAME_STRIPE_SIZE");
                if (stripe == kSkippedStripe)
                    continue;
                const bool mirrorOrStripe = level == "ATTR_VALUE_RAID_0" || level == "ATTR_VALUE_RAID_1" ||
                                            level == "ATTR_VALUE_RAID_10";
                // The full stripe is counted over all drives, parity included. With a limit of
                // 2048, a stripe of 256 passes on 8 drives (2048) and is skipped on 10 (2560). The
                // 64-bit operand keeps the product from overflowing int. RAID 0, 1 and 10 are
                // exempt.
                if (hasSafeFullStripe && !mirrorOrStripe &&
                    std::uint64_t{Common::StringToUInt16(stripe)} * drives > safeFullStripe)
                    continue;
                if (CapabilityPtr size = SizeParameter(controller, freeBlocks, drives, dataDrives, primary)) {
                    instance->AddSubCapability(size);
                    sized = true;
                }
            }
        }
        if (sized) {
            raid->AddSubCapability(instance);
            last = instance;
        }
        AddCacheWritePolicyParameter(controller, level, *instance);
    }
    // No level fitted: `parent` stays without a child, which is how the caller recognises a data
    // volume that cannot be cached.
    if (!last)
        return;
    // The default is the last level that could be sized, so it depends on the order in which the
    // controller lists its levels.
    last->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
    parent.AddSubCapability(raid);
}

} // namespace

Common::shared_ptr<Core::Capability> BuildCachingVolumeCapability(const Core::DevicePtr& target)
{
    CapabilityPtr root(new Core::Capability);
    Core::DevicePtr owner = target ? Core::FindOwningController(target) : Core::DevicePtr();
    auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
    if (controller == nullptr)
        return root;
    // Held until the function returns, so no other thread that takes the lock can replace the
    // limits between loading them here and reading them for the sizes.
    SsdCachingTablesLock lock;
    LoadSsdCachingParameters(target);
    // An array given as target is used as it is; for another device the cache array is looked up
    // below the controller.
    Core::DevicePtr cacheArrayDevice =
        target->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") ? target : FindCacheArray(owner);
    auto* cacheArray = dynamic_cast<Schema::Array*>(cacheArrayDevice.get());
    CapabilityPtr controllerRaid = FindControllerRaidClass(owner);
    if (cacheArray == nullptr || !controllerRaid)
        return root;

    // The data volume is already known here, so the RAID levels go directly below the root without
    // a choice of volume.
    if (target->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        BuildCacheVolumeParameters(*controllerRaid, *controller, *cacheArray, *target, *root);
        return root;
    }
    if (!target->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        return root;
    CapabilityPtr primaries = ChoiceClass("ATTR_NAME_PRIMARY_LUN_TO_CACHE", "ATTR_VALUE_INSTANCE_TYPE_DEVICE");
    // The default goes to the first volume that is really offered, not the first one found: the
    // flag is cleared only after a volume has been added. If the first of three candidates has no
    // fitting level, the second is built as default too and keeps the mark.
    bool defaultPending = true;
    for (const Core::DevicePtr& candidate : FindCacheableDataVolumes(owner, 1)) {
        CapabilityPtr instance = CacheValue(candidate->GetValueFor("ATTR_NAME_UNIQUE_ID"), defaultPending);
        BuildCacheVolumeParameters(*controllerRaid, *controller, *cacheArray, *candidate, *instance);
        if (!HasSubCapabilities(*instance))
            continue;
        primaries->AddSubCapability(instance);
        defaultPending = false;
    }
    // A choice of volume without any volume is not offered; the root then stays empty.
    if (HasSubCapabilities(*primaries))
        root->AddSubCapability(primaries);
    return root;
}

} // namespace Operations
