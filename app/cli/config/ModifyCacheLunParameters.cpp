// The modify group for the parameters of an SSD caching pair: the cache's
// write policy and how many read and write commands it queues per unit.
// Either member of the pair takes them.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceQueries.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

const char kNoCacheLun[] = "The selected logical drive does not have a cache LUN.";
const char kRaid0CacheQuestion[] = "Specifying the writeback cache write policy when using a RAID 0 cache volume "
                                   "could result in data loss in the event of failure of the cache volume. Continue? "
                                   "(y/n)";

// The cache volume of the pair the drive belongs to, or empty.
Core::DevicePtr FindCacheLun(const Core::DevicePtr& drive)
{
    Core::DeviceFinder finder(FindNamedControllerAncestor(drive));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(
        Core::NamedAttribute("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_CACHE_LUN", drive->GetValueFor("ATTR_NAME_CACHE_LUN")));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

void AddIfGiven(ParameterList& pairs, const std::string& attributeName, const std::string& value)
{
    if (!value.empty())
        pairs.PushBack(Common::pair<std::string, std::string>(attributeName, value));
}

} // namespace

void StorageCLI::ModifyCacheLunParameters(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    ModifyBranch branch;
    branch.forced = forced;
    RequireTargetType(utilities, branch.stop, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                      "The specified target must be a logicaldrive.");
    const Core::DevicePtr drive = utilities.devices.begin()->second.first;
    const bool inPair =
        (!branch.stop &&
         drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN")) ||
        drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    if (!inPair) {
        if (!branch.stop)
            printer_.PrintError(kNoCacheLun);
        return;
    }

    const std::string policy = TakeParameterValue(utilities.parameters, "writepolicy", "");
    ParameterList pairs;
    AddIfGiven(pairs, "ATTR_NAME_CACHE_WRITE_POLICY", policy);
    AddIfGiven(pairs, "ATTR_NAME_MAX_LU_READ_COMMANDS", TakeParameterValue(utilities.parameters, "maxlureadcmds", ""));
    AddIfGiven(pairs, "ATTR_NAME_MAX_LU_WRITE_COMMANDS",
               TakeParameterValue(utilities.parameters, "maxluwritecmds", ""));
    if (!drive->HasAttribute("ATTR_NAME_CACHE_LUN")) {
        printer_.PrintError(kNoCacheLun);
        return;
    }

    // Write-back on a cache without redundancy loses what it holds when the
    // cache volume fails.
    const Core::DevicePtr cacheLun = FindCacheLun(drive);
    if (cacheLun && policy == "writeback" && cacheLun->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
        ConfirmUnlessForced(branch, kRaid0CacheQuestion);
    if (!branch.stop)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", pairs);
}

} // namespace VWDCML_PRIVATE
