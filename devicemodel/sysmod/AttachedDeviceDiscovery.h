#pragma once
// The devices behind an adapter, each named by a device address: the
// physical devices and logical drives that an array controller reports, and
// the devices found behind a CSMI host bus adapter by walking its phys and
// expanders.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/AddressLists.h"

namespace Interface::SysMod {

// Kind texts of field 23 for the devices found here.
inline constexpr const char* kExternalArrayControllerKind = "EXTERNAL_ARRAY_CONTROLLER";
inline constexpr std::uint16_t kDeviceKindExternalArrayController = 7;

// The devices behind an array controller or, for any other adapter, behind
// its CSMI interface. Each returns the number of devices listed; a failed
// report lists fewer, never an error.
int DiscoverUnmaskedPhysicalDevices(const std::string& adapter, AttachedDeviceLists& devices);
int DiscoverControllerPhysicalDevices(const std::string& controller, AttachedDeviceLists& devices);
int DiscoverCSMIPhysicalDevices(const std::string& adapter, AttachedDeviceLists& devices);

// The controller's logical devices: external ones in a list, local ones by
// drive number. Returns the number of report entries.
int DiscoverLogicalDevices(const std::string& controller, AddressList& external, LogicalDriveAddressMap& local);

// Adds the "BMIC:" address of one local logical drive; false when the
// number is in the map already.
bool AddLocalLogicalDriveAddress(const std::string& controller, std::uint16_t number, LogicalDriveAddressMap& local);

// Appends the fallback address of a physical device the controller did not
// report; only for an array controller.
bool AddFallbackDeviceAddress(const std::string& controller, std::uint16_t number, AddressList& list);

} // namespace Interface::SysMod
