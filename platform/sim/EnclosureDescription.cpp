#include "platform/sim/EnclosureDescription.h"

#include "platform/sim/StructureBlock.h"

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

constexpr const char* kModeNames[] = {"raid", "hba", "mixed"};
constexpr std::size_t kMaxPaths = 8;
// bConnectorMode of CONTROLLER_PARAMETERS holds the modes of connections 0-15.
constexpr std::uint8_t kConnectorModes = 16;

std::vector<const char*> With(std::initializer_list<const char*> own, std::initializer_list<const char*> more)
{
    std::vector<const char*> names(own);
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::uint8_t ReadMode(const json& object, const std::string& path, const char* key, std::uint8_t fallback)
{
    return static_cast<std::uint8_t>(
        Json::GetChoice(object, path, key, {"raid", "hba", "mixed"}, kModeNames[fallback < 3 ? fallback : 0]));
}

ManagedCable ReadCable(const json& c, const std::string& p)
{
    Json::ExpectObject(c, p,
                       {"connected", "otherMaker", "linkFaults", "firmwareError", "firmwareDisabled", "partNumber",
                        "revision", "serialNumber", "length"});
    ManagedCable cable;
    cable.connected = Json::GetBool(c, p, "connected", true);
    cable.otherMaker = Json::GetBool(c, p, "otherMaker", false);
    cable.linkFaults = Json::GetBool(c, p, "linkFaults", false);
    cable.firmwareError = Json::GetBool(c, p, "firmwareError", false);
    cable.firmwareDisabled = Json::GetBool(c, p, "firmwareDisabled", false);
    cable.partNumber = Json::GetString(c, p, "partNumber", "OR-MC-SFF8644");
    cable.revision = Json::GetString(c, p, "revision", "A1");
    cable.serialNumber = Json::GetString(c, p, "serialNumber", "");
    cable.length = static_cast<std::uint16_t>(Json::GetUInt(c, p, "length", 0, 0xFFFF, 2));
    if (cable.partNumber.size() > 16 || cable.serialNumber.size() > 16 || cable.revision.size() > 2) {
        Fail(p, "part and serial numbers have at most 16 characters, the revision 2");
    }
    return cable;
}

json WriteCable(const ManagedCable& cable)
{
    return {{"connected", cable.connected},
            {"otherMaker", cable.otherMaker},
            {"linkFaults", cable.linkFaults},
            {"firmwareError", cable.firmwareError},
            {"firmwareDisabled", cable.firmwareDisabled},
            {"partNumber", cable.partNumber},
            {"revision", cable.revision},
            {"serialNumber", cable.serialNumber},
            {"length", cable.length}};
}

void ReadAlarms(const json& a, const std::string& p, BoxAlarms& alarms)
{
    Json::ExpectObject(a, p, {"fan", "temperature", "powerSupply"});
    if (Json::Has(a, "fan")) {
        alarms.fan = static_cast<BoxAlarms::Fan>(Json::GetChoice(a, p, "fan", {"ok", "degraded", "failed"}, "ok"));
    }
    if (Json::Has(a, "temperature")) {
        alarms.temperature = static_cast<BoxAlarms::Temperature>(
            Json::GetChoice(a, p, "temperature", {"ok", "warning", "critical"}, "ok"));
    }
    if (Json::Has(a, "powerSupply")) {
        alarms.powerSupply = static_cast<BoxAlarms::PowerSupply>(
            Json::GetChoice(a, p, "powerSupply", {"redundant", "degraded"}, "redundant"));
    }
}

json WriteAlarms(const BoxAlarms& alarms)
{
    static constexpr const char* kFan[] = {"ok", "degraded", "failed"};
    static constexpr const char* kTemperature[] = {"ok", "warning", "critical"};
    static constexpr const char* kPower[] = {"redundant", "degraded"};
    json a = json::object();
    if (alarms.fan) {
        a["fan"] = kFan[static_cast<int>(*alarms.fan)];
    }
    if (alarms.temperature) {
        a["temperature"] = kTemperature[static_cast<int>(*alarms.temperature)];
    }
    if (alarms.powerSupply) {
        a["powerSupply"] = kPower[static_cast<int>(*alarms.powerSupply)];
    }
    return a;
}

} // namespace

std::vector<const char*> PortDetailNames(std::initializer_list<const char*> more)
{
    return With({"mode", "pendingMode", "modeSupport", "cable"}, more);
}

std::vector<const char*> BoxDetailNames(std::initializer_list<const char*> more)
{
    return With({"inquiryValid", "expanders", "targetId", "cablingNotRecommended", "longConnectorName", "alarms",
                 "paths", "activePath", "pic", "fans", "powerSupplies"},
                more);
}

std::vector<const char*> PathNames(std::vector<const char*> more)
{
    more.push_back("paths");
    more.push_back("activePath");
    return more;
}

void ReadPortDetails(const json& object, const std::string& path, std::uint8_t controllerMode, Port& port)
{
    port.mode = ReadMode(object, path, "mode", controllerMode);
    port.pendingMode = ReadMode(object, path, "pendingMode", port.mode);
    port.modeSupport = static_cast<std::uint8_t>(Json::GetUInt(object, path, "modeSupport", 0, 0x07, 0x07));
    if (Json::Has(object, "cable")) {
        port.cable = ReadCable(object.at("cable"), Join(path, "cable"));
    }
}

