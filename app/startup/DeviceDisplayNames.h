#pragma once
// One-line display names of the devices of the tree, for the REST tree and
// the diagnostic report. They are plain English, built from fixed words and
// attribute texts, and never fail: a missing attribute gives a fallback.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCOMMON {

// The one-based number shown for a zero-based drive number text, counted
// in 16 bits ("0" gives "1", "65535" gives "0").
std::string ShownDriveNumber(const std::string& text);

// Array controllers and host bus adapters.
std::string MakeControllerName(Core::DevicePtr device);
std::string MakeArrayName(Core::DevicePtr device);
std::string MakeEnclosureName(Core::DevicePtr device);
// Physical drives (512-byte and 4K-native) and tape drives.
std::string MakePhysicalDriveName(Core::DevicePtr device);
std::string MakeLogicalDriveName(Core::DevicePtr device);
std::string MakeStorageVolumeName(Core::DevicePtr device);
// Enclosure processors.
std::string MakeSEPName(Core::DevicePtr device);

} // namespace VWDCOMMON
