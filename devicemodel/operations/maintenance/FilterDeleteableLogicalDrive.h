#pragma once
// Whether a logical drive can be deleted now. The last deletable volume of
// its array goes without moving anything; any other one makes the controller
// move the volumes behind it, which the array and the controller must allow.
// SSD caching adds its own order: primary volumes and cache volumes go from
// the end of their arrays, and a cache that holds unwritten data stays.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterDeleteableLogicalDrive : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The first array among the device and its ancestors; empty when none.
Core::DevicePtr ArrayOfVolume(const Core::DevicePtr& volume);
// An array of SSD cache volumes.
bool IsCacheArray(const Core::Device& array);
// The volume's drive number is its array's last deletable one (false when
// either attribute is missing).
bool IsLastDeleteableVolume(const Core::Device& volume, const Core::Device& array);

} // namespace Operations
