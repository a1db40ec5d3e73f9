#pragma once
// What an adapter's "driver" entry says of the installed driver and its
// kernel service beyond service, file and version: "manufacturer",
// "provider", "date" ("yyyy-mm-dd"), "rank", "flags", "installed" (false:
// the device has no driver), and for test machines the service's "start",
// "deleteFlag" and its legacy device's "statusFlags".
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

namespace Sim {

// The keys ReadDriverInstallation reads, besides "service", "name" and "version".
inline constexpr const char* kDriverInstallationKeys[] = {
    "manufacturer", "provider", "date", "rank", "flags", "installed", "start", "deleteFlag", "statusFlags"};

DriverInstallation ReadDriverInstallation(const nlohmann::json& driver, const std::string& path);

// The adapter's driver as setup updated it (marked as updated), and what
// the state keeps of it: {"version", "manufacturer", "provider", "date" (a
// file time), "infName"}, applied again when the state is read.
void UpdateDriverInstallation(Adapter& adapter, const win::InstalledDriver& driver);
nlohmann::json WriteUpdatedDriver(const Adapter& adapter);
void ReadUpdatedDriver(const nlohmann::json& saved, const std::string& path, Adapter& adapter);

} // namespace Sim
