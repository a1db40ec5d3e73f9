/*
 * Reads the driver installation of an adapter from its description, applies a driver update to it,
 * and saves and restores such an update. ReadDriverInstallation builds the initial state;
 * UpdateDriverInstallation or ReadUpdatedDriver then lays newer values over it and marks it as
 * updated. Dates are held as file times, though the description gives them as text.
 */
#include "platform/sim/DriverDescription.h"

#include "common/FileTimeDate.h"

#include <cstdint>
#include <cstdio>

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
    // The trailing %c catches leftovers: "2024-01-15" converts three items, "2024-01-15x" four,
    // which is refused. Years start at 1601 because file times count from there.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3 || year < 1601 || month < 1 ||
        month > 12 || day < 1 || day > 31)
        Json::Fail(Json::Join(path, "date"), "expected a date as \"2024-01-15\"");
    return Common::FileTimeOfDate(year, month, day);
}

} // namespace

DriverInstallation ReadDriverInstallation(const nlohmann::json& driver, const std::string& path)
{
    // Manufacturer and provider fall back to the values this object is built with.
    DriverInstallation out;
    out.installed = Json::GetBool(driver, path, "installed", true);
    out.manufacturer = Json::GetString(driver, path, "manufacturer", out.manufacturer);
    out.provider = Json::GetString(driver, path, "provider", out.provider);
    out.date = ReadDate(driver, path);
    out.rank = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "rank", 0, 0xFFFFFFFFu, 0));
    out.flags = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "flags", 0, 0xFFFFFFFFu, 0));
    out.start = static_cast<std::uint32_t>(Json::GetUInt(driver, path, "start", 0, 4, 0));
    // Assigned only if the key is present, so a described 0 is not confused with an absent flag.
    if (const auto flag = Json::FindUInt(driver, path, "deleteFlag", 0, 0xFFFFFFFFu))
        out.deleteFlag = static_cast<std::uint32_t>(*flag);
    if (const auto flags = Json::FindHex(driver, path, "statusFlags", 8))
        out.statusFlags = static_cast<std::uint32_t>(*flags);
    return out;
}

void UpdateDriverInstallation(Adapter& adapter, const win::InstalledDriver& driver)
{
    char version[32];
    std::snprintf(version, sizeof version, "%u.%u.%u.%u", static_cast<unsigned>(driver.version >> 48 & 0xFFFF),
                  static_cast<unsigned>(driver.version >> 32 & 0xFFFF), static_cast<unsigned>(driver.version >> 16 & 0xFFFF),
                  static_cast<unsigned>(driver.version & 0xFFFF));
    adapter.driverVersion = version;
    DriverInstallation& installation = adapter.installation;
    installation.installed = true;
    installation.manufacturer = driver.manufacturer;
    installation.provider = driver.provider;
    // A date of 0 means the driver gave none, so the former date stays.
    if (driver.date != 0)
        installation.date = driver.date;
    installation.infName = driver.infName;
    installation.updated = true;
}

// Saves just the values an update changes; rank, flags and start come from the description again.
// The date is written as a raw file time, not as the text ReadDate expects.
nlohmann::json WriteUpdatedDriver(const Adapter& adapter)
{
    const DriverInstallation& installation = adapter.installation;
    return {{"version", adapter.driverVersion},
            {"manufacturer", installation.manufacturer},
            {"provider", installation.provider},
            {"date", installation.date},
            {"infName", installation.infName}};
}

// Runs on an adapter whose description has already been read, since each absent key keeps the
// value found there.
void ReadUpdatedDriver(const nlohmann::json& saved, const std::string& path, Adapter& adapter)
{
    Json::ExpectObject(saved, path, {"version", "manufacturer", "provider", "date", "infName"});
    adapter.driverVersion = Json::GetString(saved, path, "version", adapter.driverVersion);
    DriverInstallation& installation = adapter.installation;
    installation.installed = true;
    installation.manufacturer = Json::GetString(saved, path, "manufacturer", installation.manufacturer);
    installation.provider = Json::GetString(saved, path, "provider", installation.provider);
    installation.date = Json::GetUInt(saved, path, "date", 0, UINT64_MAX, installation.date);
    installation.infName = Json::GetString(saved, path, "infName", installation.infName);
    // Marks a restored update just as UpdateDriverInstallation marks a fresh one.
    installation.updated = true;
}

} // namespace Sim
