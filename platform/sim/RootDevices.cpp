#include "platform/sim/RootDevices.h"

#include "platform/GuidText.h"
#include "platform/Registry.h"
#include "platform/SetupApi.h"
#include "platform/sim/JsonFields.h"

namespace Sim {

namespace {

win::InstalledDriver ReadRootDeviceDriver(const nlohmann::json& entry, const std::string& path)
{
    Json::ExpectObject(entry, path, {"description", "manufacturer", "provider", "infName", "date", "version"});
    win::InstalledDriver driver;
    driver.description = Json::GetString(entry, path, "description", "");
    driver.manufacturer = Json::GetString(entry, path, "manufacturer", "");
    driver.provider = Json::GetString(entry, path, "provider", "");
    driver.infName = Json::GetString(entry, path, "infName", "");
    driver.date = Json::GetUInt(entry, path, "date", 0, UINT64_MAX, 0);
    driver.version = Json::GetUInt(entry, path, "version", 0, UINT64_MAX, 0);
    return driver;
}

} // namespace

std::vector<win::RootDevice> ReadRootDevices(const nlohmann::json& devices, const std::string& path)
{
    if (!devices.is_array()) {
        Json::Fail(path, "expected an array of devices");
    }
    std::vector<win::RootDevice> result;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::string where = Json::Index(path, i);
        const nlohmann::json& entry = devices[i];
        Json::ExpectObject(entry, where, {"instanceId", "class", "description", "installed", "driver"});
        win::RootDevice device;
        device.instanceId = Json::RequireString(entry, where, "instanceId");
        const std::optional<win::GUID> setupClass = win::GuidFromText(Json::RequireString(entry, where, "class"));
        if (!setupClass) {
            Json::Fail(Json::Join(where, "class"), "expected a GUID in braces");
        }
        device.setupClass = *setupClass;
        device.description = Json::GetString(entry, where, "description", "");
        device.installed = Json::GetBool(entry, where, "installed", false);
        if (Json::Has(entry, "driver")) {
            device.driver = ReadRootDeviceDriver(entry.at("driver"), Json::Join(where, "driver"));
        }
        result.push_back(std::move(device));
    }
    return result;
}

nlohmann::json WriteRootDevices(const std::vector<win::RootDevice>& devices)
{
    nlohmann::json result = nlohmann::json::array();
    for (const win::RootDevice& device : devices) {
        nlohmann::json entry = {{"instanceId", device.instanceId},
                                {"class", win::GuidToText(device.setupClass)},
                                {"description", device.description},
                                {"installed", device.installed}};
        if (device.driver) {
            entry["driver"] = {{"description", device.driver->description},
                               {"manufacturer", device.driver->manufacturer},
                               {"provider", device.driver->provider},
                               {"infName", device.driver->infName},
                               {"date", device.driver->date},
                               {"version", device.driver->version}};
        }
        result.push_back(std::move(entry));
    }
    return result;
}

void AddRootDeviceNodes(const std::vector<win::RootDevice>& devices, win::DEVINST rootNode, win::DEVINST firstNode,
                        std::vector<win::DeviceNode>& nodes)
{
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const win::RootDevice& device = devices[i];
        win::DeviceNode node;
        node.devInst = firstNode + static_cast<win::DEVINST>(i);
        node.parent = rootNode;
        node.instanceId = device.instanceId;
        node.setupClass = device.setupClass;
        node.present = device.installed;
        node.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text(device.description);
        // A root device's hardware id is its name, the middle part of its id.
        const std::size_t first = device.instanceId.find('\\');
        const std::size_t last = device.instanceId.rfind('\\');
        if (first != std::string::npos && last > first) {
            node.properties[win::SPDRP_HARDWAREID] =
                win::RegistryValue::MultiText({device.instanceId.substr(first + 1, last - first - 1)});
        }
        node.driver = device.driver;
        nodes.push_back(std::move(node));
    }
}

void AddRootDeviceKeys(const std::vector<win::RootDevice>& devices, win::RegistryTree& registry)
{
    for (const win::RootDevice& device : devices) {
        const std::string key = "SYSTEM\\CurrentControlSet\\Enum\\" + device.instanceId;
        registry.SetValue(win::HKEY_LOCAL_MACHINE, key, "ClassGUID",
                          win::RegistryValue::Text(win::GuidToText(device.setupClass)));
        registry.SetValue(win::HKEY_LOCAL_MACHINE, key, "DeviceDesc", win::RegistryValue::Text(device.description));
    }
}

} // namespace Sim
