#include "platform/sim/DescriptionLoader.h"

#include "common/TextConversion.h"
#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/DriverDescription.h"
#include "platform/sim/HostDescription.h"
#include "platform/sim/HostAdapterDescription.h"
#include "platform/sim/OsDiskDescription.h"
#include "platform/sim/RemovableDriveDescription.h"
#include "platform/sim/JsonFields.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

struct KindDefaults {
    const char* name;
    AdapterKind kind;
    const char* service;
    const char* description;
};

constexpr KindDefaults kKinds[] = {
    {"arrayController", AdapterKind::ArrayController, "QSCISSS3", ""},
    {"csmiHba", AdapterKind::CsmiHba, "LSI_SAS2", "SAS Host Bus Adapter"},
    {"nvme", AdapterKind::NvmeDevice, "STORNVME", "Standard NVM Express Controller"},
    {"otherHba", AdapterKind::OtherHba, "STORAHCI", "Standard SATA AHCI Controller"},
};

// Buses 10h, 20h ... F0h for the first fifteen adapters, then the buses
// between them, so that no two adapters share a default bus.
std::uint64_t DefaultPciBus(std::size_t index, const std::string& path)
{
    constexpr std::size_t kSteps = 15;
    if (index < kSteps) {
        return 0x10 + index * 0x10;
    }
    const std::size_t k = index - kSteps;
    const std::uint64_t bus = k + 1 + k / kSteps;  // 1-15, 17-31, ...
    if (bus > 255) {
        Fail(Join(path, "bus"), "missing, and no default bus is left");
    }
    return bus;
}

// The drivers whose service name tells the system which kind of adapter it
// drives; an adapter under a driver of another kind would be taken for that
// kind.
struct DriverKind {
    const char* service;
    const char* kind;
};

constexpr DriverKind kDriverKinds[] = {
    {"QSCISSS", "arrayController"}, {"QSCISSS2", "arrayController"}, {"QSCISSS3", "arrayController"},
    {"QSAHCISR", "arrayController"}, {"QSOA2", "arrayController"},   {"QSOA3", "arrayController"},
    {"QSOAMD", "arrayController"},   {"ARCHBA", "arrayController"},  {"PMCPQIS", "arrayController"},
    {"LSI_SAS2", "csmiHba"},         {"IANVME", "nvme"},             {"NVME", "nvme"},
    {"STORNVME", "nvme"},
};

// The kind a service drives; null for a driver of plain adapters.
const char* KindOfDriver(const std::string& service)
{
    const std::string upper = Common::ToUpper(service);
    for (const auto& row : kDriverKinds) {
        if (upper == row.service) {
            return row.kind;
        }
    }
    return nullptr;
}

// A driver version is numbers joined by dots ("10.4.0.12").
bool IsDriverVersion(const std::string& version)
{
    bool digitBefore = false;
    for (const char c : version) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}

