/*
 * Finds the physical drives that could join an array and plans how far the array can grow or
 * shrink. Candidates are taken from the owning controller's subtree by interface, status and size;
 * the expansion plan counts the unassigned ones, while the shrink plan works from the volumes and
 * block totals alone. Both plans fold the needs of every volume into common steps and follow two
 * variants side by side: one changes the number of drives in each parity group, the other adds or
 * removes whole groups. Nothing is changed on the devices; callers get plans, counts and reasons.
 */
#include "devicemodel/operations/transform/CandidateDrives.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/schema/Array.h"

#include <algorithm>
#include <initializer_list>

namespace Operations {

namespace {

constexpr const char* kCandidateShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";

bool IsOneOfTexts(const std::string& text, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&](const char* v) { return text == v; });
}

// Statuses that keep a drive out of every data-drive change.
bool IsRuledOutOfChange(const std::string& status, bool predictiveRebuild)
{
    if (IsOneOfTexts(status, {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
                              "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED",
                              "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED"}))
        return true;
    // A drive about to fail is ruled out only while predictive spare rebuild is on; with it off,
    // the drive remains a candidate.
    return predictiveRebuild && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
}

std::uint64_t UsableBlocksOnArrayDrive(const Core::Device& array)
{
    const std::uint64_t total = NumericAttribute(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::uint64_t reserved =
        static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"));
    // Gives 0 when the reserved part covers the whole drive, instead of letting the unsigned
    // difference wrap.
    return total > reserved ? total - reserved : 0;
}

std::uint16_t AttributeNumber16(const Core::Device& device, const char* name)
{
    return Common::StringToUInt16(device.GetValueFor(name));
}

// Grows a shrink minimum and folds a step in.
void RequireDrives(std::uint16_t& minimum, std::uint16_t atLeast, std::uint16_t& step, std::uint16_t by)
{
    minimum = std::max(minimum, atLeast);
    // Volumes share the array's drives, so a step must suit all of them: 2 for a mirrored pair and
    // 3 for a triple mirror combine to 6. The minimum is simply the largest one asked for.
    step = static_cast<std::uint16_t>(LeastCommonMultiple(step, by));
}

} // namespace

// A device that is not a Schema::Array counts as having no data drives.
std::uint16_t DataDriveCount(const Core::DevicePtr& array)
{
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    return schemaArray ? static_cast<std::uint16_t>(schemaArray->GetDataDriveMap().CountDrives()) : 0;
}

// The size a drive must offer: either what RequiredBlocksPerDrive reports for the array, or the
// full space of a present member less its reserved blocks. Expansion asks for the latter.
std::uint64_t RequiredCandidateBlocks(const Core::DevicePtr& array, bool usedExtentOnly)
{
    return usedExtentOnly ? RequiredBlocksPerDrive(array) : UsableBlocksOnArrayDrive(*array);
}

// With sameInterface false the result holds only drives of a different interface, not drives of
// any interface. Drives already in use are included; FindUnassignedCandidateDrives narrows the
// result down.
void FindCandidatePhysicalDrives(const Core::DevicePtr& array, Core::DeviceList& candidates, bool usedExtentOnly,
                                 bool sameInterface)
{
    // Comes before the controller lookup, so a caller never sees stale entries when there is no
    // controller.
    candidates.Clear();
    Core::DevicePtr controller = Core::FindOwningController(array);
    if (!controller)
        return;
    const std::string interface = array->GetValueFor("ATTR_NAME_INTERFACE");
    Core::DeviceList found;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    // Equality can be left to the finder, which also matches the shingled recording attribute
    // here. The opposite case, a different interface, is tested drive by drive in the loop below.
    if (sameInterface) {
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", interface));
        finder.AddCriterion(Core::NamedAttribute(kCandidateShingled, array->GetValueFor(kCandidateShingled)));
    }
    finder.Find(found, Core::DeviceFinder::Subtree);
    const std::uint64_t required = RequiredCandidateBlocks(array, usedExtentOnly);
    const bool predictiveRebuild = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                                     "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    for (const Core::DevicePtr& drive : found) {
        if (IsRuledOutOfChange(drive->GetValueFor("ATTR_NAME_STATUS"), predictiveRebuild) ||
            (!sameInterface && drive->GetValueFor("ATTR_NAME_INTERFACE") == interface) ||
            UsableDriveBlocks(*drive) < required)
            continue;
        candidates.PushBack(drive);
    }
}

