#pragma once
// Availability steps that the operations changing one volume's layout (extend,
// migrate, move) and an array's layout (gather gaps, align) share. Each step
// runs only while the answer is still available; a shared filter's whole
// answer replaces the answer so far.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"

namespace Operations {

// The array of a logical drive: the device itself or its nearest ancestor of
// array type; null when there is none.
Core::DevicePtr FindArrayOfVolume(const Core::DevicePtr& volume);

// A data volume of a controller without caching, in good standing, able to
// transform, with a usable cache: the opening steps of extend and migrate.
// `array` receives the volume's array; a volume without one is unavailable.
Core::FilterReturn ApplyVolumeTransformOpening(const Core::DevicePtr& volume, Core::DevicePtr& array);

// No unaligned volumes on the array, no erase on its data or spare drives or
// on the volume, then the array's status (absent counts as OK): initialising,
// or otherwise not OK, refuses.
void CheckVolumeArrayReady(Core::FilterReturn& answer, const Core::DevicePtr& array, const Core::Device& volume);

// The array's status alone, as in the last step above.
void CheckArrayStatusForVolumeChange(Core::FilterReturn& answer, const Core::Device& array);

// Whether a capability node has anything below it (a tree offers something,
// a parameter some value).
bool HasSubCapabilities(const Core::Capability& node);

} // namespace Operations
