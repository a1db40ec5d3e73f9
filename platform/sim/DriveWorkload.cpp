/*
 * Decides which workload logs a drive offers and supplies the figures in them, and converts the
 * optional "workload" object to and from the model. A described workload takes precedence as a
 * whole; otherwise the figures follow from power-on hours, wear and whether the drive is an SSD.
 * FillWorkloadFields uses the same block counts as the public functions, so different logs of one
 * drive agree.
 */
#include "platform/sim/DriveWorkload.h"

#include "platform/sim/ByteFields.h"

namespace Sim {

bool WorkloadPageListed(const PhysicalDrive& drive)
{
    if (drive.sata)
        return false;
    // Without a description an SSD lists the page and a spinning drive does not.
    return drive.workload ? drive.workload->pageListed : drive.ssd;
}

bool WorkloadPageAnswered(const PhysicalDrive& drive)
{
    // Ignores pageListed on purpose: a described drive that hides the page still answers a direct
    // request for it.
    return !drive.sata && (drive.workload || drive.ssd);
}

bool VendorWorkloadLogKept(const PhysicalDrive& drive)
{
    // Does not look at the drive's interface, so a caller has to know that it deals with an ATA
    // drive.
    return drive.workload ? drive.workload->vendorLog : drive.ssd;
}

std::uint64_t WorkloadBlocksRead(const PhysicalDrive& drive)
{
    // Assumes 2048 blocks read per second of power-on time, twice the write rate below: 10 hours
    // give 73,728,000. The cast comes first so the product is computed in 64 bits.
    return drive.workload ? drive.workload->blocksRead : std::uint64_t(drive.powerOnHours) * 3600 * 2048;
}

std::uint64_t WorkloadBlocksWritten(const PhysicalDrive& drive)
{
    return drive.workload ? drive.workload->blocksWritten : std::uint64_t(drive.powerOnHours) * 3600 * 1024;
}

// The log must already reach through byte 51, where the last 8-byte field ends.
void FillWorkloadFields(std::vector<std::uint8_t>& log, const PhysicalDrive& drive)
{
    Bytes::PutBig(log, 18, 2, drive.powerOnHours);
    // A described rating of 0 is reported as 0; the fallbacks of 3650 and 550 apply only when
    // there is no description.
    const std::uint16_t rated = drive.workload ? drive.workload->ratedTerabytesPerYear : (drive.ssd ? 3650 : 550);
    Bytes::PutBig(log, 21, 2, rated);
    const std::uint32_t utilization =
        drive.workload ? drive.workload->utilizationHundredths : drive.enduranceUsedPercent * 100u;
    Bytes::PutBig(log, 26, 2, utilization);
    Bytes::PutBig(log, 36, 8, WorkloadBlocksRead(drive));
    Bytes::PutBig(log, 44, 8, WorkloadBlocksWritten(drive));
}

void ReadDriveWorkload(const nlohmann::json& d, const std::string& p, PhysicalDrive& drive)
{
    if (!Json::Has(d, "workload"))
        return;
    const nlohmann::json& w = d.at("workload");
    const std::string path = Json::Join(p, "workload");
    Json::ExpectObject(
        w, path, {"ratedTbPerYear", "utilizationHundredths", "blocksRead", "blocksWritten", "pageListed", "ataLog"});
    // Built aside and assigned at the end, so the drive never holds a half-read workload.
    DriveWorkload workload;
    workload.ratedTerabytesPerYear = static_cast<std::uint16_t>(Json::GetUInt(w, path, "ratedTbPerYear", 0, 0xFFFF, 0));
    workload.utilizationHundredths =
        static_cast<std::uint16_t>(Json::GetUInt(w, path, "utilizationHundredths", 0, 0xFFFF, 0));
    // The device statistics hold 48 bits of sectors.
    workload.blocksRead = Json::GetUInt(w, path, "blocksRead", 0, (1ull << 48) - 1, 0);
    workload.blocksWritten = Json::GetUInt(w, path, "blocksWritten", 0, (1ull << 48) - 1, 0);
    workload.pageListed = Json::GetBool(w, path, "pageListed", true);
    // An absent key means "B6", matching the model's default of keeping the vendor log.
    const std::string log = Json::GetString(w, path, "ataLog", "B6");
    if (log != "B6" && log != "04")
        Json::Fail(Json::Join(path, "ataLog"), "expected \"B6\" or \"04\"");
    workload.vendorLog = log == "B6";
    drive.workload = workload;
}

void WriteDriveWorkload(const PhysicalDrive& drive, nlohmann::json& d)
{
    if (!drive.workload)
        return;
    const DriveWorkload& w = *drive.workload;
    // Once a workload exists all its keys are written, zeros too, because its mere presence
    // replaces the derived figures.
    d["workload"] = {{"ratedTbPerYear", w.ratedTerabytesPerYear},
                     {"utilizationHundredths", w.utilizationHundredths},
                     {"blocksRead", w.blocksRead},
                     {"blocksWritten", w.blocksWritten},
                     {"pageListed", w.pageListed},
                     {"ataLog", w.vendorLog ? "B6" : "04"}};
}

} // namespace Sim
