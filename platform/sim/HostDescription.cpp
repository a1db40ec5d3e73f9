#include "platform/sim/HostDescription.h"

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

} // namespace

void ReadHostDescription(const nlohmann::json& document, MachineDescription& machine)
{
    const std::string version = Json::GetString(document, "", "osVersion", "10.0");
    const std::size_t dot = version.find('.');
    if (dot == std::string::npos || !ParseVersionNumber(version.substr(0, dot), machine.osMajorVersion) ||
        !ParseVersionNumber(version.substr(dot + 1), machine.osMinorVersion))
        Json::Fail("osVersion", "expected two decimal numbers joined by a dot, as \"10.0\"");
    if (Json::Has(document, "administrator"))
        machine.administrator = Json::GetBool(document, "", "administrator", false);
}

} // namespace Sim