// Appends to candidates without clearing it, unlike the function it calls, and returns only the
// number added by this call.
std::uint32_t FindUnassignedCandidateDrives(const Core::DevicePtr& array, Core::DeviceList& candidates,
                                            bool usedExtentOnly, bool sameInterface)
{
    Core::DeviceList all;
    FindCandidatePhysicalDrives(array, all, usedExtentOnly, sameInterface);
    std::uint32_t count = 0;
    for (const Core::DevicePtr& drive : all) {
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")) {
            candidates.PushBack(drive);
            ++count;
        }
    }
    return count;
}

// For 12 drives in a RAID 50 volume of 3 groups, the drives variant grows in steps of 3 (one more
// drive per group) and the group variant in steps of 4 (one more group). For each variant the plan
// records whether it is possible, its step, and the most drives that can be added.
ArrayExpansionPlan PlanArrayExpansion(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                      std::uint16_t maxDrivesPerArray)
{
    ArrayExpansionPlan plan;
    Core::DeviceList unassigned;
    const std::uint32_t avail = FindUnassignedCandidateDrives(array, unassigned, false, true);
    if (avail == 0)
        return plan;
    const std::uint32_t n = DataDriveCount(array);
    // An array already beyond the maximum wraps the room, as the controller
    // would: it then decides.
    const std::uint32_t room = std::uint32_t(maxDrivesPerArray) - n;
    const std::uint32_t addable = std::min(avail, room);
    // There is at least one free drive at this point, so 0 can only mean that the array has no
    // room left.
    if (addable == 0) {
        plan.maximumDrivesReached = true;
        return plan;
    }
    Core::DeviceList volumes = FindLogicalDrives(array);
    plan.drivesVariantPossible = !volumes.IsEmpty();
    std::uint32_t step1 = 1;
    std::uint32_t step2 = 1;
    // Kept as a pair and not as a quotient, so the limit test further down can multiply before it
    // divides and loses no precision early.
    std::uint64_t refStripe = 0;
    std::uint64_t refGroups = 1;
    std::uint64_t largestPlainParityStripe = 0;
    bool parityVolumes = false;
    bool mirroredPairs = false;
    for (const Core::DevicePtr& volume : volumes) {
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        const std::uint64_t stripe = AttributeNumber16(*volume, "ATTR_NAME_STRIPE_SIZE");
        if (IsOneOfTexts(raid,
                         {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_1E"})) {
            mirroredPairs = mirroredPairs || IsMirroredPairLevel(raid);
            refStripe = stripe;
        } else if (IsOneOfTexts(raid, {"ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10KTW"})) {
            // Triple mirrors grow by three drives in either variant.
            step1 = LeastCommonMultiple(step1, 3);
            step2 = LeastCommonMultiple(step2, 3);
            refStripe = stripe;
        } else {
            parityVolumes = true;
            std::uint64_t groups = 1;
            // The presence of the attribute marks a volume with parity groups, not the name of its
            // level. Those without it count as plain parity.
            if (volume->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT")) {
                const std::uint16_t g = AttributeNumber16(*volume, "ATTR_NAME_PARITY_GROUP_COUNT");
                plan.hasParityGroupVolumes = true;
                plan.groupVariantPossible = true;
                step1 = LeastCommonMultiple(step1, g);
                step2 = LeastCommonMultiple(step2, g == 0 ? 0 : n / g);
                // A count of 0 cannot divide; it stands for one group.
                groups = g == 0 ? 1 : g;
            } else {
                largestPlainParityStripe = std::max(largestPlainParityStripe, stripe);
            }
            if (stripe / groups > refStripe / refGroups) {
                refStripe = stripe;
                refGroups = groups;
            }
        }
    }
    // Has to wait until the loop is done: a mirrored pair may come before the volume that raises
    // the step above 1.
    step1 = GrowthStepWithMirroredPairs(step1, mirroredPairs);
    step2 = GrowthStepWithMirroredPairs(step2, mirroredPairs);
    // Presence is kept apart from the value: without the attribute no stripe limit is applied,
    // whereas a missing value read as 0 would forbid every growth.
    const bool hasSafeLimit = controller && controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    const std::uint64_t safe = controller ? NumericAttribute(*controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE") : 0;
    const std::uint64_t cache = controller ? NumericAttribute(*controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE") : 0;
    if (plan.drivesVariantPossible) {
        // Rounds down to whole steps: 10 addable drives with a step of 4 give 8.
        std::uint32_t t = addable / step1 * step1;
        if (t == 0) {
            plan.drivesVariantPossible = false;
        } else {
            // Stored before the stripe test, so the count the drives alone would allow remains in
            // the plan if that test rules the variant out.
            plan.drivesVariantMaximum = t;
            if (hasSafeLimit) {
                // The safe full-stripe limit matters only with parity volumes present; otherwise
                // the transformation cache alone sets the bound.
                const std::uint64_t limit = parityVolumes ? std::min(cache, safe) : cache;
                // Steps down until the full stripe fits. With a stripe of 256, one group, n = 4, t
                // = 4, step 2 and a limit of 1536: 256 * 8 = 2048 is too much, 256 * 6 = 1536
                // fits, so t ends at 2. The test against step1 stops the loop before t reaches 0.
                while (refStripe * (n + t) / refGroups > limit) {
                    if (t <= step1) {
                        plan.drivesVariantPossible = false;
                        plan.drivesVariantStripeLimited = true;
                        break;
                    }
                    t -= step1;
                }
                if (plan.drivesVariantPossible)
                    plan.drivesVariantMaximum = t;
            }
        }
    }
    if (plan.groupVariantPossible) {
        std::uint32_t t = addable / step2 * step2;
        if (t == 0) {
            plan.groupVariantPossible = false;
        } else {
            plan.groupVariantMaximum = t;
            // Only plain parity volumes are tested here: adding whole groups leaves the size of
            // each group as it is, but a volume without groups still spreads over all the new
            // drives.
            if (hasSafeLimit && largestPlainParityStripe > 0) {
                const std::uint64_t limit = std::min(safe, cache);
                while (largestPlainParityStripe * (n + t) > limit) {
                    if (t <= step2) {
                        plan.groupVariantPossible = false;
                        plan.groupVariantStripeLimited = true;
                        break;
                    }
                    t -= step2;
                }
                if (plan.groupVariantPossible)
                    plan.groupVariantMaximum = t;
            }
        }
    }
    plan.drivesVariantStep = step1;
    plan.groupVariantStep = step2;
    return plan;
}

// Returns the step of the first possible variant, preferring the drives variant, or 0 with a
// reason. The reason is overwritten on success too, so it has meaning only when the result is 0.
std::uint32_t MinimumDrivesToAdd(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                 std::uint16_t maxDrivesPerArray, std::string& reason)
{
    reason = "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN";
    const ArrayExpansionPlan plan = PlanArrayExpansion(array, controller, maxDrivesPerArray);
    if (plan.drivesVariantPossible)
        return plan.drivesVariantStep;
    if (plan.groupVariantPossible)
        return plan.groupVariantStep;
    // A stripe limit on either variant is reported first, even if the other one merely lacked
    // drives.
    if (plan.drivesVariantStripeLimited || plan.groupVariantStripeLimited)
        reason = "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED";
    else if (plan.drivesVariantMaximum < plan.drivesVariantStep || plan.groupVariantMaximum < plan.groupVariantStep)
        reason = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS";
    else if (plan.maximumDrivesReached)
        reason = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES";
    else
        reason = "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE";
    return 0;
}

// Searches downwards from the present drive count for the smallest one that still holds the
// volumes. That present count is handed back through dataDrives.
ArrayShrinkPlan PlanArrayShrink(const Core::DevicePtr& array, std::uint16_t& dataDrives)
{
    ArrayShrinkPlan plan;
    const std::uint16_t n = DataDriveCount(array);
    dataDrives = n;
    plan.drivesVariantSmallestCount = n;
    std::uint16_t min1 = 1, min2 = 1, step1 = 1, step2 = 1;
    const std::uint64_t alignment = NumericAttribute(*array, "ATTR_NAME_ALIGNMENT_SIZE");
    std::uint64_t blockSize = 512;
    if (array->HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"))
        blockSize = NumericAttribute(*array, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE");
    Core::DeviceList volumes = FindLogicalDrives(array);
    for (const Core::DevicePtr& volume : volumes) {
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        if (IsOneOfTexts(raid, {"ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10"})) {
            RequireDrives(min1, 2, step1, 2);
            RequireDrives(min2, 2, step2, 2);
        } else if (IsOneOfTexts(raid, {"ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10KTW"})) {
            RequireDrives(min1, 3, step1, 3);
            RequireDrives(min2, 3, step2, 3);
        } else if (raid == "ATTR_VALUE_RAID_5") {
            RequireDrives(min1, 3, step1, 1);
            RequireDrives(min2, 3, step2, 1);
        } else if (raid == "ATTR_VALUE_RAID_6") {
            RequireDrives(min1, 4, step1, 1);
            RequireDrives(min2, 4, step2, 1);
        } else if (IsOneOfTexts(raid, {"ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60"})) {
            // Example for RAID 50 with n = 12 and p = 3: q is 4 drives per group. Keeping the
            // groups needs at least 3 * 3 = 9 drives in steps of 3; removing groups needs at least
            // 2 * 4 = 8 in steps of 4.
            const std::uint16_t p = AttributeNumber16(*volume, "ATTR_NAME_PARITY_GROUP_COUNT");
            const auto q = static_cast<std::uint16_t>(p == 0 ? 0 : n / p);
            const std::uint16_t perGroup = raid == "ATTR_VALUE_RAID_50" ? 3 : 4;
            RequireDrives(min1, static_cast<std::uint16_t>(perGroup * p), step1, p);
            RequireDrives(min2, static_cast<std::uint16_t>(2 * q), step2, q);
            plan.hasParityGroupVolumes = true;
        }
    }
    const std::uint64_t driveBlocks = UsableBlocksOnArrayDrive(*array);
    // An alignment below a block costs no blocks between volumes.
    const std::uint64_t alignmentBlocks = blockSize == 0 ? 0 : alignment / blockSize;
    // Allows for the worst case at every boundary between two volumes. With an alignment of 4096
    // and blocks of 512, a boundary can lose 7 blocks, so three volumes cost 14 per drive. The
    // guards keep both unsigned subtractions from wrapping.
    const std::uint64_t padPerDrive =
        alignmentBlocks == 0 || volumes.Size() < 2 ? 0 : (alignmentBlocks - 1) * (volumes.Size() - 1);
    // The minimum is tested before the size, so no count below it is asked for.
    if (n >= step1 && min1 <= n - step1) {
        std::uint16_t c = n;
        // Goes down one step at a time and stops at the first count that does not fit, keeping the
        // last one that did. From 12 with step 3 and minimum 9, only 9 is tried.
        while (c > min1) {
            c = static_cast<std::uint16_t>(c - step1);
            if (c < min1)
                break;
            // Compares totals over all c drives, hence the padding per drive is multiplied by c as
            // well.
            const std::uint64_t needed = RequiredBlocksForDriveCount(array, n, c, false) + padPerDrive * c;
            if (driveBlocks * c < needed)
                break;
            plan.drivesVariantSmallestCount = c;
            plan.drivesVariantPossible = true;
        }
    }
    // Here the variant starts as possible and is withdrawn by the first count that fails, whereas
    // the loop above becomes possible with the first count that fits. The block total is asked for
    // with the group size kept, so fewer drives mean fewer groups.
    if (plan.hasParityGroupVolumes && n >= step2 && min2 <= n - step2) {
        plan.groupVariantPossible = true;
        plan.groupVariantSmallestCount = min2;
        std::uint16_t c = n;
        while (c > min2) {
            c = static_cast<std::uint16_t>(c - step2);
            if (c < min2 || driveBlocks * c < RequiredBlocksForDriveCount(array, n, c, true)) {
                plan.groupVariantPossible = false;
                break;
            }
            plan.groupVariantSmallestCount = c;
        }
    }
    // Filled in whether or not a variant turned out possible, so a caller must look at the
    // possible flags first.
    plan.drivesVariantStep = step1;
    plan.groupVariantStep = step2;
    return plan;
}

} // namespace Operations
