/*
 * Decides whether a controller can take an SSD cache array and which drives may form it.
 * WriteCreateCachingArrayFilter answers the first question with a chain of checks that stops at
 * the first refusal and ends with the existing arrays and the unassigned drives. GetCapability
 * answers the second by sorting the offered SSDs by interface, with a separate choice of drives
 * for each group that has any. Both gather drives through UnassignedDrivesWithStatus and follow
 * the same controller setting on predicted failures, but the filter looks for accepted states
 * while GetCapability leaves out refused ones.
 */
#include "devicemodel/operations/create/WriteCreateCachingArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/CacheableDataVolumes.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// These two interface values are what counts as an SSD here, and each is also the name of a group
// in GetCapability.
constexpr const char* kSasSsd = "ATTR_VALUE_INTERFACE_SAS_SSD";
constexpr const char* kSataSsd = "ATTR_VALUE_INTERFACE_SATA_SSD";

// States in which a drive is not offered for the cache array.
constexpr const char* kRefusedStates[] = {
    "ATTR_VALUE_STATUS_NOT_SUPPORTED",   "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
    "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED",     "ATTR_VALUE_STATUS_ERASE_ABORTED",
    "ATTR_VALUE_STATUS_SIZE_NOT_VALID",
};

bool PredictiveRebuild(const Core::Device& controller)
{
    // A drive predicted to fail would at once be rebuilt onto a spare.
    return controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// A null status leaves the state open. One call matches one status only, so HasUnassignedSsd calls
// twice and joins the lists.
Core::DeviceList UnassignedDrivesWithStatus(const Core::DevicePtr& controller, const char* status)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    if (status != nullptr)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_STATUS", status));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    return drives;
}

bool IsSsd(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_INTERFACE", kSasSsd) || drive.HasAttributeWithValue("ATTR_NAME_INTERFACE", kSataSsd);
}

