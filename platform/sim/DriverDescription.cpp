#include "platform/sim/DriverDescription.h"

#include "common/Clock.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace Sim {

namespace {

// 2024-01-15, the date of drivers whose description gives none.
constexpr std::uint64_t kDefaultDriverDate = 133497504000000000ull;

std::uint64_t ReadDate(const nlohmann::json& driver, const std::string& path)
{
    const std::string text = Json::GetString(driver, path, "date", "");
    if (text.empty())
        return kDefaultDriverDate;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3 || year < 1601 || month < 1 ||
        month > 12 || day < 1 || day > 31)
        Json::Fail(Json::Join(path, "date"), "expected a date as \"2024-01-15\"");
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = static_cast<int>(month) - 1;
    parts.tm_mday = static_cast<int>(day);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(timegm(&parts)) * 10000000) +
           Common::kUnixEpochAsFileTime;
}

} // namespace

DriverInstallation ReadDriverInstallation(const nlohmann::json& driver, const std::string& path)
{
    DriverInstallation out;
    out.installed = Json::GetBool(driver, path, "installed", true);
    out.manufacturer = Json::GetString(driver, path, "manufacturer", out.manufacturer);
    out.provider = Json::GetString(driver, path, "provider", out.provider);
    out.date = ReadDate(driver, path);
    out.rank = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "rank", 0, 0xFFFFFFFFu, 0));
    out.flags = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "flags", 0, 0xFFFFFFFFu, 0));
    out.start = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "start", 0, 4, 0));
    if (const auto flag = Json::FindUInt(driver, path, "deleteFlag", 0, 0xFFFFFFFFu))
        out.deleteFlag = static_cast<std::uint32_t>(*flag);
    if (const auto flags = Json::FindHex(driver, path, "statusFlags", 8))
        out.statusFlags = static_cast<std::uint32_t>(*flags);
    return out;
}

} // namespace Sim
