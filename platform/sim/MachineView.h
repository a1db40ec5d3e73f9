#pragma once
// What the operating system shows of the simulated machine: the device
// nodes of its adapters and disks with their properties and interfaces, the registry
// values read about them, and the legacy firmware region.
#include "platform/Machine.h"
#include "platform/RegistryTree.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/OsView.h"

#include <string>
#include <utility>
#include <vector>

namespace Sim {

// The device instance identifier and the storage-port interface path of an
// adapter.
std::string AdapterInstanceId(const Adapter& adapter, std::size_t index);
std::string AdapterInterfacePath(const Adapter& adapter, std::size_t index);

// The adapters' nodes and, as their children, the nodes of their disks.
std::vector<win::DeviceNode> BuildDeviceNodes(const MachineDescription& machine, const OsView& os);
win::RegistryTree BuildRegistry(const MachineDescription& machine);

// The kernel services of the adapters' drivers, once each, in adapter order;
// and the version resources of their files in the system directory.
std::vector<win::KernelService> KernelServices(const MachineDescription& machine);
std::vector<std::pair<std::string, win::VersionResource>> DriverFileVersions(const MachineDescription& machine);
std::pair<std::string, win::VersionResource> DriverFileVersion(const std::string& systemDirectory,
                                                              const Adapter& adapter);

// The 128 KiB from 0xE0000, with the boot-device table ("$IPL") in the
// upper 64 KiB.
std::vector<std::uint8_t> BuildLegacyFirmwareRegion(const MachineDescription& machine);

} // namespace Sim
