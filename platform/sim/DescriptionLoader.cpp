#include "platform/sim/DescriptionLoader.h"

#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/JsonFields.h"

#include <algorithm>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

std::string LowerCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

Adapter ReadAdapter(const json& a, const std::string& p, std::size_t index)
{
    Json::ExpectObject(a, p, {"id", "kind", "status", "failureCode", "pci", "slot", "driver", "description", "controller"});
    Adapter adapter;
    adapter.id = Json::GetString(a, p, "id", "adapter" + std::to_string(index));
    const std::string kind = Json::GetString(a, p, "kind", "arrayController");
    if (kind != "arrayController") {
        Fail(Join(p, "kind"), "unknown adapter kind \"" + kind + "\"");
    }
    adapter.kind = AdapterKind::ArrayController;
    const std::string status = Json::GetString(a, p, "status", "ok");
    if (status == "ok") {
        adapter.status = AdapterStatus::Ok;
    } else if (status == "failed") {
        adapter.status = AdapterStatus::Failed;
    } else if (status == "offline") {
        adapter.status = AdapterStatus::Offline;
    } else if (status == "poweroff") {
        adapter.status = AdapterStatus::PowerOff;
    } else {
        Fail(Join(p, "status"), "expected \"ok\", \"failed\", \"offline\" or \"poweroff\"");
    }
    adapter.failureCode = static_cast<std::uint16_t>(Json::GetUInt(a, p, "failureCode", 0, 0xFFFF, 0));

    // Identifiers come from the board's code name unless given.
    std::optional<BoardInfo> board;
    if (a.contains("controller") && a.at("controller").is_object() && a.at("controller").contains("model")) {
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
            Fail(Join(pp, key), "missing (no controller model gives it)");
        }
        return fromBoard;
    };
    adapter.pci.vendorId = id("vendorId", board ? board->pci.vendorId : 0);
    adapter.pci.deviceId = id("deviceId", board ? board->pci.deviceId : 0);
    adapter.pci.subsystemVendorId = id("subsystemVendorId", board ? board->pci.subsystemVendorId : 0);
    adapter.pci.subsystemId = id("subsystemId", board ? board->pci.subsystemId : 0);
    adapter.pci.revision = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "revision", 0, 255, 1));
    adapter.pci.segment = static_cast<std::uint16_t>(Json::GetUInt(pci, pp, "segment", 0, 0xFFFF, 0));
    adapter.pci.bus = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "bus", 0, 255, 0x10 + index * 0x10));
    adapter.pci.device = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "device", 0, 31, 0));
    adapter.pci.function = static_cast<std::uint8_t>(Json::GetUInt(pci, pp, "function", 0, 7, 0));
    if (const auto slot = Json::FindUInt(a, p, "slot", 0, 0xFFFFFFFFu)) {
        adapter.slot = static_cast<std::uint32_t>(*slot);
    }

    const json& driver = a.contains("driver") ? a.at("driver") : emptyObject;
    const std::string dp = Join(p, "driver");
    Json::ExpectObject(driver, dp, {"service", "name", "version"});
    adapter.service = Json::GetString(driver, dp, "service", "QSCISSS3");
    if (adapter.service.empty()) {
        Fail(Join(dp, "service"), "must not be empty");
    }
    adapter.driverName = Json::GetString(driver, dp, "name", LowerCase(adapter.service) + ".sys");
    adapter.driverVersion = Json::GetString(driver, dp, "version", "10.4.0.1");

    if (!a.contains("controller")) {
        Fail(Join(p, "controller"), "missing");
    }
    adapter.controller = ReadControllerDescription(a.at("controller"), Join(p, "controller"), adapter, index);
    adapter.description = Json::GetString(a, p, "description", MarketingNameOf(adapter.controller->codeName));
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
    Json::ExpectObject(document, "", {"name", "cellBased", "bootDevices", "adapters"});
    MachineDescription machine;
    machine.name = Json::GetString(document, "", "name", "machine");
    if (machine.name.empty() || machine.name.find_first_of("/\\") != std::string::npos) {
        Fail("name", "a name without slashes is needed");
    }
    machine.cellBased = Json::GetBool(document, "", "cellBased", false);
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
