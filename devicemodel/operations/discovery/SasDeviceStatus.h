#pragma once
// What expander and enclosure-processor discovery read alike from the
// controller's IDENTIFY PHYSICAL DRIVE answer for such a device: where it is
// (port, box, box index), its world-wide identifier and its active path.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

// The answer's "bBoxIndex": 255 for a device outside every box.
std::uint8_t SasDeviceBoxIndex(std::span<const std::uint8_t> status);

// Characters of "sDriveModel" from `offset` on, at most `length` of them,
// up to the first NUL: the vendor id at 0 and an enclosure processor's
// product id at 8.
std::string DriveModelPart(std::span<const std::uint8_t> status, std::size_t offset, std::size_t length);

// "ATTR_NAME_PORT" (the long connector name where the controller supports
// them, else the short port; "??" reads as unknown) and "ATTR_NAME_BOX"
// (only for boxes 1 to 254).
void PublishSasDevicePlace(Core::Device& device, const Core::Device* controller, std::span<const std::uint8_t> status);

// "ATTR_NAME_WWID": the first 8 bytes of "bWWID" as hexadecimal text.
void PublishSasDeviceWwid(Core::Device& device, std::span<const std::uint8_t> status);

// "ATTR_NAME_ACTIVE_PATH_PORT" and "ATTR_NAME_ACTIVE_PATH_BOX" of the active
// path, when the controller supports multiple paths and reports that path
// present.
void PublishSasDeviceActivePath(Core::Device& device, const Core::Device* controller,
                                std::span<const std::uint8_t> status);

} // namespace Operations
