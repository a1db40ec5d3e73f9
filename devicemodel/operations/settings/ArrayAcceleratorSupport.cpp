#include "devicemodel/operations/settings/ArrayAcceleratorSupport.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Operations {

namespace {

constexpr const char* kCachingAssociation = "ATTR_NAME_CACHING_ASSOCIATION";
constexpr const char* kPrimary = "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN";
constexpr const char* kRatioPrefix = "ATTR_VALUE_CACHE_RATIO_";

bool IsCachingVolumeOrPrimary(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE") ||
           logicalDrive.HasAttributeWithValue(kCachingAssociation, kPrimary);
}

// A whole decimal count (no sign) from 0 to 100; nothing otherwise.
std::optional<unsigned> Percent(const std::string& text)
{
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 100 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    return value;
}

std::uint32_t DecimalSize(const std::string& text)
{
    return static_cast<std::uint32_t>(Common::DecimalTextToInt(text));
}

} // namespace

bool HasCachingVolumes(const Core::DevicePtr& controller)
{
    for (const Core::DevicePtr& array : FindArrays(controller)) {
        for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
            const std::string role = volume->GetValueFor(kCachingAssociation);
            if (role == "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN" || role == kPrimary)
                return true;
        }
    }
    return false;
}

bool HasCachingPresent(const Core::DevicePtr& controller)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(controller)) {
        if (IsCachingVolumeOrPrimary(*volume))
            return true;
    }
    return false;
}

bool IsCacheableVolume(const Core::Device& logicalDrive)
{
    const std::string type = logicalDrive.GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE");
    return (type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA" ||
            type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY") &&
           !logicalDrive.HasAttributeWithValue(kCachingAssociation, kPrimary) &&
           !logicalDrive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                               "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
}

void BuildAcceleratedDriveMap(const Core::DevicePtr& controller, DriveMap& map, bool includeCacheable)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(controller)) {
        if (!volume->HasAttribute("ATTR_NAME_DRIVE_NUMBER") || (!includeCacheable && IsCacheableVolume(*volume)))
            continue;
        if (!volume->HasAttributeWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"))
            continue;
        const auto number =
            static_cast<std::uint16_t>(Common::StringToInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
        map.SetDrive(number);
    }
}

double GetMaximumReadCachePercent(const Core::Device& controller)
{
    if (controller.HasAttributeWithValue("ATTR_NAME_NO_BATTERY_WRITE_CACHE",
                                         "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"))
        return 100;
    const std::uint32_t total = DecimalSize(controller.GetValueFor("ATTR_NAME_CACHE_SIZE_TOTAL"));
    const std::uint32_t nonBacked = DecimalSize(controller.GetValueFor("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"));
    if (total == 0)
        return 0;
    return static_cast<double>(total - nonBacked) / static_cast<double>(total) * 100;
}

std::optional<CacheRatio> ParseCacheRatio(const std::string& text)
{
    const std::size_t prefix = std::strlen(kRatioPrefix);
    if (text.size() <= prefix || text.compare(0, prefix, kRatioPrefix) != 0)
        return std::nullopt;
    const std::string shares = text.substr(prefix);
    const std::size_t split = shares.find('_');
    if (split == std::string::npos)
        return std::nullopt;
    const std::optional<unsigned> read = Percent(shares.substr(0, split));
    const std::optional<unsigned> write = Percent(shares.substr(split + 1));
    if (!read || !write || *read % 5 != 0 || *read + *write != 100)
        return std::nullopt;
    return CacheRatio{static_cast<double>(*read), static_cast<double>(*write)};
}

std::optional<std::uint16_t> FindLogicalDriveNumberById(const Core::DevicePtr& controller,
                                                        const Core::NamedAttribute& identifier)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(identifier);
    const Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!found || !found->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
        return std::nullopt;
    return static_cast<std::uint16_t>(Common::StringToInt16(found->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
}

void KeepUnshownDrivesServed(const Core::DevicePtr& controller, Interface::SysMod::BMICDevice& transport,
                             const CacheConfigStatus& sensed, DriveMap& served)
{
    // The disable flag turns the cache off for every drive: none to keep.
    if (CacheConfigField(sensed, "bDisableFlag") != 0)
        return;
    std::set<std::uint64_t> shown;
    for (const Core::DevicePtr& volume : FindLogicalDrives(controller))
        if (volume->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
            shown.insert(static_cast<std::uint16_t>(Common::StringToInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER"))));
    const DriveMaps::CacheDisabledMap disabled(transport, sensed);
    const std::uint64_t count = std::min(disabled.GetEntryCount(), served.GetEntryCount());
    for (std::uint64_t number = 0; number < count; ++number)
        if (!shown.contains(number) && !disabled.IsSet(number))
            served.SetDrive(number);
}

bool StoreAcceleratedDriveMap(CacheConfigStatus& status, StructureDriveMap& served)
{
    const bool none = served.CountDrives() == 0;
    Structures::WriteField("CACHE_CONFIG_STATUS", "bDisableFlag", status.ByteSpan(), none ? 1 : 0);
    if (none)
        served.Clear();
    served.Invert();
    // A stale extended-map offset would make the controller read the map
    // from there.
    if (!served.IsExtendedLayout())
        Structures::WriteField("CACHE_CONFIG_STATUS", "wOffsetToExtendedCacheDisabledMap", status.ByteSpan(), 0);
    return served.StoreInto(status);
}

} // namespace Operations
