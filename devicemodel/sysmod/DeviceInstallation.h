#pragma once
// What the device installation (SetupAPI) and the registry tell about a
// device node: its interface path, its properties as text, the PCI
// identifiers of its hardware identifier, its PCI location and its driver's
// version.
#include <string>

#include "devicemodel/sysmod/DeviceAddress.h"
#include "platform/SetupApi.h"

namespace Interface::SysMod {

// The path of the device's interface of class storage port (`storagePort`)
// or disk; false when it has none.
bool GetDeviceInterfacePath(const std::string& instanceId, std::string& path, bool storagePort);

// One property as text: numbers as upper-case hexadecimal digits, strings
// (the first of a list) in UTF-8; "<empty>" when it cannot be read.
std::string GetDeviceRegistryPropertyText(win::HDEVINFO set, win::SP_DEVINFO_DATA* element, win::DWORD property);

// Fields 0 and 1 from "PCI\VEN_v&DEV_d&SUBSYS_sv": vendor and device,
// then subsystem vendor and subsystem (8 digits each). An ATAPI device
// without PCI identifiers gets "00000000" twice. False for anything else.
bool ParseHardwareId(const std::string& hardwareId, const std::string& service, DeviceAddressFields& fields);

// "PCI bus b, device d, function f" as "FFFF" and two digits each; an
// unreadable text gives "FFFFFFFFFF".
std::string ParsePciLocation(const std::string& location);

// The "DriverVersion" value of the element's driver key; empty when unread.
std::string GetDriverVersionFromRegistry(win::HDEVINFO set, win::SP_DEVINFO_DATA* element);

// A NUL-terminated UTF-16 text in UTF-8; empty when it cannot be converted.
std::string WideToUtf8(const win::WCHAR* text);

} // namespace Interface::SysMod
