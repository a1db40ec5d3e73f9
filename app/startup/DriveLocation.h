#pragma once
// Where a drive sits, as a display-string key with its arguments: port, box
// and bay. Shared by the property lists and the browser's drive names; it
// takes a device, so it lives in the lowest folder that both reach.
#include "devicemodel/core/Device.h"

#include <string>

// "STR_PORT_BOX_BAY|port|box|bay" for a known box, "STR_PORT_NOBOX_BAY|port|bay"
// when the box is "0" or unknown and the drive has a bay, else
// "STR_PORT_NOBOX_NOBAY|port". Empty when the drive has no box, no port, or
// the unknown port: a location without its port says nothing.
std::string FormatDriveLocation(Core::DevicePtr drive);
