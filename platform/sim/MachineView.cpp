/*
 * Turns a machine description into what Windows would show of it: device nodes, registry values,
 * kernel services, driver file versions and a legacy firmware region. Each public builder starts
 * from the description, the device nodes also from the OS view, and returns a fresh value, so a
 * changed description shows only after building again. What ties the results together is an
 * adapter's position in the adapter list: node numbers, instance identifiers, interface paths and
 * driver keys are derived from it. Removing or reordering adapters therefore changes these names
 * for the adapters that move.
 */
#include "platform/sim/MachineView.h"

#include "common/TextConversion.h"
#include "platform/Registry.h"
#include "platform/SetupApi.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/RootDevices.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Sim {

namespace {

// Node numbers come from separate ranges so that a parent can be computed rather than looked up:
// adapter i is 100 + i, disk n is 1000 + n, and root devices start at 5000. The ranges stay apart
// for up to 900 adapters and for disk numbers below 4000.
constexpr win::DEVINST kRootNode = 1;
constexpr win::DEVINST kPciRootNode = 2;
constexpr win::DEVINST kFirstAdapterNode = 100;
constexpr win::DEVINST kFirstDiskNode = 1000;
constexpr win::DEVINST kFirstRootDeviceNode = 5000;
// Names the same setup class as GUID_DEVCLASS_SCSIADAPTER on the adapter nodes; the two must
// agree, or a node's driver key would lie under another class.
constexpr const char* kStorageClassKey = "{4d36e97b-e325-11ce-bfc1-08002be10318}";

// Callers pad with zeros up to five numbers; snprintf ignores those the format does not use. Each
// conversion must be one for unsigned, and text beyond 127 characters is cut off.
std::string Format(const char* format, unsigned a, unsigned b, unsigned c, unsigned d, unsigned e)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c, d, e);
    return text;
}

// The subsystem number comes before its vendor: subsystem 0x1234 of vendor 0xABCD gives
// SUBSYS_1234ABCD.
std::string HardwareId(const Adapter& adapter, bool withRevision)
{
    const PciIdentity& p = adapter.pci;
    std::string id = Format("PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X", p.vendorId, p.deviceId, p.subsystemId,
                            p.subsystemVendorId, 0);
    if (withRevision) {
        id += Format("&REV_%02X", p.revision, 0, 0, 0, 0);
    }
    return id;
}

// The list index keeps two otherwise equal adapters apart. Index 1 at device 3, function 0 gives
// 4&1A2B0001&0&1800, as the device number is multiplied by 8 and 24 is 18 in hexadecimal.
std::string InstanceSuffix(const Adapter& adapter, std::size_t index)
{
    return Format("4&%08X&0&%02X%02X", 0x1A2B0000u + static_cast<unsigned>(index), adapter.pci.device * 8u,
                  adapter.pci.function, 0, 0);
}

// Four 16-bit numbers of a dotted version text, most significant first;
// missing parts count as 0.
std::uint64_t VersionNumber(const std::string& text)
{
    std::uint64_t value = 0;
    std::size_t position = 0;
    for (int part = 0; part < 4; ++part) {
        std::uint64_t number = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            // Clamping at every digit keeps a part within its 16 bits, so that it cannot spill
            // into the part before it: 70000 becomes 65535.
            number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(text[position] - '0'), 0xFFFF);
            ++position;
        }
        value = (value << 16) | number;
        // Only a dot is stepped over. Any other character stops the reading for good, and the
        // remaining parts become 0: "7.x.3" counts as 7.0.0.0.
        if (position < text.size() && text[position] == '.') {
            ++position;
        }
    }
    return value;
}

// Both the node's driver property and the registry key with the driver's version are built from
// this, so both must pass the same adapter index for a reader to get from one to the other.
std::string DriverKey(std::size_t index)
{
    return std::string(kStorageClassKey) + Format("\\%04u", static_cast<unsigned>(index), 0, 0, 0, 0);
}

