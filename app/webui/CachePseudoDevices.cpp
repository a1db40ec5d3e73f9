/*
 * Presents a controller's cache as devices of its own, which exist only as the controller's id
 * with a suffix. EnumerateCacheManagers creates the ":CM" id and registers aliases, so that
 * lookups of both pseudo ids lead back to the controller. EnumerateCacheDevices then turns the
 * selected id into the ":CC" id and lists the caching logical drives and data drives after it, and
 * GetCacheSortLists groups that same list by position. The remaining functions offer operations
 * and detail sections for the two pseudo devices. Selection and device manager are shared through
 * the OPL state.
 */
#include "app/webui/CachePseudoDevices.h"

#include "app/startup/PropertyRows.h"
#include "app/startup/StatusRuleEvaluator.h"
#include "app/webui/DetailRows.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationLists.h"
#include "app/webui/PseudoDeviceKind.h"
#include "common/TextConversion.h"

#include <map>
#include <utility>

namespace VWDOPL_PRIVATE {

namespace {

// The suffixes turn a controller id into the id of its cache manager or its controller cache. Both
// must stay kSuffixLength characters long, because EnumerateCacheDevices cuts one off by length
// and appends the other.
constexpr const char* kCacheManagerSuffix = ":CM";
constexpr const char* kArrayControllerTypeCacheSuffix = ":CC";
constexpr std::size_t kSuffixLength = 3;

// A null array is not a caching array, so the result of an association lookup can be passed in
// directly.
bool IsCachingArray(const Core::DevicePtr& array)
{
    return array && array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
}

// The controller the first selected id names, else empty.
Core::DevicePtr FirstSelectedController()
{
    const OPLState& state = GetOPLState();
    if (state.selection.empty())
        return Core::DevicePtr();
    // The selected id may be a pseudo id; the alias set by EnumerateCacheManagers resolves it to
    // the real controller.
    const Core::DevicePtr device = state.deviceManager.GetDevice(state.selection.front());
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayControllerType) ? device : Core::DevicePtr();
}

// The group key of a cache member: a logical drive's array, a data drive's
// array, a spare's first array; empty for anything else.
std::string CacheGroupKey(const Core::DevicePtr& device)
{
    // A device that was not found gets the empty key, and so shares one group with everything that
    // belongs to no array.
    if (!device)
        return std::string();
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return UniqueIdOf(device->HasParent() ? device->GetParent() : Core::DevicePtr());
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
        // Any drive that is not a data drive is looked up through the spare association.
        const bool data = device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
        return UniqueIdOf(
            VWDCOMMON::FirstAssociatedDevice(device, data ? "ASSOCIATION_DATA_DRIVE" : "ASSOCIATION_SPARE_DRIVE"));
    }
    return std::string();
}