// Works by exclusion: a status outside kRefusedStates passes, except a predicted failure while the
// rebuild setting is on. The interface is not tested here; GetCapability sorts by it afterwards.
bool IsOffered(const Core::Device& drive, bool predictiveRebuild)
{
    const std::string status = drive.GetValueFor("ATTR_NAME_STATUS");
    if (std::find(std::begin(kRefusedStates), std::end(kRefusedStates), status) != std::end(kRefusedStates))
        return false;
    return !(predictiveRebuild && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

CapabilityPtr DriveClass()
{
    return CapabilityPtr(new Core::CapabilityClass("ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_TYPE_DEVICE",
                                                   "ATTR_VALUE_CARDINALITY_MULTIPLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Serves two tests in GetCapability: whether a group has drives, and whether an earlier group has
// already been added.
bool HoldsAny(const Core::Capability& node)
{
    return node.SubCapabilitiesBegin() != node.SubCapabilitiesEnd();
}

// Walks the arrays once: a cache array makes another one impossible; a data
// array's usable volume of cacheable size makes a cache array worth having.
void CheckCacheArrayWalk(const Core::DevicePtr& controller, Core::FilterReturn& answer)
{
    // The call names no controller, so the caching parameters must have been loaded for this one
    // before the walk begins.
    const std::uint64_t limit = MaxCacheableDataBlocks();
    bool dataArraySeen = false;
    bool cacheableFound = false;
    for (const Core::DevicePtr& array : FindArrays(controller)) {
        // This outranks whatever was found before: with a data array holding a cacheable volume
        // first and a cache array second, the answer is still that a cache array exists.
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS");
            return;
        }
        if (!array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"))
            continue;
        dataArraySeen = true;
        for (const Core::DevicePtr& drive : FindLogicalDrives(array)) {
            // Leaves only the volumes of this array. The outer loop goes on, because a later array
            // may be a cache array.
            if (cacheableFound)
                break;
            cacheableFound = IsCacheableSize(*drive, limit);
        }
    }
    // A controller with no arrays, one with no data array and one whose data volumes all fail the
    // size test get the same reason.
    if (!dataArraySeen || !cacheableFound)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES");
}

// Only drives that are OK, or predicted to fail while no spare rebuild would follow, can make the
// operation available. With no such drive the list is empty and the answer is false.
bool HasUnassignedSsd(const Core::DevicePtr& controller)
{
    Core::DeviceList drives = UnassignedDrivesWithStatus(controller, "ATTR_VALUE_STATUS_OK");
    if (!PredictiveRebuild(*controller)) {
        for (const Core::DevicePtr& drive : UnassignedDrivesWithStatus(controller, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"))
            drives.PushBack(drive);
    }
    return std::any_of(drives.Begin(), drives.End(), [](const Core::DevicePtr& drive) { return IsSsd(*drive); });
}

} // namespace

Common::shared_ptr<Core::Filter> WriteCreateCachingArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCreateCachingArrayFilter);
}

Common::shared_ptr<Core::Capability> WriteCreateCachingArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    CapabilityPtr root(new Core::Capability);
    Core::DevicePtr controller = device ? Core::FindOwningController(device) : Core::DevicePtr();
    if (!controller)
        return root;
    const std::string maximum =
        Common::UInt64ToString(Common::StringToUInt16(controller->GetValueFor("ATTR_NAME_MAX_DRIVES_PER_ARRAY")));
    const bool predictiveRebuild = PredictiveRebuild(*controller);
    CapabilityPtr sas = DriveClass();
    CapabilityPtr sata = DriveClass();
    // The null status fetches unassigned drives in every state; IsOffered then removes the refused
    // ones.
    for (const Core::DevicePtr& drive : UnassignedDrivesWithStatus(controller, nullptr)) {
        if (!IsOffered(*drive, predictiveRebuild))
            continue;
        CapabilityPtr instance(new Core::CapabilityInstance(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"), false, false));
        // A drive of any other interface joins neither group, which is how drives that are not
        // SSDs drop out.
        if (drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", kSataSsd))
            sata->AddSubCapability(instance);
        else if (drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", kSasSsd))
            sas->AddSubCapability(instance);
    }
    CapabilityPtr interfaces(new Core::CapabilityClass("ATTR_NAME_INTERFACE", "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                       "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_NONE",
                                                       "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    // The order of this list is the order of the choices, SAS before SATA. The pairs hold shared
    // pointers, so the attributes set below land on the groups filled above.
    for (const auto& [interface, drives] : {std::pair{kSasSsd, sas}, std::pair{kSataSsd, sata}}) {
        if (!HoldsAny(*drives))
            continue;
        drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", maximum));
        drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "1"));
        // The second argument is true only while no group has been added, which marks the first
        // one present: SAS when both exist, SATA when there are only SATA SSDs.
        CapabilityPtr instance(new Core::CapabilityInstance(interface, !HoldsAny(*interfaces), false));
        instance->AddSubCapability(drives);
        interfaces->AddSubCapability(instance);
    }
    // Without an offered SSD the root goes back empty instead of holding an interface choice with
    // nothing in it.
    if (!HoldsAny(*interfaces))
        return root;
    interfaces->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY", "ATTR_VALUE_CARDINALITY_SINGLE"));
    root->AddSubCapability(interfaces);
    return root;
}

// Later checks assign or change the whole answer, so each is guarded by IsAvailable; without the
// guard a later success could wipe out an earlier refusal.
Core::FilterReturn WriteCreateCachingArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    Core::FilterReturn answer;
    // Only an explicit "not supported" value refuses; a controller that does not report the
    // attribute goes on to the next check.
    if (controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    // The qualified name calls the base class's check directly; an ordinary virtual call would
    // come back to this method.
    if (answer.IsAvailable())
        answer = FilterCreateArray::ApplyImpl(device);
    if (answer.IsAvailable())
        answer = FilterCacheStatus().Apply(device);
    // The count is compared as text with "0", so a missing attribute does not refuse. The reason
    // is the general cache status one, and the comment tells this case apart.
    if (answer.IsAvailable() && controller->HasAttributeWithValue("ATTR_NAME_BATTERY_PACK_COUNT", "0")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
        answer.SetUnavailableComment("The Battery Pack Count is 0");
    }
    if (answer.IsAvailable()) {
        // One lock spans selecting, loading and walking, so the tables cannot be changed by
        // another holder of the lock before the size limit is used. It is released before the
        // drive search, which does not need them.
        SsdCachingTablesLock lock;
        SelectCachingAlgorithmTypes(*controller);
        LoadSsdCachingParameters(controller);
        CheckCacheArrayWalk(controller, answer);
    }
    // Comes last, so a lack of SSDs is reported only when nothing else stands in the way.
    if (answer.IsAvailable() && !HasUnassignedSsd(controller))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_SSD_DRIVES_FOR_CREATION_NOT_AVAILABLE");
    return answer;
}

} // namespace Operations