Adapter ReadAdapter(const json& a, const std::string& p, std::size_t index)
{
    Json::ExpectObject(a, p,
                       {"id", "kind", "status", "failureCode", "pci", "slot", "driver", "description", "controller",
                        "aac", "hba", "nvme"});
    Adapter adapter;
    adapter.id = Json::GetString(a, p, "id", "adapter" + std::to_string(index));
    const std::string kind = Json::GetString(a, p, "kind", "arrayController");
    const KindDefaults* defaults = nullptr;
    for (const auto& row : kKinds) {
        if (kind == row.name) {
            defaults = &row;
        }
    }
    if (defaults == nullptr) {
        Fail(Join(p, "kind"), "unknown adapter kind \"" + kind + "\"");
    }
    adapter.kind = defaults->kind;
    const bool controller = adapter.kind == AdapterKind::ArrayController;
    const char* part = controller ? "controller" : adapter.kind == AdapterKind::NvmeDevice ? "nvme" : "hba";
    for (const char* other : {"controller", "aac", "hba", "nvme"}) {
        const bool allowed = std::string(other) == part || (controller && std::string(other) == "aac");
        if (!allowed && Json::Has(a, other)) {
            Fail(Join(p, other), "not a part of a " + kind);
        }
    }
    constexpr AdapterStatus statuses[] = {AdapterStatus::Ok, AdapterStatus::Failed, AdapterStatus::Offline,
                                           AdapterStatus::PowerOff};
    adapter.status = statuses[Json::GetChoice(a, p, "status", {"ok", "failed", "offline", "poweroff"}, "ok")];
    adapter.failureCode = static_cast<std::uint16_t>(Json::GetUInt(a, p, "failureCode", 0, 0xFFFF, 0));
    if (Json::Has(a, "failureCode") && adapter.status == AdapterStatus::Ok) {
        Fail(Join(p, "failureCode"), "only a controller that is not ok has a failure code");
    }

    // A controller's identifiers come from the board's code name unless given.
    std::optional<BoardInfo> board;
    if (controller && a.contains("controller") && a.at("controller").is_object() &&
        a.at("controller").contains("model")) {
        const std::string cp = Join(p, "controller");
        board = FindBoard(Json::RequireString(a.at("controller"), cp, "model"));
        if (!board) {
            Fail(Join(cp, "model"), "the product data has no board of that code name");
        }
    }
    const json emptyObject = json::object();
    const json& pci = a.contains("pci") ? a.at("pci") : emptyObject;
    const std::string pp = Join(p, "pci");
    Json::ExpectObject(pci, pp,
                       {"vendorId", "deviceId", "subsystemVendorId", "subsystemId", "revision", "segment", "bus",
                        "device", "function"});
    auto id = [&](const char* key, std::uint16_t fromBoard) -> std::uint16_t {
        if (const auto value = Json::FindHex(pci, pp, key, 4)) {
            return static_cast<std::uint16_t>(*value);
        }
        if (!board) {
            Fail(Join(pp, key), controller ? "missing (no controller model gives it)" : "missing");
        }
        return fromBoard;
    };
    adapter.pci.vendorId = id("vendorId", board ? board->pci.vendorId : 0);
    adapter.pci.deviceId = id("deviceId", board ? board->pci.deviceId : 0);
    adapter.pci.subsystemVendorId = id("subsystemVendorId", board ? board->pci.subsystemVendorId : 0);
    adapter.pci.subsystemId = id("subsystemId", board ? board->pci.subsystemId : 0);
    adapter.pci.revision = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "revision", 0, 255, 1));
    adapter.pci.segment = static_cast<std::uint16_t>(Json::GetUInt(pci, pp, "segment", 0, 0xFFFF, 0));
    adapter.pci.bus = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "bus", 0, 255, DefaultPciBus(index, pp)));
    adapter.pci.device = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "device", 0, 31, 0));
    adapter.pci.function = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "function", 0, 7, 0));
    if (const auto slot = Json::FindUInt(a, p, "slot", 0, 0xFFFFFFFFu)) {
        adapter.slot = static_cast<std::uint32_t>(*slot);
    }

    const json& driver = a.contains("driver") ? a.at("driver") : emptyObject;
    const std::string dp = Join(p, "driver");
    std::vector<const char*> driverKeys = {"service", "name", "version"};
    driverKeys.insert(driverKeys.end(), std::begin(kDriverInstallationKeys), std::end(kDriverInstallationKeys));
    Json::ExpectObject(driver, dp, driverKeys);
    adapter.installation = ReadDriverInstallation(driver, dp);
    adapter.service = Json::GetString(driver, dp, "service", defaults->service);
    if (adapter.service.empty()) {
        Fail(Join(dp, "service"), "must not be empty");
    }
    const char* drives = KindOfDriver(adapter.service);
    if ((drives != nullptr && kind != drives) || (drives == nullptr && controller)) {
        Fail(Join(dp, "service"), "\"" + adapter.service + "\" does not drive adapters of kind " + kind);
    }
    adapter.driverName = Json::GetString(driver, dp, "name", Common::ToLower(adapter.service) + ".sys");
    adapter.driverVersion = Json::GetString(driver, dp, "version", "10.4.0.1");
    if (!IsDriverVersion(adapter.driverVersion)) {
        Fail(Join(dp, "version"), "numbers joined by dots are needed");
    }

    if (!a.contains(part)) {
        Fail(Join(p, part), "missing");
    }
    if (controller) {
        adapter.controller = ReadControllerDescription(a.at(part), Join(p, part), adapter, index);
        BootControllerFirmware(adapter);  // power-on
        if (Json::Has(a, "aac")) {
            adapter.aac = ReadAacDescription(a.at("aac"), Join(p, "aac"));
        } else if (adapter.service == "ARCHBA") {
            adapter.aac = AacInterface{};
        }
        adapter.description = Json::GetString(a, p, "description", MarketingNameOf(adapter.controller->codeName));
    } else {
        if (adapter.kind == AdapterKind::NvmeDevice) {
            adapter.nvme = ReadNvmeDescription(a.at(part), Join(p, part), adapter, index);
        } else {
            adapter.hba = ReadHostBusAdapterDescription(a.at(part), Join(p, part), adapter, index);
            // The operating system tells its disks apart by an 8-bit target.
            if (adapter.hba->drives.size() > 256) {
                Fail(Join(p, part), "at most 256 drives behind one adapter");
            }
        }
        adapter.description = Json::GetString(a, p, "description", defaults->description);
    }
    return adapter;
}

} // namespace