// Used only for adapters whose driver is installed. Without a given INF name one is made from the
// service: "AbcSvc" gives oemabcsvc.inf.
win::InstalledDriver AdapterDriver(const Adapter& adapter)
{
    win::InstalledDriver driver;
    driver.description = adapter.description;
    driver.manufacturer = adapter.installation.manufacturer;
    driver.provider = adapter.installation.provider;
    driver.infName = adapter.installation.infName.empty() ? "oem" + Common::ToLower(adapter.service) + ".inf"
                                                          : adapter.installation.infName;
    driver.date = adapter.installation.date;
    driver.version = VersionNumber(adapter.driverVersion);
    driver.flags = adapter.installation.flags;
    driver.rank = adapter.installation.rank;
    return driver;
}

// The service of each driver, once, with its "Enum" list of the devices it
// drives and its legacy device key; test machines set "Start", "DeleteFlag"
// and the legacy device's "StatusFlags".
void AddDriverServices(const MachineDescription& machine, win::RegistryTree& registry)
{
    const win::HKEY hklm = win::HKEY_LOCAL_MACHINE;
    std::map<std::string, unsigned> devices;  // upper-case service -> devices listed
    for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
        const Adapter& adapter = machine.adapters[i];
        const std::string key = "SYSTEM\\CurrentControlSet\\Services\\" + adapter.service;
        // Upper-casing makes spellings that differ only in case count as one service. A new entry
        // starts at 0, which marks the first adapter of that service; its installation alone
        // decides the start type, image path and flags below.
        unsigned& count = devices[Common::ToUpper(adapter.service)];
        if (count == 0) {
            const DriverInstallation& installed = adapter.installation;
            registry.SetValue(hklm, key, "Type", win::RegistryValue::Dword(1));  // kernel driver
            registry.SetValue(hklm, key, "Start", win::RegistryValue::Dword(installed.start));
            registry.SetValue(hklm, key, "ErrorControl", win::RegistryValue::Dword(1));
            registry.SetValue(hklm, key, "ImagePath", win::RegistryValue::Text("System32\\drivers\\" + adapter.driverName));
            // Written only when the description holds a value. A held 0 is written too, so an
            // absent flag and a flag of 0 stay distinct.
            if (installed.deleteFlag) {
                registry.SetValue(hklm, key, "DeleteFlag", win::RegistryValue::Dword(*installed.deleteFlag));
            }
            const std::string legacy =
                "SYSTEM\\CurrentControlSet\\Enum\\Root\\LEGACY_" + Common::ToUpper(adapter.service) + "\\0000";
            registry.SetValue(hklm, legacy, "Service", win::RegistryValue::Text(adapter.service));
            if (installed.statusFlags) {
                registry.SetValue(hklm, legacy, "StatusFlags", win::RegistryValue::Dword(*installed.statusFlags));
            }
        }
        // The count before the increment names the entry: two adapters of one service leave "0",
        // "1" and a Count of 2. The identifier takes the index in the whole list instead, or it
        // would not match the adapter's device node.
        registry.SetValue(hklm, key + "\\Enum", std::to_string(count),
                          win::RegistryValue::Text(AdapterInstanceId(adapter, i)));
        ++count;
        registry.SetValue(hklm, key + "\\Enum", "Count", win::RegistryValue::Dword(count));
    }
}

} // namespace

std::vector<win::KernelService> KernelServices(const MachineDescription& machine)
{
    std::vector<win::KernelService> services;
    for (const Adapter& adapter : machine.adapters) {
        // The first adapter of a service wins, as it does in AddDriverServices, so the start type
        // here agrees with the one in the registry.
        const bool listed = std::any_of(services.begin(), services.end(), [&](const win::KernelService& s) {
            return Common::ToUpper(s.name) == Common::ToUpper(adapter.service);
        });
        if (!listed) {
            services.push_back({adapter.service, adapter.service, "System32/drivers/" + adapter.driverName,
                                adapter.installation.start});
        }
    }
    return services;
}

std::pair<std::string, win::VersionResource> DriverFileVersion(const std::string& systemDirectory,
                                                              const Adapter& adapter)
{
    const std::uint64_t version = VersionNumber(adapter.driverVersion);
    win::VersionResource resource;
    resource.fileVersionMS = resource.productVersionMS = static_cast<win::DWORD>(version >> 32);
    resource.fileVersionLS = resource.productVersionLS = static_cast<win::DWORD>(version);
    resource.companyName = adapter.installation.provider;
    resource.internalName = adapter.driverName;
    return {systemDirectory + "/drivers/" + adapter.driverName, std::move(resource)};
}

