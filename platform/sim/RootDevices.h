#pragma once
// The root-enumerated devices that setup creates on the simulated machine
// (a legacy driver's "ROOT\LEGACY_<SERVICE>\0000"): kept in the state file
// under "rootDevices", shown as device nodes below the root and as keys
// under "SYSTEM\CurrentControlSet\Enum".
#include "platform/Machine.h"
#include "platform/RegistryTree.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Sim {

// The "rootDevices" array at `path` of a state file; refused (Json::Fail)
// when an entry is malformed.
std::vector<win::RootDevice> ReadRootDevices(const nlohmann::json& devices, const std::string& path);
nlohmann::json WriteRootDevices(const std::vector<win::RootDevice>& devices);

// Nodes numbered from `firstNode`, children of `rootNode`; only installed
// devices are present.
void AddRootDeviceNodes(const std::vector<win::RootDevice>& devices, win::DEVINST rootNode, win::DEVINST firstNode,
                        std::vector<win::DeviceNode>& nodes);
void AddRootDeviceKeys(const std::vector<win::RootDevice>& devices, win::RegistryTree& registry);

} // namespace Sim