// The entry the master device offers for its cache: the accelerator.
Core::DevicePtr AppendAcceleratorEntry(VWDOPL::Operations& operations)
{
    // Returned to the caller so that it can go on asking the same device for further operations.
    // It may be null, in which case nothing was added.
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    if (master && master->HasOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"))
        operations.push_back(VWDOPL::MakeOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"));
    return master;
}

// The heading section that both detail builders start with: label, icon and device type.
DetailSection LevelZeroSection(const char* label, const char* icon, const char* type)
{
    return {"L0", {{"LABEL", label}, {"ICON", icon}, {"DEVICE_TYPE", type}}};
}

// "STR_READ_WRITE|read|write" from a ratio text whose last "_" is followed by
// the write share; the read share is what the write share leaves.
void AddCacheRatioRow(const Core::DevicePtr& controller, DetailSection& section)
{
    if (!controller->HasAttribute("ATTR_NAME_CACHE_RATIO"))
        return;
    const std::string ratio = controller->GetValueFor("ATTR_NAME_CACHE_RATIO");
    const std::size_t underscore = ratio.rfind('_');
    if (underscore == std::string::npos || underscore + 1 >= ratio.size())
        return;
    // A ratio text ending in "_25" gives a write share of 25 and a read share of 100 - 25 = 75, so
    // the row reads "STR_READ_WRITE|75|25". A text without an underscore, or with nothing after
    // the last one, gets no row.
    const int write = Common::DecimalTextToInt(ratio.substr(underscore + 1));
    section.rows.emplace_back("ATTR_NAME_CACHE_RATIO",
                              "STR_READ_WRITE|" + std::to_string(100 - write) + "|" + std::to_string(write));
}

DetailSection CachingSettingsSection(const Core::DevicePtr& controller)
{
    DetailSection section{"STR_CACHING_SETTINGS", {}};
    const int logicalDrives = Common::DecimalTextToInt(controller->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"));
    // A split cache shows its sizes even without logical drives, and no ratio. Otherwise the ratio
    // and sizes appear only once there is a logical drive to cache.
    if (controller->HasAttributeWithValue("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE")) {
        AddAttributeRow("ATTR_NAME_CACHE_SIZE_READ", controller, section);
        AddAttributeRow("ATTR_NAME_CACHE_SIZE_WRITE", controller, section);
        if (controller->HasAttribute("GUI_ATTR_NAME_CACHE_BACKUP_TYPE"))
            section.rows.emplace_back("STR_WRITE_CACHE_BACKUP_POWER_SOURCE",
                                      controller->GetValueFor("GUI_ATTR_NAME_CACHE_BACKUP_TYPE"));
    } else if (logicalDrives > 0) {
        AddCacheRatioRow(controller, section);
        // The ratio is shown even for a cache that is not configured; only the sizes are held
        // back.
        if (!controller->HasAttributeWithValue("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED")) {
            AddAttributeRow("ATTR_NAME_CACHE_SIZE_READ", controller, section);
            AddAttributeRow("ATTR_NAME_CACHE_SIZE_WRITE", controller, section);
        }
    }
    // Outside the branches: this setting is asked for with either kind of cache, and also without
    // logical drives.
    AddAttributeRow("ATTR_NAME_NO_BATTERY_WRITE_CACHE", controller, section);
    return section;
}

} // namespace

// Works only for a single selected controller that has a cache pseudo device; any other selection
// leaves the list as it was.
void EnumerateCacheManagers(std::vector<std::string>& ids)
{
    OPLState& state = GetOPLState();
    if (state.selection.size() != 1)
        return;
    const std::string selected = state.selection.front();
    const Core::DevicePtr controller = state.deviceManager.GetDevice(selected);
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayControllerType) ||
        !PseudoDeviceKind(controller, "cache"))
        return;
    // The cache manager itself is already selected. Adding the suffix again would give an id
    // ending in ":CM:CM", which has no alias.
    if (VWDCOMMON::IdentifierEndsWith(selected, kCacheManagerSuffix)) {
        ids.push_back(selected);
        return;
    }
    ids.push_back(selected + kCacheManagerSuffix);
    // Both aliases are set here, although only the ":CM" id is listed now. The ":CC" id is handed
    // out later by EnumerateCacheDevices and could not be resolved to the controller without this
    // step.
    state.deviceManager.SetAlias(selected + kCacheManagerSuffix, selected);
    state.deviceManager.SetAlias(selected + kArrayControllerTypeCacheSuffix, selected);
}

