#pragma once
// A scripted machine with a device tree, volumes and a firmware region, for
// the discovery tests: adapters, disks and volumes are described by hand,
// their I/O controls answered by handlers.
#include <cstdint>
#include <string>
#include <vector>

#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/SetupApi.h"
#include "platform/SystemServices.h"

namespace SysModTest {

class NodeMachine : public ScriptedMachine {
public:
    std::vector<win::DeviceNode> nodes;
    std::vector<win::Volume> volumes;
    std::vector<std::uint8_t> firmware;  // the 128 KiB from 0xE0000; empty: none

    std::vector<win::DeviceNode> GetDeviceNodes() override { return nodes; }
    std::vector<win::Volume> GetVolumes() override { return volumes; }
    std::vector<std::uint8_t> GetFirmwareTable(win::DWORD provider, win::DWORD tableId) override {
        return provider == win::FIRMWARE_TABLE_PROVIDER_FIRM && tableId == 0xE0000 ? firmware
                                                                                     : std::vector<std::uint8_t>();
    }

    // A node under `parent`, with the given properties and, when `path` is
    // not empty, one interface of that class.
    win::DeviceNode& AddNode(win::DEVINST devInst, win::DEVINST parent, const std::string& instanceId,
                             const win::GUID& interfaceClass = win::GUID{}, const std::string& path = "") {
        win::DeviceNode node;
        node.devInst = devInst;
        node.parent = parent;
        node.instanceId = instanceId;
        if (!path.empty())
            node.interfaces.push_back({interfaceClass, path});
        nodes.push_back(node);
        return nodes.back();
    }

    // A storage-port adapter on the PCI root (node 2).
    win::DeviceNode& AddAdapter(win::DEVINST devInst, const std::string& instanceId, const std::string& path,
                                const std::string& service, const std::string& hardwareId) {
        win::DeviceNode& node = AddNode(devInst, 2, instanceId, win::GUID_DEVINTERFACE_STORAGEPORT, path);
        node.setupClass = win::GUID_DEVCLASS_SCSIADAPTER;
        node.properties[win::SPDRP_SERVICE] = win::RegistryValue::Text(service);
        node.properties[win::SPDRP_HARDWAREID] = win::RegistryValue::MultiText({hardwareId});
        node.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text("Adapter " + instanceId);
        return node;
    }

    void AddRoot() {
        AddNode(1, 0, "HTREE\\ROOT\\0");
        AddNode(2, 1, "ACPI\\PNP0A08\\0");
    }
};

class NodeMachineScope {
public:
    NodeMachine machine;
    Common::FakeClock clock;

private:
    Common::ScopedClock clockScope_{clock};
    win::ScopedMachine machineScope_{machine};
};

} // namespace SysModTest
