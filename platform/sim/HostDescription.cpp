#include "platform/sim/HostDescription.h"

#include "common/TextConversion.h"

#include <cctype>
#include <string>

namespace Sim {

namespace {

bool ParseVersionNumber(const std::string& text, std::uint32_t& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

bool IsVersionText(const std::string& text)
{
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    const std::size_t dot = text.find('.');
    return dot != std::string::npos && ParseVersionNumber(text.substr(0, dot), major) &&
           ParseVersionNumber(text.substr(dot + 1), minor);
}

// PROCESSOR_ARCHITECTURE_INTEL 0, IA64 6, AMD64 9, IA32_ON_WIN64 10.
constexpr win::WORD kArchitectures[] = {0, 6, 9, 10};
// VER_NT_WORKSTATION 1, VER_NT_DOMAIN_CONTROLLER 2, VER_NT_SERVER 3.
constexpr win::BYTE kProductTypes[] = {1, 2, 3};

void ReadOsIdentity(const nlohmann::json& os, win::OsVersion& out)
{
    const std::string p = "os";
    Json::ExpectObject(os, p,
                       {"build", "servicePack", "servicePackMinor", "architecture", "productType", "productInfo",
                        "serverR2", "currentVersion", "systemDirectory", "suiteMask"});
    out.build = static_cast<win::DWORD>(Json::GetUInt(os, p, "build", 0, 0xFFFFFFFFu, out.build));
    out.servicePack = Json::GetString(os, p, "servicePack", "");
    // The major number is the first number of the text, as the system shows it.
    const std::size_t digit = out.servicePack.find_first_of("0123456789");
    out.servicePackMajor = digit == std::string::npos
                               ? 0
                               : static_cast<win::WORD>(std::stoul(out.servicePack.substr(digit, 4)));
    out.servicePackMinor = static_cast<win::WORD>(Json::GetUInt(os, p, "servicePackMinor", 0, 0xFFFF, 0));
    out.architecture =
        kArchitectures[Json::GetChoice(os, p, "architecture", {"x86", "ia64", "x64", "wow64"}, "x64")];
    out.productType = kProductTypes[Json::GetChoice(os, p, "productType",
                                                    {"workstation", "domainController", "server"}, "server")];
    out.productInfo = static_cast<win::DWORD>(Json::GetUInt(os, p, "productInfo", 0, 0xFFFFFFFFu, out.productInfo));
    out.serverR2 = Json::GetBool(os, p, "serverR2", false);
    out.suiteMask = static_cast<win::WORD>(Json::GetUInt(os, p, "suiteMask", 0, 0xFFFF, out.suiteMask));
    out.currentVersion = Json::GetString(os, p, "currentVersion", out.currentVersion);
    if (!out.currentVersion.empty() && !IsVersionText(out.currentVersion))
        Json::Fail(Json::Join(p, "currentVersion"), "expected two decimal numbers joined by a dot, or nothing");
    out.systemDirectory = Json::GetString(os, p, "systemDirectory", out.systemDirectory);
    if (out.systemDirectory.size() < 3 || out.systemDirectory[1] != ':')
        Json::Fail(Json::Join(p, "systemDirectory"), "expected a folder on a drive, as \"C:/Windows/system32\"");
}

void ReadFreeBytes(const nlohmann::json& document, MachineDescription& machine)
{
    if (!Json::Has(document, "freeBytes"))
        return;
    const nlohmann::json& drives = document.at("freeBytes");
    if (!drives.is_object())
        Json::Fail("freeBytes", "expected an object of drive roots");
    for (const auto& [root, bytes] : drives.items()) {
        if (root.size() != 2 || root[1] != ':' || !std::isalpha(static_cast<unsigned char>(root[0])))
            Json::Fail(Json::Join("freeBytes", root), "a drive root is a letter and a colon");
        if (!bytes.is_number_unsigned())
            Json::Fail(Json::Join("freeBytes", root), "expected a number of bytes");
        machine.driveFreeBytes[Common::ToUpper(root) + "/"] = bytes.get<std::uint64_t>();
    }
}

} // namespace

void ReadHostDescription(const nlohmann::json& document, MachineDescription& machine)
{
    const std::string version = Json::GetString(document, "", "osVersion", "10.0");
    const std::size_t dot = version.find('.');
    if (dot == std::string::npos || !ParseVersionNumber(version.substr(0, dot), machine.os.major) ||
        !ParseVersionNumber(version.substr(dot + 1), machine.os.minor))
        Json::Fail("osVersion", "expected two decimal numbers joined by a dot, as \"10.0\"");
    if (Json::Has(document, "administrator"))
        machine.administrator = Json::GetBool(document, "", "administrator", false);
    if (Json::Has(document, "os"))
        ReadOsIdentity(document.at("os"), machine.os);
    ReadFreeBytes(document, machine);
    machine.computerModel = Json::GetString(document, "", "computerModel", "");
    machine.wmiAvailable = Json::GetBool(document, "", "wmi", true);
    if (Json::Has(document, "hostName"))
        machine.hostName = Json::GetString(document, "", "hostName", "");
    machine.firmwareVariables = ReadFirmwareVariables(document, "");
}

std::optional<std::map<std::string, std::vector<std::uint8_t>>> ReadFirmwareVariables(const nlohmann::json& document,
                                                                                      const std::string& path)
{
    if (!Json::Has(document, "firmwareVariables"))
        return std::nullopt;
    const std::string where = Json::Join(path, "firmwareVariables");
    const nlohmann::json& variables = document.at("firmwareVariables");
    if (!variables.is_object())
        Json::Fail(where, "expected an object of variable names");
    std::map<std::string, std::vector<std::uint8_t>> result;
    for (const auto& [name, value] : variables.items()) {
        if (name.empty())
            Json::Fail(where, "a variable needs a name");
        std::optional<std::vector<std::uint8_t>> bytes = Json::FindHexBytes(variables, where, name.c_str());
        result[name] = bytes.value_or(std::vector<std::uint8_t>());
    }
    return result;
}

nlohmann::json WriteFirmwareVariables(const std::map<std::string, std::vector<std::uint8_t>>& variables)
{
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [name, bytes] : variables)
        result[name] = Json::ToHex(bytes);
    return result;
}

} // namespace Sim