// Gives one entry per adapter in list order; unlike in KernelServices, adapters sharing a driver
// file repeat its path.
std::vector<std::pair<std::string, win::VersionResource>> DriverFileVersions(const MachineDescription& machine)
{
    std::vector<std::pair<std::string, win::VersionResource>> files;
    for (const Adapter& adapter : machine.adapters) {
        files.push_back(DriverFileVersion(machine.os.systemDirectory, adapter));
    }
    return files;
}

std::string AdapterInstanceId(const Adapter& adapter, std::size_t index)
{
    return HardwareId(adapter, true) + "\\" + InstanceSuffix(adapter, index);
}

std::string AdapterInterfacePath(const Adapter& adapter, std::size_t index)
{
    // Dropping the four characters of "PCI\" lets the bus name be joined with # instead of a
    // backslash. The GUID at the end is that of the storage-port interface and must match the
    // class the adapter node lists this path under.
    return "\\\\?\\" + Common::ToLower("pci#" + HardwareId(adapter, true).substr(4) + "#" + InstanceSuffix(adapter, index)) +
           "#{2accfe60-c130-11d2-b082-00a0c91efb8b}";
}

// Parents are added before their children. The OS view must come from this same description,
// because a disk names its adapter by list index.
std::vector<win::DeviceNode> BuildDeviceNodes(const MachineDescription& machine, const OsView& os)
{
    std::vector<win::DeviceNode> nodes;
    win::DeviceNode root;
    root.devInst = kRootNode;
    root.instanceId = "HTREE\\ROOT\\0";
    nodes.push_back(root);
    win::DeviceNode pci;
    pci.devInst = kPciRootNode;
    pci.parent = kRootNode;
    pci.instanceId = "ACPI\\PNP0A08\\0";
    pci.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text("PCI Express Root Complex");
    nodes.push_back(pci);
    for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
        const Adapter& adapter = machine.adapters[i];
        win::DeviceNode node;
        node.devInst = kFirstAdapterNode + static_cast<win::DEVINST>(i);
        node.parent = kPciRootNode;
        node.instanceId = AdapterInstanceId(adapter, i);
        node.setupClass = win::GUID_DEVCLASS_SCSIADAPTER;
        node.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text(adapter.description);
        // Runs from the most to the least specific identifier, the order in which Windows ranks
        // them when matching drivers.
        node.properties[win::SPDRP_HARDWAREID] = win::RegistryValue::MultiText(
            {HardwareId(adapter, true), HardwareId(adapter, false),
             Format("PCI\\VEN_%04X&DEV_%04X&CC_010400", adapter.pci.vendorId, adapter.pci.deviceId, 0, 0, 0),
             Format("PCI\\VEN_%04X&DEV_%04X", adapter.pci.vendorId, adapter.pci.deviceId, 0, 0, 0)});
        node.properties[win::SPDRP_SERVICE] = win::RegistryValue::Text(adapter.service);
        node.properties[win::SPDRP_DRIVER] = win::RegistryValue::Text(DriverKey(i));
        node.properties[win::SPDRP_LOCATION_INFORMATION] = win::RegistryValue::Text(
            Format("PCI bus %u, device %u, function %u", adapter.pci.bus, adapter.pci.device, adapter.pci.function, 0, 0));
        if (adapter.slot) {
            node.properties[win::SPDRP_UI_NUMBER] = win::RegistryValue::Dword(*adapter.slot);
        }
        node.interfaces.push_back({win::GUID_DEVINTERFACE_STORAGEPORT, AdapterInterfacePath(adapter, i)});
        // Without an installed driver this member keeps its default, while the service and
        // driver-key properties above are set all the same.
        if (adapter.installation.installed) {
            node.driver = AdapterDriver(adapter);
        }
        nodes.push_back(std::move(node));
    }
    for (const auto& disk : os.disks) {
        win::DeviceNode node;
        node.devInst = kFirstDiskNode + disk.number;
        // Disk 2 behind adapter 1 becomes node 1002 with parent 101.
        node.parent = kFirstAdapterNode + static_cast<win::DEVINST>(disk.source.adapter);
        node.instanceId = disk.instanceId;
        node.setupClass = win::GUID_DEVCLASS_DISKDRIVE;
        const std::string vendor = Bytes::Unpadded(disk.identity.vendor);
        const std::string product = Bytes::Unpadded(disk.identity.product);
        node.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text("Disk drive");
        node.properties[win::SPDRP_FRIENDLYNAME] =
            win::RegistryValue::Text(vendor + " " + product + " SCSI Disk Device");
        node.properties[win::SPDRP_HARDWAREID] =
            win::RegistryValue::MultiText({"SCSI\\Disk" + vendor + "_" + product, "GenDisk"});
        node.properties[win::SPDRP_SERVICE] = win::RegistryValue::Text("disk");
        node.properties[win::SPDRP_LOCATION_INFORMATION] = win::RegistryValue::Text(
            Format("Bus Number %u, Target Id %u, LUN %u", disk.path, disk.target, disk.lun, 0, 0));
        node.interfaces.push_back({win::GUID_DEVINTERFACE_DISK, disk.interfacePath});
        nodes.push_back(std::move(node));
    }
    // Root devices hang from the root node itself, not from the PCI root.
    AddRootDeviceNodes(machine.rootDevices, kRootNode, kFirstRootDeviceNode, nodes);
    return nodes;
}

