#pragma once
// Which physical drives can take part in a change of an array's data drives,
// and how many drives an expansion may add or a shrink must keep. Nothing
// here changes the controller or the tree.
//
// Two variants of a change: the drive-count variant keeps every volume's
// parity groups and changes the drives; the parity-group variant keeps the
// drives per group and changes the groups (RAID 50 and 60 only).
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>

namespace Operations {

// The physical drives below the array's controller that could replace one of
// its drives, in tree order: none being erased or unsupported, none in
// predictive failure while predictive spare rebuild is on, each with at
// least RequiredCandidateBlocks usable. sameInterface: only drives of the
// array's interface and recording kind; otherwise only drives of another
// interface. Assigned drives count too. The list is cleared first.
void FindCandidatePhysicalDrives(const Core::DevicePtr& array, Core::DeviceList& candidates, bool usedExtentOnly,
                                 bool sameInterface);
// The unassigned drives among them, appended; returns how many.
std::uint32_t FindUnassignedCandidateDrives(const Core::DevicePtr& array, Core::DeviceList& candidates,
                                            bool usedExtentOnly, bool sameInterface);
// usedExtentOnly: where the highest volume ends (moving, replacing);
// otherwise the array's full usable blocks per drive.
std::uint64_t RequiredCandidateBlocks(const Core::DevicePtr& array, bool usedExtentOnly);

struct ArrayExpansionPlan {
    bool drivesVariantPossible = false;
    // Failed only because no count keeps the full stripe within the limit.
    bool drivesVariantStripeLimited = false;
    bool maximumDrivesReached = false;
    std::uint32_t drivesVariantStep = 0;
    std::uint32_t drivesVariantMaximum = 0;
    bool groupVariantPossible = false;
    bool groupVariantStripeLimited = false;
    std::uint32_t groupVariantMaximum = 0;
    std::uint32_t groupVariantStep = 0;
    bool hasParityGroupVolumes = false;
};

struct ArrayShrinkPlan {
    bool drivesVariantPossible = false;
    std::uint32_t drivesVariantSmallestCount = 0;
    std::uint32_t drivesVariantStep = 0;
    bool groupVariantPossible = false;
    std::uint32_t groupVariantSmallestCount = 0;
    std::uint32_t groupVariantStep = 0;
    bool hasParityGroupVolumes = false;
};

ArrayExpansionPlan PlanArrayExpansion(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                      std::uint16_t maxDrivesPerArray);
// The fewest drives an expansion must add; 0 with `reason` (an unavailable
// reason) when none can be added.
std::uint32_t MinimumDrivesToAdd(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                 std::uint16_t maxDrivesPerArray, std::string& reason);
// `dataDrives` receives the array's number of data drives.
ArrayShrinkPlan PlanArrayShrink(const Core::DevicePtr& array, std::uint16_t& dataDrives);

// The array's number of data drives (0 for another device).
std::uint16_t DataDriveCount(const Core::DevicePtr& array);

} // namespace Operations