// The controller cache comes first, then the caching logical drives, then the data drives of
// caching arrays. GetCacheSortLists relies on these positions.
void EnumerateCacheDevices(std::vector<std::string>& ids)
{
    const OPLState& state = GetOPLState();
    // The length test keeps the subtraction below from wrapping around on an id shorter than the
    // suffix.
    if (state.selection.empty() || state.selection.front().size() < kSuffixLength)
        return;
    const std::string& selected = state.selection.front();
    // Swaps the last three characters, so the selection is expected to be a cache manager: "X:CM"
    // becomes "X:CC". The entry is listed even when the controller is not found below.
    ids.push_back(selected.substr(0, selected.size() - kSuffixLength) + kArrayControllerTypeCacheSuffix);
    const Core::DevicePtr controller = FirstSelectedController();
    if (!controller)
        return;
    for (const Core::DevicePtr& drive : FindInSubtree(controller, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        if (drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
            AppendListed(drive, ids);
    }
    for (const Core::DevicePtr& drive :
         FindInSubtree(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA")) {
        // The drive itself does not say that it serves a cache; the type of the array it holds
        // data for does.
        if (IsCachingArray(VWDCOMMON::FirstAssociatedDevice(drive, "ASSOCIATION_DATA_DRIVE")))
            AppendListed(drive, ids);
    }
}

// Looks only at the first selected id; further selected devices add nothing.
void EnumerateCachingArrays(std::vector<std::string>& ids)
{
    for (const Core::DevicePtr& array :
         FindInSubtree(FirstSelectedController(), "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")) {
        if (IsCachingArray(array))
            AppendListed(array, ids);
    }
}

// Sort positions are indexes into the list of EnumerateCacheDevices, which is built again here.
// With X:CC, one logical drive and two data drives of array A, X:CC becomes a heading and A gets
// the positions 1, 2 and 3.
void GetCacheSortLists(VWDOPL::FilterInfo& filter)
{
    std::vector<std::string> ids;
    EnumerateCacheDevices(ids);
    std::vector<std::uint64_t> all;
    std::map<std::string, std::uint64_t> controllerCaches;
    std::map<std::string, std::vector<std::uint64_t>> byArray;
    for (std::uint64_t i = 0; i < ids.size(); ++i) {
        const Core::DevicePtr device = GetOPLState().deviceManager.GetDevice(ids[i]);
        all.push_back(i);
        // The alias makes the ":CC" id resolve to the controller, so this test picks out the
        // controller cache entry. Everything else is grouped by its array.
        if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayControllerType))
            controllerCaches[ids[i]] = i;
        else
            byArray[CacheGroupKey(device)].push_back(i);
    }
    // Set before the early return, so an empty list still gives a named filter, without values.
    filter.Name = "STR_SHOW";
    if (all.empty())
        return;
    // The controller cache is a heading of its own: it has no members.
    VWDOPL::Group arrays("STR_ARRAY");
    // The maps order their entries by key, so the headings follow the order of the ids and not
    // that of the device list.
    for (const auto& entry : controllerCaches)
        arrays.GroupValues.emplace_back(entry.first, std::vector<VWDOPL::SortList>{VWDOPL::SortList("None")});
    for (const auto& [array, positions] : byArray)
        arrays.GroupValues.emplace_back(array, std::vector<VWDOPL::SortList>{VWDOPL::SortList("None", positions)});
    filter.FilterValues.emplace_back("STR_ALL", std::vector<VWDOPL::Group>{std::move(arrays)});
}

void EnumerateCacheManagerOperations(VWDOPL::Operations& operations)
{
    const Core::DevicePtr master = AppendAcceleratorEntry(operations);
    if (!master)
        return;
    // While the master device offers to create a caching array, that is the only entry beside the
    // accelerator, and existing arrays are not looked at.
    if (master->HasOperation("OPERATION_WRITE_CREATE_CACHING_ARRAY")) {
        operations.push_back(VWDOPL::MakeOperation("OPERATION_WRITE_CREATE_CACHING_ARRAY"));
        return;
    }
    for (const Core::DevicePtr& array : FindInSubtree(master, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")) {
        if (!IsCachingArray(array))
            continue;
        if (array->HasOperation("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"))
            operations.push_back(VWDOPL::MakeOperation("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"));
        // The array's ordinary delete operation is what decides, but it is offered under the
        // caching name, which gives the page an entry of its own.
        if (array->HasOperation("OPERATION_WRITE_DELETE_ARRAY"))
            operations.push_back(VWDOPL::MakeOperation("OPERATION_WRITE_DELETE_CACHING_ARRAY"));
        // Only the first caching array counts. Going on to the next one could offer the same
        // operations twice.
        return;
    }
}

// Unlike the cache manager, this offers nothing for a caching array that already exists.
void EnumerateControllerCacheOperations(VWDOPL::Operations& operations)
{
    const Core::DevicePtr master = AppendAcceleratorEntry(operations);
    if (master && master->HasOperation("OPERATION_WRITE_CREATE_CACHING_ARRAY"))
        operations.push_back(VWDOPL::MakeOperation("OPERATION_WRITE_CREATE_CACHING_ARRAY"));
}

// The device is not needed, since the heading is fixed, and every level from 0 up gives the same
// single section.
DetailSections BuildCacheManagerDetails(Core::DevicePtr, int level)
{
    if (level < 0)
        return {};
    return {LevelZeroSection("STR_DEVICE_NAME_CACHE_MANAGER", "ICON_CACHE_MANAGER", "TypeCacheManager")};
}

DetailSections BuildControllerCacheDetails(Core::DevicePtr controller, int level)
{
    DetailSections sections;
    if (level < 0)
        return sections;
    sections.push_back(
        LevelZeroSection("STR_DEVICE_NAME_CONTROLLER_CACHE", "ICON_CONTROLLER_CACHE", "TypeControllerCache"));
    // Below level 3, or without a controller to read from, the heading is all there is. Both
    // further sections read attributes of the controller, and CachingSettingsSection does so
    // without testing it for null.
    if (level < 3 || !controller)
        return sections;
    DetailSection details{"STR_CONTROLLER_CACHE_DETAILS", {}};
    // The order of the names is the order in which the rows are added to the section.
    for (const char* name : {"ATTR_NAME_CACHE_STATUS", "ATTR_NAME_CACHE_STATE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                             "ATTR_NAME_CACHE_SIZE_TOTAL", "GUI_ATTR_NAME_CACHE_BACKUP_TYPE",
                             "ATTR_NAME_BATTERY_PACK_COUNT", "ATTR_NAME_BATTERY_STATUS"})
        AddAttributeRow(name, controller, details);
    sections.push_back(std::move(details));
    sections.push_back(CachingSettingsSection(controller));
    return sections;
}

} // namespace VWDOPL_PRIVATE
