#include "devicemodel/operations/transform/DataDriveFilters.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/CandidateDrives.h"

#include <map>

namespace Operations {

namespace {

constexpr const char* kNoDrivesForChange = "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE";

std::uint16_t MaxDrivesPerArray(const Core::DevicePtr& array)
{
    Core::DevicePtr controller = Core::FindOwningController(array);
    return controller ? static_cast<std::uint16_t>(NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY")) : 0;
}

} // namespace

Core::FilterReturn ACERequirementFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED");
    return answer;
}

Core::FilterReturn AllowExpandArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const std::uint16_t n = DataDriveCount(device);
    const std::uint16_t max = MaxDrivesPerArray(device);
    if (device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    } else if (n == max) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES");
    } else {
        std::string reason;
        const std::uint32_t least = MinimumDrivesToAdd(device, Core::FindOwningController(device), max, reason);
        if (least == 0)
            answer.SetUnavailable(reason.c_str());
        else if (n + least > max)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES");
    }
    return answer;
}

Core::FilterReturn AllowMoveArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ACERequirementFilter().Apply(device);
    Core::DeviceList candidates;
    if (answer.IsAvailable() && FindUnassignedCandidateDrives(device, candidates, true, true) == 0)
        answer.SetUnavailable(kNoDrivesForChange);
    return answer;
}

Core::FilterReturn AllowShrinkArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ACERequirementFilter().Apply(device);
    if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                                                              "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES");
    if (answer.IsAvailable()) {
        std::uint16_t n = 0;
        const ArrayShrinkPlan plan = PlanArrayShrink(device, n);
        if (!plan.drivesVariantPossible && !plan.groupVariantPossible)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED");
    }
    return answer;
}

Core::FilterReturn AllowReplaceArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ACERequirementFilter().Apply(device);
    const std::uint16_t n = DataDriveCount(device);
    if (n == 0)
        return answer;
    Core::DeviceList candidates;
    FindUnassignedCandidateDrives(device, candidates, true, false);
    std::map<std::string, std::uint32_t> perInterface;
    for (const Core::DevicePtr& drive : candidates)
        if (++perInterface[drive->GetValueFor("ATTR_NAME_INTERFACE")] == n)
            return answer;
    answer.SetUnavailable(kNoDrivesForChange);
    return answer;
}

Core::FilterReturn AllowMirrorArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    for (const Core::DevicePtr& volume : FindLogicalDrives(device)) {
        if (!volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
            return answer;
        }
        if (!volume->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0");
            return answer;
        }
    }
    Core::DeviceList candidates;
    if (FindUnassignedCandidateDrives(device, candidates, false, true) < DataDriveCount(device))
        answer.SetUnavailable(kNoDrivesForChange);
    return answer;
}

} // namespace Operations
