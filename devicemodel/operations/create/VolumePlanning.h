#pragma once
// How many volumes a logical-drive creation makes, how large each is, where
// the next one starts and which numbers they take, and the small tests that
// the creation and its parameter tree share. Sizes are in blocks of the
// array's block size, offsets in blocks per drive.
//
// The arguments are those of the creation: "ATTR_NAME_SECTORS",
// "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_PARITY_GROUP_COUNT",
// "ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_USEABLE_BLOCKS_MODIFIER" and
// "ATTR_NAME_VOLUMES_TO_CREATE", read as decimal numbers.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDriveConfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations {

// 255 heads of 63 sectors, two cylinders; of 32 sectors, four.
inline constexpr std::uint64_t kMinimumVolumeBlocks63 = 32130;
inline constexpr std::uint64_t kMinimumVolumeBlocks32 = 32640;

// Refuses, naming the argument with "ATTR_VALUE_STATUS_ARGUMENT_INVALID", a
// normal (not caching) creation whose stripe size is missing or 0: the size
// is rounded to whole stripes. True when the stripe can be planned with.
bool CheckStripeArgument(const Core::DeviceOperation& operation, bool caching, Core::OperationReturn& result);

// The largest usable size of one new volume of `raid` on the array: its free
// blocks rounded to whole stripes and cylinders. A caching creation plans
// with 32 sectors and stripe 128; a normal one with its own arguments.
std::uint64_t ComputeMaxVolumeBlocks(Schema::Array& array, Core::Device& controller, const std::string& raid,
                                     const Core::DeviceOperation& operation, bool caching);

// Checks the count and size of the requested volumes against the controller's
// maximum of volumes ("ATTR_NAME_MAX_LOGICAL_VOLUMES", 32 when absent) less
// the `existing` ones and against `maximumBlocks`, then writes the size and
// geometry of one volume into the configuration. A total size is shared out
// among the volumes. On a refusal: false, and `result` failed with
// "ATTR_NAME_OPERATION_FAILURE_REASON" (count too small or too big, size too
// big or too small), or "ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming
// "ATTR_NAME_SECTORS" when that is not 32 or 63; the buffer is then left as
// it was. With `exactSize` a size that is no whole number of cylinders is
// written as the 64-bit block count, as the controller reports such a
// volume, instead of being rounded down.
bool PlanVolumeSizes(Schema::LogicalDriveConfigBuffer& buffer, Core::Device& controller,
                     const Core::DeviceOperation& operation, std::uint16_t& count, std::uint16_t existing,
                     std::uint64_t maximumBlocks, Core::OperationReturn& result, bool exactSize = false);

// Whether a further volume of `blocksPerDrive` fits on the array from
// `dataOffset`, which is first rounded up in place to the alignment (counted
// in 512-byte blocks; below 512 bytes it counts as one block).
bool VolumeFitsOnArray(Schema::Array& array, std::uint64_t& dataOffset, std::uint64_t blocksPerDrive,
                       std::uint32_t alignmentBytes);

// The `count` lowest logical-drive numbers that none of `sortedDrives`
// (ascending by "ATTR_NAME_DRIVE_NUMBER") uses, gaps first.
std::vector<std::uint16_t> ListFreeLogicalDriveNumbers(const Core::DeviceList& sortedDrives, std::uint16_t count);

// The array holds no logical drive yet, is made of SSDs and the controller
// can optimise their overprovisioning.
bool OverprovisioningApplies(Schema::Array& array, const Core::Device& controller);

// The controller initialises parity quickly: always with enhanced rapid
// parity initialisation; with the plain form only for the first volume of an
// array whose data drives (at least one) and spares all support it.
bool RapidParityInitializationAvailable(Schema::Array& array, const Core::Device& controller);

bool IsAcceleratedIoPathArray(const Core::Device& array);

// Byte 28 (bFastParityInitialization) of the configuration is not 0.
bool ParityInitializationRequested(const Schema::LogicalDriveConfigBuffer& buffer);

} // namespace Operations
