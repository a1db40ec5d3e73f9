// The controller's diagnostic records of one drive: its monitor-and-
// performance statistics (two copies, chosen by the selector's low byte in
// bits 16-23 of the target; what a write does by its high byte in bits 8-15)
// and the ring of its logged errors. A copy that was written is kept as
// written; the drive shows a predictive failure while either copy counts one.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DriveWearAnswers.h"
#include "platform/sim/StructureBlock.h"

#include <optional>
#include <string>

namespace Sim {

namespace {

constexpr std::size_t kErrorLogSlots = 64;
constexpr unsigned kStatisticsCopies = 2;
constexpr std::size_t kStatisticsSize = 512;
// The selector's high byte of a statistics write.
constexpr unsigned kWriteAction = 0x08;
constexpr unsigned kResetAction = 0x84;
constexpr unsigned kEraseAction = 0x10;
constexpr std::size_t kErrorLogEntrySize = 20;

// The copy since the last reset counts the last quarter of the drive's hours.
std::vector<std::uint8_t> MadeStatistics(const PhysicalDrive& drive, bool sinceReset)
{
    PhysicalDrive counted = drive;
    if (sinceReset)
        counted.powerOnHours = static_cast<std::uint16_t>(drive.powerOnHours / 4);
    StructureBlock b("SENSE_MNP_STATISTICS");
    b.SetText("bSerialNumber", drive.serialNumber);
    b.SetText("bFirmwareRevision", drive.firmware);
    b.SetText("bProductRevision", drive.model);
    const std::uint64_t hours = counted.powerOnHours;
    b.Set("dwReferenceTime", hours * 60);
    b.Set("qwSectorsRead", hours * 3600 * 2048);
    b.Set("qwSectorsWritten", hours * 3600 * 1024);
    b.Set("qwSeekCount", drive.ssd ? 0 : hours * 3600 * 100);
    b.Set("dwSpinCycles", drive.ssd ? 0 : 12);
    FillStatisticsCounters(b, counted);
    return b.Bytes();
}

// Data that came from the controller's cache still goes back, with the
// check condition that says so.
ControllerReply Answered(const PhysicalDrive& drive, std::vector<std::uint8_t> bytes)
{
    ControllerReply reply =
        drive.diagnostics.cachedAnswers ? ControllerReply::CheckCondition(0x05, 0x3A, 0x00) : ControllerReply();
    reply.data = std::move(bytes);
    return reply;
}

// The copy a statistics command names, when there is one.
std::optional<unsigned> StatisticsCopy(const ControllerRequest& request)
{
    const unsigned copy = (request.target32 >> 16) & 0xFF;
    return copy < kStatisticsCopies ? std::optional<unsigned>(copy) : std::nullopt;
}

std::vector<std::uint8_t> KeptStatistics(const PhysicalDrive& drive, unsigned copy)
{
    const std::vector<std::uint8_t>& kept = drive.diagnostics.mnpStatistics[copy];
    return kept.empty() ? MadeStatistics(drive, copy == 1) : kept;
}

ControllerReply SenseStatistics(Adapter& adapter, const ControllerRequest& request)
{
    const PhysicalDrive* d = adapter.controller->FindDrive(request.DriveIndex());
    const std::optional<unsigned> copy = StatisticsCopy(request);
    if (d == nullptr || !copy)
        return ControllerReply::Invalid(0x24);
    return Answered(*d, KeptStatistics(*d, *copy));
}

void SettlePredictiveFailure(PhysicalDrive& drive)
{
    bool marked = false;
    for (unsigned copy = 0; copy < kStatisticsCopies; ++copy)
        marked = StructureBlock("SENSE_MNP_STATISTICS", KeptStatistics(drive, copy)).Get("dwPredictiveFailureErrors") != 0 ||
                 marked;
    drive.details.predictiveFailure = marked;
}

// 0xF3: one copy written whole.
ControllerReply WriteStatistics(Adapter& adapter, const ControllerRequest& request)
{
    PhysicalDrive* d = adapter.controller->FindDrive(request.DriveIndex());
    const std::optional<unsigned> copy = StatisticsCopy(request);
    if (d == nullptr || !copy || ((request.target32 >> 8) & 0xFF) != kWriteAction ||
        request.dataOut.size() < kStatisticsSize)
        return ControllerReply::Invalid(0x24);
    d->diagnostics.mnpStatistics[*copy].assign(request.dataOut.begin(), request.dataOut.begin() + kStatisticsSize);
    SettlePredictiveFailure(*d);
    return ControllerReply::Done(true);
}

// 0xA0 data out: a reset starts the copy since the last reset again from
// zero; an erase zeroes both copies, the predictive-failure count with them.
ControllerReply ResetStatistics(Adapter& adapter, const ControllerRequest& request)
{
    PhysicalDrive* d = adapter.controller->FindDrive(request.DriveIndex());
    if (d == nullptr)
        return ControllerReply::Invalid(0x24);
    switch ((request.target32 >> 8) & 0xFF) {
    case kResetAction: {
        StructureBlock b("SENSE_MNP_STATISTICS");
        b.SetText("bSerialNumber", d->serialNumber);
        b.SetText("bFirmwareRevision", d->firmware);
        b.SetText("bProductRevision", d->model);
        d->diagnostics.mnpStatistics[1] = b.Bytes();
        break;
    }
    case kEraseAction:
        for (std::vector<std::uint8_t>& copy : d->diagnostics.mnpStatistics)
            copy.assign(kStatisticsSize, 0);
        break;
    default:
        return ControllerReply::Invalid(0x24);
    }
    SettlePredictiveFailure(*d);
    return ControllerReply::Done(true);
}

ControllerReply ErrorLog(Adapter& adapter, const ControllerRequest& request)
{
    const PhysicalDrive* d = adapter.controller->FindDrive(request.DriveIndex());
    if (d == nullptr)
        return ControllerReply::Invalid(0x24);
    const DriveDiagnostics& diagnostics = d->diagnostics;
    StructureBlock b("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG");
    b.Set("bEntrySize", kErrorLogEntrySize);
    b.Set("wEntryCount", kErrorLogSlots);
    b.Set("dwErrorsLogged", diagnostics.errorsLogged);
    b.Set("bNextEntryOffset", diagnostics.errorsLogged % kErrorLogSlots);
    b.Set("dwReferenceTime", std::uint64_t{d->powerOnHours} * 60);
    const std::size_t listed = diagnostics.errorLog.size();
    // The last 64 errors survive; an older one's slot was written over.
    const std::uint32_t first =
        diagnostics.errorsLogged > kErrorLogSlots ? diagnostics.errorsLogged - kErrorLogSlots : 0;
    for (std::uint32_t k = first; k < diagnostics.errorsLogged; ++k) {
        const DriveErrorLogEntry& e = diagnostics.errorLog[k % listed];
        const std::uint32_t round = static_cast<std::uint32_t>(k / listed);
        const std::string slot = "PhysicalDriveErrorLogEntries[" + std::to_string(k % kErrorLogSlots) + "].";
        b.Set(slot + "bErrorType", 1);
        b.Set(slot + "bSCSIOperationCode", e.opcode);
        b.Set(slot + "bSCSIStatus", 0x02);
        b.Set(slot + "bSenseKey", e.senseKey);
        b.Set(slot + "bSenseCode", e.asc);
        b.Set(slot + "bQualifier", e.ascq);
        b.Set(slot + "bBlockValid", 1);
        b.Set(slot + "dwBlock", e.block + round * 8);
        b.Set(slot + "dwReferenceTime", e.time + round);
    }
    return Answered(*d, b.Bytes());
}

} // namespace

void AddDriveDiagnosticsHandlers(ControllerHandlerTable& table)
{
    table[{0xA0, false}] = SenseStatistics;
    table[{0xA0, true}] = ResetStatistics;
    table[{0xF3, true}] = WriteStatistics;
    table[{0xA6, false}] = ErrorLog;
}

} // namespace Sim
