#pragma once
// Builds the device-model object of a new array from a drive map. The array
// exists only in the tree until a logical drive is created on it: building
// sends nothing to the controller.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// Fills `result` and, when an array is built, `array` (left as it was
// otherwise); the caller attaches the array (AddChildToParent).
//
// More drives than the owning controller's "ATTR_NAME_MAX_DRIVES_PER_ARRAY"
// (0 when absent) fail with the exceeded-maximum reason; an empty map builds
// nothing and stays a success. The new array takes the lowest number that no
// present array of the controller uses, its other maps are empty and sized
// from `transport`, and it takes the accelerated I/O path when the controller
// supports I/O bypass, the array is not a caching one and `interface` is an
// SSD interface. On success the result carries "ATTR_NAME_ARRAY_NUMBER".
Core::OperationReturn& BuildArrayDevice(Core::OperationReturn& result, bool caching, const PhysicalDriveMap& dataDrives,
                                        const std::string& interface, Core::DevicePtr controller,
                                        Interface::SysMod::BMICDevice& transport,
                                        Common::shared_ptr<Schema::Array>& array);

// Gives back the drives of a new array that took no logical drive: the array
// leaves the tree at its controller's next reading (it never reached the
// controller), and its drives are unassigned again. A null array is none.
void AbandonNewArray(Schema::Array* built, const Core::DeviceList& drives);

// A SAS or SATA SSD ("ATTR_NAME_INTERFACE" value).
bool IsSsdInterface(const std::string& interface);

// The lowest array number not used by a present array below `controller`.
std::uint16_t LowestFreeArrayNumber(const Core::DevicePtr& controller);

} // namespace Operations
