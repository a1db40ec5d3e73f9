#pragma once
// The settings a new volume gets right after its configuration is written:
// its label, and whether the controller cache (the array accelerator)
// serves it. Both send through the array, only while `result` is a success,
// and leave a failed send's status in `result`.
#include "common/CopyPtr.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// Byte values 32 to 126.
bool IsPrintableAscii(char c);

// Identifies the volume through `target` for its identifier, then sends the
// first 64 characters of `name`, each one that is not printable as a blank;
// an empty name clears the label. The label is not sent after a failed
// identify.
void SendLogicalDriveLabel(Core::Device& target, const std::string& name, std::uint16_t volume,
                           Core::OperationReturn& result);

// With "ATTR_NAME_LOGICAL_DRIVE_NAME" only: the volume's identifier from its
// identify answer, then the first 64 characters of the name, each one that
// is not printable sent as a blank. Without the argument, or with an empty
// one, nothing is sent and the controller's own label stays.
void LabelLogicalDrive(Core::Device& array, const Core::DeviceOperation& operation, std::uint16_t volume,
                       Core::OperationReturn& result);

// Whether the new volume is to use the controller cache: never for a caching
// volume; else "ATTR_NAME_ARRAY_ACCELERATOR" unless disabled, or, without it,
// "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR" naming the controller cache.
bool WantsControllerCache(const Core::DeviceOperation& operation, bool caching);

// Senses the cache configuration and writes it back with the volume's cache
// set. A controller that flags the change-map form (bit 2 of dwCacheFlags)
// receives a map of this volume alone, whatever the choice.
void ApplyLogicalDriveAccelerator(Core::Device& array, const Core::DeviceOperation& operation, bool caching,
                                  std::uint16_t volume, Core::OperationReturn& result);

using CacheConfigStatus = Common::copy_ptr<Interface::SysMod::SenseControllerCacheConfigStatusTrait::Structure>;

// In a sensed cache configuration: turns the controller cache on or off for
// one volume and keeps every other volume's setting. Cache off for every
// volume is written as the disable flag with an all-ones map. False when the
// map does not fit the structure.
bool SetVolumeCacheInConfiguration(CacheConfigStatus& status, Interface::SysMod::BMICDevice& transport,
                                   std::uint16_t volume, bool enable);

// A field of the cache configuration; 0 when the structure does not hold it.
std::uint64_t CacheConfigField(const CacheConfigStatus& status, const char* field);
// Writes the cache configuration back (0xC0).
void SendCacheConfiguration(Interface::SysMod::BMICDevice& transport, const CacheConfigStatus& status,
                            Core::OperationReturn& result);

} // namespace Operations
