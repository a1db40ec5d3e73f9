#pragma once
// Availability tests shared by the operations that transform an array or its
// logical drives. Each reads the tree as it is at the call; the device is an
// array or a logical drive (whose "logical drives" are then itself).
#include "devicemodel/core/Filter.h"

#include <string>

namespace Operations {

// The array is not already transforming, no volume's encryption state holds
// it, the device is configured and the controller has transformation memory.
class FilterTransformationCapable : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// No volume's full stripe is too large for the transformation memory.
class FilterArrayTransformationCapable : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// No volume has failed, none is locked out by encryption, and no
// data-encryption-key backup or restore is running.
class FilterArrayLDStatus : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The same test as FilterArrayTransformationCapable, worded per volume.
class FilterArrayLDTransformStatus : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The checks that open both array-resizing filters, in their order: a data
// array that is not caching and has drives, a controller in good standing,
// transformation memory, a usable cache, and the array's own status OK (or,
// when allowed, only its spares too small).
Core::FilterReturn ApplyArrayResizePreconditions(const Common::shared_ptr<Core::Device>& device,
                                                 bool sparesMayBeTooSmall = false);

// Whether a drive of this status may not join an array: unsupported, in an
// erase, or (with predictive spare rebuild on) about to fail.
bool IsExcludedFromArrayGrowth(const std::string& status, bool predictiveSpareRebuild);

// Whether one of the array's volumes is RAID 50 or 60.
bool HasParityGroupVolume(const Common::shared_ptr<Core::Device>& array);

} // namespace Operations
