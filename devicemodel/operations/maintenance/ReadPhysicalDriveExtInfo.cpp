#include "devicemodel/operations/maintenance/ReadPhysicalDriveExtInfo.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/ScsiLogCommands.h"

#include <algorithm>
#include <iterator>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr std::uint32_t kScsiTimeoutSeconds = 15;
constexpr std::uint8_t kWorkloadPage = 0x36;
constexpr std::uint8_t kAtaLogDirectory = 0x00;
constexpr std::uint8_t kAtaDeviceStatistics = 0x04;
constexpr std::uint8_t kAtaGeneralStatisticsPage = 1;
constexpr std::uint8_t kAtaWorkloadLog = 0xB6;
constexpr std::uint32_t kAtaLogSize = 512;

// Drives with the maker's firmware are read even when they do not list
// the workload pages.
bool IsMakersOwnDrive(const Core::AttributeSource& drive)
{
    return drive.GetValueFor("ATTR_NAME_FIRMWARE_REVISION").rfind("QS", 0) == 0;
}

void SetText(Core::AttributeSource& drive, const char* name, const std::string& value)
{
    if (!value.empty())
        drive.SetAttribute(Core::NamedAttribute(name, value));
}

std::uint32_t RatedWorkloadOfModel(const Core::AttributeSource& drive)
{
    return drive.HasAttribute("ATTR_NAME_DRIVE_MODEL")
               ? GetRatedWorkloadForModel(drive.GetValueFor("ATTR_NAME_DRIVE_MODEL"))
               : 0;
}

void PublishWorkloadLog(Core::AttributeSource& drive, const std::uint8_t* page)
{
    const WorkloadLog log = DecodeWorkloadLog(page);
    SetText(drive, "ATTR_NAME_WLL_POWER_ON_HOURS", std::to_string(log.powerOnHours));
    SetText(drive, "ATTR_NAME_WLL_SSD_UTILIZATION", Common::DoubleToString(log.utilizationHundredths / 100.0));
    const std::uint32_t rated =
        log.ratedTerabytesPerYear != 0 ? log.ratedTerabytesPerYear : RatedWorkloadOfModel(drive);
    SetText(drive, "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", std::to_string(rated));
    SetText(drive, "ATTR_NAME_WLL_TOTAL_LBA_READ", std::to_string(log.blocksRead));
    SetText(drive, "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", std::to_string(log.blocksWritten));
}

bool Send(ScsiCommand& command, SCSIDevice& scsi)
{
    command.SetBypassCache(true);
    command.SetTimeout(kScsiTimeoutSeconds);
    return command.Send(&scsi);
}

void ReadScsiWLLInfo(Core::AttributeSource& drive, SCSIDevice& scsi)
{
    const bool makersOwn = IsMakersOwnDrive(drive);
    LogPageBitmap pages = {};
    ReadSupportedLogPages list(pages);
    if (!Send(list, scsi))
        return;
    const bool listed = (pages[kWorkloadPage / 8] & (1u << (kWorkloadPage % 8))) != 0;
    if (!listed && !makersOwn)
        return;
    std::uint8_t page[ReadWLLPage::kLength] = {};
    ReadWLLPage read(page);
    if (Send(read, scsi))
        PublishWorkloadLog(drive, page);
}

// Device statistics, general page: 8-byte statistics whose top bytes are
// flags; the counts are the low 32 (hours) or 48 (sectors) bits.
void PublishDeviceStatistics(Core::AttributeSource& drive, const std::uint8_t* page)
{
    const std::uint64_t hours = LoadLittleEndian(page + 16, 4);
    const std::uint64_t written = LoadLittleEndian(page + 24, 6);
    const std::uint64_t read = LoadLittleEndian(page + 40, 6);
    SetText(drive, "ATTR_NAME_WLL_POWER_ON_HOURS", std::to_string(hours));
    SetText(drive, "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", std::to_string(written));
    SetText(drive, "ATTR_NAME_WLL_TOTAL_LBA_READ", std::to_string(read));
    SetText(drive, "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", std::to_string(RatedWorkloadOfModel(drive)));
}

void ReadAtaWLLInfo(Core::AttributeSource& drive, ATADevice& ata)
{
    const bool makersOwn = IsMakersOwnDrive(drive);
    std::uint8_t directory[kAtaLogSize] = {};
    ATAReadLogExt readDirectory(kAtaLogDirectory, 0, 1, directory, sizeof directory);
    if (!readDirectory.Send(&ata)) {
        if (!makersOwn)
            return;
        // A failed read may have left part of an answer.
        std::fill(std::begin(directory), std::end(directory), 0);
    }
    const auto pagesOf = [&directory](std::uint8_t log) { return LoadLittleEndian(directory + 2 * log, 2); };
    std::uint8_t log[kAtaLogSize] = {};
    if (pagesOf(kAtaWorkloadLog) != 0) {
        ATAReadLogExt read(kAtaWorkloadLog, 0, 1, log, sizeof log);
        if (read.Send(&ata))
            PublishWorkloadLog(drive, log);
    } else if (pagesOf(kAtaDeviceStatistics) != 0 || makersOwn) {
        ATAReadLogExt read(kAtaDeviceStatistics, kAtaGeneralStatisticsPage, 1, log, sizeof log);
        if (read.Send(&ata))
            PublishDeviceStatistics(drive, log);
    }
}

template <class Drive>
void ReadDrive(Drive& drive)
{
    const std::string interface = drive.GetValueFor("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD")
        ReadScsiWLLInfo(drive, drive);
    else if (interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        ReadAtaWLLInfo(drive, drive);
}

} // namespace

WorkloadLog DecodeWorkloadLog(const std::uint8_t* page)
{
    WorkloadLog log;
    log.powerOnHours = static_cast<std::uint16_t>(LoadBigEndian(page + 18, 2));
    log.ratedTerabytesPerYear = static_cast<std::uint16_t>(LoadBigEndian(page + 21, 2));
    log.utilizationHundredths = static_cast<std::uint16_t>(LoadBigEndian(page + 26, 2));
    log.blocksRead = LoadBigEndian(page + 36, 8);
    log.blocksWritten = LoadBigEndian(page + 44, 8);
    return log;
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::PhysicalDrive& drive)
{
    ReadDrive(drive);
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    ReadDrive(drive);
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Common::shared_ptr<Core::Filter> ReadPhysicalDriveExtInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadPhysicalDriveExtInfoFilter);
}

} // namespace Operations
