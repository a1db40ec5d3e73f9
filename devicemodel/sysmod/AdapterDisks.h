#pragma once
// The disks that the operating system builds on an adapter (logical drives
// of an array controller, drives behind a host bus adapter), each named by
// a device address of address kind 5.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/AddressLists.h"

namespace Interface::SysMod {

// The disks among the children of the adapter's device node (and the
// children of its IDE channels). Empties `disks` and the volume start map
// first; returns the number of disks listed.
std::uint32_t EnumerateAdapterDisks(const std::string& adapter, AddressList& disks);

// Appends the address of the disk with that device instance identifier;
// false (nothing appended) when it has no disk interface, does not open, or
// answers no device number or descriptor.
bool BuildDiskAddress(const std::string& instanceId, AddressList& disks);

} // namespace Interface::SysMod
