#pragma once
// Whether a configuration can be created: a new array on a controller, a new
// (or extended) logical drive on an array, a volume in some array's unused
// space, or an array from unassigned drives. Each filter reads the tree's
// cached attributes only and stops at the first check that fails; a filter
// built on another takes that one's whole answer first. A device with no
// array controller above it answers "…_NOT_APPLICABLE".
#include "devicemodel/core/Filter.h"

#include <cstdint>

namespace Operations {

// The smallest caching volume, in blocks.
std::uint32_t GetMinimumCachingVolumeBlocks();

// HBA mode, encryption lockout, controller status, the controller's limit of
// arrays and of logical drives, and at least one unassigned drive that is OK
// (or predicted to fail, unless the controller then rebuilds spares early).
class FilterCreateArray : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// On an array: a data array (a cache array for a caching volume), controller
// status and HBA mode, the array's status, keys of encrypted volumes,
// encryption lockout, published space, the controller's logical-drive limit
// (not for an extension), the 2 TiB offset limit of controllers without
// large drives, and room for the smallest volume.
class FilterCreateLogicalDrive : public Core::Filter {
public:
    FilterCreateLogicalDrive(bool ignoreLogicalDriveLimit, bool cachingVolume)
        : ignoreLogicalDriveLimit_(ignoreLogicalDriveLimit), cachingVolume_(cachingVolume)
    {}
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;

private:
    bool ignoreLogicalDriveLimit_;
    bool cachingVolume_;
};

// Available as soon as one array at or below the device can take a logical
// drive; otherwise the last array's answer, or no space when there is none.
class FilterConfigureUnusedSpace : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The array-creation answer of the device's controller.
class FilterConfigureUnassignedPhysicalDrive : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
