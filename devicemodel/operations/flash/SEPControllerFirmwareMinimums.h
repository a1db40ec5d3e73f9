#pragma once
// The array-controller firmware an enclosure-processor flash or reset needs:
// a row names a controller model or a firmware family and the least firmware
// version. A controller passes when some row's text equals its own and its
// version is at least the row's.
#include "devicemodel/core/Device.h"

#include <span>

namespace Operations {

struct ControllerFirmwareMinimum {
    bool byFamily;  // compares "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", else "ATTR_NAME_CONTROLLER_NAME"
    const char* value;
    float minimumVersion;
};

// The SES and SEP flash: 8 rows of models and families.
std::span<const ControllerFirmwareMinimum> SEPFlashControllerMinimums();
// The SEP reset: 17 rows, the families' models named one by one.
std::span<const ControllerFirmwareMinimum> SEPResetControllerMinimums();

// The controller's "ATTR_NAME_FIRMWARE_VERSION" read as the leading number,
// in single precision (0 without one), tried against the rows in order. A
// controller without a version reads as version 0 with no model name.
bool MeetsControllerFirmwareMinimum(const Core::DevicePtr& controller,
                                    std::span<const ControllerFirmwareMinimum> rows);

// The first array controller at or below the owning controller; empty when
// there is none (a failed controller, a host bus adapter).
Core::DevicePtr FindArrayControllerBelow(const Core::DevicePtr& owner);

// The first array controller at or below the owning controller, tried
// against the rows; false when there is none.
bool ArrayControllerMeetsFirmwareMinimum(const Core::DevicePtr& owner,
                                         std::span<const ControllerFirmwareMinimum> rows);

} // namespace Operations
