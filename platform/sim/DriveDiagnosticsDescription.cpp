#include "platform/sim/DriveDiagnosticsDescription.h"

namespace Sim {

using Json::Fail;
using Json::Join;
using nlohmann::json;

namespace {

DriveErrorLogEntry ReadEntry(const json& e, const std::string& p)
{
    Json::ExpectObject(e, p, {"opcode", "senseKey", "asc", "ascq", "block", "time"});
    DriveErrorLogEntry entry;
    entry.opcode = static_cast<std::uint8_t>(Json::GetUInt(e, p, "opcode", 0, 255, entry.opcode));
    entry.senseKey = static_cast<std::uint8_t>(Json::GetUInt(e, p, "senseKey", 0, 15, entry.senseKey));
    entry.asc = static_cast<std::uint8_t>(Json::GetUInt(e, p, "asc", 0, 255, entry.asc));
    entry.ascq = static_cast<std::uint8_t>(Json::GetUInt(e, p, "ascq", 0, 255, entry.ascq));
    entry.block = static_cast<std::uint32_t>(Json::GetUInt(e, p, "block", 0, 0xFFFFFFFF, 0));
    entry.time = static_cast<std::uint32_t>(Json::GetUInt(e, p, "time", 0, 0xFFFFFFFF, 0));
    return entry;
}

} // namespace

void ReadDriveDiagnostics(const json& d, const std::string& p, PhysicalDrive& drive)
{
    drive.diagnostics.cachedAnswers = Json::GetBool(d, p, "cachedDiagnostics", false);
    if (!Json::Has(d, "errorLog"))
        return;
    const std::string lp = Join(p, "errorLog");
    const json& log = d.at("errorLog");
    Json::ExpectObject(log, lp, {"errorsLogged", "entries"});
    const json& entries = Json::GetArray(log, lp, "entries");
    for (std::size_t i = 0; i < entries.size(); ++i)
        drive.diagnostics.errorLog.push_back(ReadEntry(entries[i], Json::Index(Join(lp, "entries"), i)));
    const std::size_t listed = drive.diagnostics.errorLog.size();
    drive.diagnostics.errorsLogged =
        static_cast<std::uint32_t>(Json::GetUInt(log, lp, "errorsLogged", listed, 0xFFFFFFFF, listed));
    if (drive.diagnostics.errorsLogged != 0 && listed == 0)
        Fail(Join(lp, "entries"), "errors logged need at least one entry");
}

void WriteDriveDiagnostics(const PhysicalDrive& drive, json& d)
{
    if (drive.diagnostics.cachedAnswers)
        d["cachedDiagnostics"] = true;
    if (drive.diagnostics.errorLog.empty())
        return;
    json entries = json::array();
    for (const DriveErrorLogEntry& e : drive.diagnostics.errorLog)
        entries.push_back({{"opcode", e.opcode},
                           {"senseKey", e.senseKey},
                           {"asc", e.asc},
                           {"ascq", e.ascq},
                           {"block", e.block},
                           {"time", e.time}});
    d["errorLog"] = {{"errorsLogged", drive.diagnostics.errorsLogged}, {"entries", entries}};
}

} // namespace Sim