win::RegistryTree BuildRegistry(const MachineDescription& machine)
{
    win::RegistryTree registry;
    if (machine.cellBased) {
        // The key alone carries the information; no value is set under it.
        registry.AddKey(win::HKEY_LOCAL_MACHINE, "HARDWARE\\ACPI\\DSDT\\QS\\CELL0");
    }
    for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
        const std::string key = "SYSTEM\\CurrentControlSet\\Control\\Class\\" + DriverKey(i);
        registry.SetValue(win::HKEY_LOCAL_MACHINE, key, "DriverVersion",
                          win::RegistryValue::Text(machine.adapters[i].driverVersion));
        registry.SetValue(win::HKEY_LOCAL_MACHINE, key, "DriverDesc",
                          win::RegistryValue::Text(machine.adapters[i].description));
    }
    AddDriverServices(machine, registry);
    AddRootDeviceKeys(machine.rootDevices, registry);
    // An empty version leaves the value out altogether instead of storing an empty text.
    if (!machine.os.currentVersion.empty()) {
        registry.SetValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "CurrentVersion",
                          win::RegistryValue::Text(machine.os.currentVersion));
    }
    return registry;
}

std::vector<std::uint8_t> BuildLegacyFirmwareRegion(const MachineDescription& machine)
{
    // Works on a copy so that the default list can stand in without changing the description.
    std::vector<BootDevice> devices = machine.bootDevices;
    if (devices.empty()) {
        devices = {{3, "CD-ROM Drive"}, {1, "Diskette Drive"}, {16, "Array Controller"}, {6, "Network Boot"}};
    }
    std::vector<std::uint8_t> region(0x20000, 0);
    // Offsets within the upper 64 KiB (0xF0000 on).
    constexpr std::size_t upper = 0x10000;
    constexpr std::size_t table = 0x0100;
    constexpr std::size_t texts = 0x0400;
    region[upper + table + 0] = '$';
    region[upper + table + 1] = 'I';
    region[upper + table + 2] = 'P';
    region[upper + table + 3] = 'L';
    std::size_t text = texts;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Records of 16 bytes follow the four-byte signature, so record 1 starts at 0x10114. Up to
        // 47 of them fit before the texts begin.
        const std::size_t record = upper + table + 4 + 16 * i;
        region[record + 0] = devices[i].type;
        region[record + 1] = 0x01;  // record word is never 0 for a listed device
        // The offset is stored low byte first and counts from the start of the upper 64 KiB, so it
        // leaves out "upper". In the default list the first text lies at 0x0400 and, after its 12
        // characters and closing 0, the second at 0x040D.
        region[record + 8] = static_cast<std::uint8_t>(text & 0xFF);
        region[record + 9] = static_cast<std::uint8_t>(text >> 8);
        for (char c : devices[i].description) {
            region[upper + text++] = static_cast<std::uint8_t>(c);
        }
        region[upper + text++] = 0;
    }
    return region;
}

} // namespace Sim
