// The modify group for the parameters of an SSD caching pair: the cache's
// write policy and how many read and write commands it queues per unit.
// Either member of the pair takes them.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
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

// Either member of a caching pair; the pair is found by its cache LUN.
bool IsInCachingPair(const Core::DevicePtr& drive)
{
    return (drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN") ||
            drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                         "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN")) &&
           drive->HasAttribute("ATTR_NAME_CACHE_LUN");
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
    if (branch.stop)
        return;

    const std::string policy = TakeParameterValue(utilities.parameters, "writepolicy", "");
    ParameterList pairs;
    AddIfGiven(pairs, "ATTR_NAME_CACHE_WRITE_POLICY", policy);
    AddIfGiven(pairs, "ATTR_NAME_MAX_LU_READ_COMMANDS", TakeParameterValue(utilities.parameters, "maxlureadcmds", ""));
    AddIfGiven(pairs, "ATTR_NAME_MAX_LU_WRITE_COMMANDS",
               TakeParameterValue(utilities.parameters, "maxluwritecmds", ""));

    // Write-back on a cache without redundancy loses what it holds when the
    // cache volume fails: asked once, before any pair changes.
    bool raid0Cache = false;
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        const Core::DevicePtr cacheLun = IsInCachingPair(drive) ? FindCacheLun(drive) : Core::DevicePtr();
        raid0Cache = raid0Cache || (cacheLun && cacheLun->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
    }
    if (policy == "writeback" && raid0Cache)
        ConfirmUnlessForced(branch, kRaid0CacheQuestion);
    if (branch.stop)
        return;

    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        answers.Run(drive, [&] {
            if (!IsInCachingPair(drive)) {
                printer_.PrintError(kNoCacheLun);
                return false;
            }
            return RunOperationOnTarget(utilities, drive, "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", pairs);
        });
    }
}

} // namespace VWDCML_PRIVATE