MachineDescription ParseMachineDescription(std::string_view jsonText)
{
    json document;
    try {
        document = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::parse_error& error) {
        throw DescriptionError(std::string("not a JSON document: ") + error.what());
    }
    Json::ExpectObject(document, "",
                       {"name", "cellBased", "bootDevices", "adapters", "disks", "osVersion", "removableDrives",
                        "commandLogLimit", "administrator",
                        // the host's identity, drives and WMI
                        "os", "freeBytes", "computerModel", "wmi", "hostName", "firmwareVariables"});
    MachineDescription machine;
    if (!Json::Has(document, "name")) {
        Fail("name", "missing");
    }
    machine.name = Json::GetString(document, "", "name", "");
    if (machine.name.empty() || machine.name.find_first_of("/\\") != std::string::npos) {
        Fail("name", "a name without slashes is needed");
    }
    machine.cellBased = Json::GetBool(document, "", "cellBased", false);
    machine.commandLogLimit = static_cast<std::size_t>(
        Json::GetUInt(document, "", "commandLogLimit", 1, kMaxCommandLogLimit, kDefaultCommandLogLimit));
    ReadHostDescription(document, machine);
    const json& boot = Json::GetArray(document, "", "bootDevices");
    for (std::size_t i = 0; i < boot.size(); ++i) {
        const std::string p = Index("bootDevices", i);
        Json::ExpectObject(boot[i], p, {"type", "description"});
        BootDevice device;
        device.type = static_cast<std::uint8_t>(Json::RequireUInt(boot[i], p, "type", 1, 255));
        device.description = Json::GetString(boot[i], p, "description", "");
        machine.bootDevices.push_back(device);
    }
    if (machine.bootDevices.size() > 16) {
        Fail("bootDevices", "at most 16 boot devices");
    }
    const json& adapters = Json::GetArray(document, "", "adapters");
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        Adapter adapter = ReadAdapter(adapters[i], Index("adapters", i), i);
        for (const auto& other : machine.adapters) {
            if (other.id == adapter.id) {
                Fail(Join(Index("adapters", i), "id"), "adapter \"" + adapter.id + "\" is described twice");
            }
            if (other.pci.segment == adapter.pci.segment && other.pci.bus == adapter.pci.bus &&
                other.pci.device == adapter.pci.device && other.pci.function == adapter.pci.function) {
                Fail(Join(Index("adapters", i), "pci"), "two adapters at one PCI location");
            }
        }
        machine.adapters.push_back(std::move(adapter));
    }
    machine.disks = ReadOsDiskDescriptions(document, machine);
    machine.removableDrives = ReadRemovableDrives(document, machine);
    return machine;
}

bool LoadMachineDescription(std::string_view jsonText, MachineDescription& machine, std::string& error)
{
    try {
        machine = ParseMachineDescription(jsonText);
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

} // namespace Sim
