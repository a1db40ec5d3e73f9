/*
 * Converts a drive's diagnostic state between the JSON description and the PhysicalDrive model.
 * Reading checks ranges, sizes and keys on the way and reports a bad value under its JSON path.
 * Writing leaves out whatever is unset, so a drive with no diagnostics adds no keys, and reading
 * such a description gives the defaults again. Both directions share one key table for the two
 * statistics copies.
 */
#include "platform/sim/DriveDiagnosticsDescription.h"

namespace Sim {

using Json::Fail;
using Json::Join;
using nlohmann::json;

namespace {

// A missing field takes the default of DriveErrorLogEntry, so an empty object still gives an entry
// with opcode 0x28 and sense 3/11/00. The ranges match the field widths, which keeps the casts
// from cutting a value.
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

// The position is the index into mnpStatistics, for reading and writing alike, so the order must
// stay factory first, then reset.
constexpr const char* kStatisticsCopyKeys[] = {"sinceFactory", "sinceReset"};
constexpr std::size_t kKeptStatisticsSize = 512;

void ReadStatistics(const json& d, const std::string& p, DriveDiagnostics& diagnostics)
{
    if (!Json::Has(d, "mnpStatistics"))
        return;
    const std::string sp = Join(p, "mnpStatistics");
    const json& statistics = d.at("mnpStatistics");
    Json::ExpectObject(statistics, sp, {kStatisticsCopyKeys[0], kStatisticsCopyKeys[1]});
    for (std::size_t copy = 0; copy < diagnostics.mnpStatistics.size(); ++copy) {
        std::optional<std::vector<std::uint8_t>> bytes = Json::FindHexBytes(statistics, sp, kStatisticsCopyKeys[copy]);
        // A copy that is not given keeps its empty vector, which the model takes as "not written
        // yet".
        if (!bytes)
            continue;
        if (bytes->size() != kKeptStatisticsSize)
            Fail(Join(sp, kStatisticsCopyKeys[copy]), "expected 512 bytes");
        diagnostics.mnpStatistics[copy] = std::move(*bytes);
    }
}

} // namespace

void ReadDriveDiagnostics(const json& d, const std::string& p, PhysicalDrive& drive)
{
    drive.diagnostics.cachedAnswers = Json::GetBool(d, p, "cachedDiagnostics", false);
    ReadStatistics(d, p, drive.diagnostics);
    if (!Json::Has(d, "errorLog"))
        return;
    const std::string lp = Join(p, "errorLog");
    const json& log = d.at("errorLog");
    Json::ExpectObject(log, lp, {"errorsLogged", "entries"});
    const json& entries = Json::GetArray(log, lp, "entries");
    // Entries are appended, so the drive's log must be empty beforehand, or older entries would
    // count into `listed` below.
    for (std::size_t i = 0; i < entries.size(); ++i)
        drive.diagnostics.errorLog.push_back(ReadEntry(entries[i], Json::Index(Join(lp, "entries"), i)));
    const std::size_t listed = drive.diagnostics.errorLog.size();
    // `listed` is both the lower bound and the default: with 3 entries, leaving the count out
    // gives 3, and 2 is out of range.
    drive.diagnostics.errorsLogged =
        static_cast<std::uint32_t>(Json::GetUInt(log, lp, "errorsLogged", listed, 0xFFFFFFFF, listed));
    // With no entries the lower bound is 0, so a count of 5 gets past the range check. It is
    // refused here because error k is looked up as entry k % size, which needs a size above 0.
    if (drive.diagnostics.errorsLogged != 0 && listed == 0)
        Fail(Join(lp, "entries"), "errors logged need at least one entry");
}

void WriteDriveDiagnostics(const PhysicalDrive& drive, json& d)
{
    if (drive.diagnostics.cachedAnswers)
        d["cachedDiagnostics"] = true;
    // The "mnpStatistics" object comes into being with the first copy that has bytes, so two empty
    // copies leave no key.
    for (std::size_t copy = 0; copy < drive.diagnostics.mnpStatistics.size(); ++copy)
        if (!drive.diagnostics.mnpStatistics[copy].empty())
            d["mnpStatistics"][kStatisticsCopyKeys[copy]] = Json::ToHex(drive.diagnostics.mnpStatistics[copy]);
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
