#pragma once
// The library-log lines (level 0) of the operation layer's events.
#include "devicemodel/core/Device.h"

#include <vector>

namespace VWDOPL_PRIVATE {

enum OPLEvent {
    kDevicesSelected = 0, // with the selected devices
    kDeviceReselected = 1,
    kSelectionCleared = 2,
    kMasterDeviceChanged = 3, // with the new master device first
    kDetailsRequested = 4,
    kDevicesEnumerated = 5,
    kOperationsEnumerated = 6,
    kFilterInfoRequested = 7,
};

// A master-device change hands the list's first device to the LED manager
// before its line is written.
void LogOPLEvent(const std::vector<Core::DevicePtr>& devices, OPLEvent kind);

} // namespace VWDOPL_PRIVATE