void WritePortDetails(const ArrayController& controller, const Port& port, json& object)
{
    object["mode"] = kModeNames[port.mode < 3 ? port.mode : 0];
    const std::uint8_t pending = PendingPortMode(controller, port);
    object["pendingMode"] = kModeNames[pending < 3 ? pending : 0];
    if (port.modeSupport != 0x07) {
        object["modeSupport"] = port.modeSupport;
    }
    if (port.cable) {
        object["cable"] = WriteCable(*port.cable);
    }
}

void ReadPaths(const json& object, const std::string& path, RedundantPaths& paths)
{
    const json& list = Json::GetArray(object, path, "paths");
    if (list.size() > kMaxPaths) {
        Fail(Join(path, "paths"), "at most 8 paths are reported");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = Index(Join(path, "paths"), i);
        Json::ExpectObject(list[i], p, {"port", "box", "failed"});
        RedundantPath entry;
        entry.port = Json::RequireString(list[i], p, "port");
        entry.box = static_cast<std::uint8_t>(Json::GetUInt(list[i], p, "box", 0, 255, 0));
        entry.failed = Json::GetBool(list[i], p, "failed", false);
        paths.paths.push_back(entry);
    }
    paths.active = static_cast<std::uint8_t>(Json::GetUInt(object, path, "activePath", 0, 7, 0));
}

void WritePaths(const RedundantPaths& paths, json& object)
{
    if (paths.paths.empty()) {
        return;
    }
    object["paths"] = json::array();
    for (const RedundantPath& entry : paths.paths) {
        object["paths"].push_back({{"port", entry.port}, {"box", entry.box}, {"failed", entry.failed}});
    }
    object["activePath"] = paths.active;
}

void ReadBoxDetails(const json& object, const std::string& path, BoxDetails& details)
{
    details.inquiryValid = Json::GetBool(object, path, "inquiryValid", true);
    details.expanders = static_cast<std::uint8_t>(Json::GetUInt(object, path, "expanders", 0, 16, 0));
    details.targetId = static_cast<std::uint8_t>(Json::GetUInt(object, path, "targetId", 0, 15, 0));
    details.cablingNotRecommended = Json::GetBool(object, path, "cablingNotRecommended", false);
    details.longConnectorName = Json::GetString(object, path, "longConnectorName", "");
    if (details.longConnectorName.size() > 64) {
        Fail(Join(path, "longConnectorName"), "a connector name has at most 64 characters");
    }
    if (Json::Has(object, "alarms")) {
        ReadAlarms(object.at("alarms"), Join(path, "alarms"), details.alarms);
    }
    ReadPaths(object, path, details.paths);
    if (Json::Has(object, "pic")) {
        const json& pic = object.at("pic");
        const std::string p = Join(path, "pic");
        Json::ExpectObject(pic, p, {"applicationVersion", "bootloaderVersion", "inBootloader", "productName"});
        BackplanePic entry;
        entry.applicationVersion = static_cast<std::uint8_t>(Json::GetUInt(pic, p, "applicationVersion", 0, 255, 1));
        entry.bootloaderVersion = static_cast<std::uint8_t>(Json::GetUInt(pic, p, "bootloaderVersion", 0, 255, 1));
        entry.inBootloader = Json::GetBool(pic, p, "inBootloader", false);
        entry.productName = Json::GetString(pic, p, "productName", "OR-BP-PIC");
        details.pic = entry;
    }
    ReadBoxModules(object, path, details.modules);
}

void WriteBoxDetails(const BoxDetails& details, json& object)
{
    object["inquiryValid"] = details.inquiryValid;
    object["expanders"] = details.expanders;
    object["targetId"] = details.targetId;
    object["cablingNotRecommended"] = details.cablingNotRecommended;
    object["longConnectorName"] = details.longConnectorName;
    object["alarms"] = WriteAlarms(details.alarms);
    WritePaths(details.paths, object);
    if (details.pic) {
        object["pic"] = {{"applicationVersion", details.pic->applicationVersion},
                         {"bootloaderVersion", details.pic->bootloaderVersion},
                         {"inBootloader", details.pic->inBootloader},
                         {"productName", details.pic->productName}};
    }
    WriteBoxModules(details.modules, object);
}

std::uint8_t ConnectionNumber(const ArrayController& controller, const Port& port)
{
    std::uint8_t number = 0;
    for (bool external : {false, true}) {
        for (const Port& other : controller.ports) {
            if (other.external != external) {
                continue;
            }
            if (&other == &port) {
                return number;
            }
            ++number;
        }
    }
    return number;
}

void StorePendingPortModes(ArrayController& controller)
{
    StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    for (const Port& port : controller.ports) {
        const std::uint8_t connection = ConnectionNumber(controller, port);
        if (connection < kConnectorModes) {
            parameters.Set("bConnectorMode[" + std::to_string(connection) + "]", port.pendingMode);
        }
    }
    controller.parameters = parameters.Bytes();
}

std::uint8_t PendingPortMode(const ArrayController& controller, const Port& port)
{
    const std::uint8_t connection = ConnectionNumber(controller, port);
    StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    return connection < kConnectorModes
               ? static_cast<std::uint8_t>(parameters.Get("bConnectorMode[" + std::to_string(connection) + "]"))
               : port.pendingMode;
}

} // namespace Sim
