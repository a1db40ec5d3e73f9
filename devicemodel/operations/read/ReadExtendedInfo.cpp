#include "devicemodel/operations/read/ReadExtendedInfo.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/ScsiLogCommands.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr std::uint32_t kScsiTimeoutSeconds = 15;
constexpr std::uint8_t kWearLogPage = 0x36;
constexpr std::uint8_t kInformationalExceptionsPage = 0x2F;
constexpr std::uint8_t kAtaLogDirectory = 0x00;
constexpr std::uint8_t kAtaWearLog = 0xB6;
constexpr std::uint16_t kKelvinAtZeroCelsius = 273;

bool Send(ScsiCommand& command, SCSIDevice& scsi)
{
    command.SetBypassCache(true);
    command.SetTimeout(kScsiTimeoutSeconds);
    return command.Send(&scsi);
}

bool Listed(const LogPageBitmap& pages, unsigned code)
{
    return code < 256 && (pages[code / 8] & (1u << (code % 8))) != 0;
}

std::string PageListText(const LogPageBitmap& pages)
{
    std::string text;
    char code[4];
    for (unsigned c = 0; c < 256; ++c) {
        if (!Listed(pages, c))
            continue;
        std::snprintf(code, sizeof code, "%02x ", c);
        text += code;
    }
    return text;
}

std::uint16_t BigEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

void Publish(Core::AttributeSource& drive, const char* name, const std::string& value)
{
    SetUnlessEmpty(drive, name, value);
}

// Hours, utilization and log-full marker of the vendor wear log, which the
// SCSI page and the ATA log lay out alike.
struct WearLog {
    std::uint16_t hours;
    double utilization;
};

WearLog PublishWearLog(Core::AttributeSource& drive, const std::uint8_t* log)
{
    const WearLog wear{BigEndian16(log + 18), BigEndian16(log + 26) / 100.0};
    Publish(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS", std::to_string(wear.hours));
    Publish(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION", Common::DoubleToString(wear.utilization));
    PublishFlag(drive, "ATTR_NAME_EXINFO_LOG_FULL", BigEndian16(log + 28) == 0xFFFF);
    return wear;
}

struct HealthWarning {
    unsigned bit;
    const char* name;
};

constexpr HealthWarning kHealthWarnings[] = {
    {0, "ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD"},
    {1, "ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD"},
    {2, "ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED"},
    {3, "ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE"},
    {4, "ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED"},
};

bool IsSolidStateOrNvme(const Core::AttributeSource& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD") ||
           device.HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD") ||
           device.HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME");
}

} // namespace

Core::FilterReturn ReadExtendedInfoFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && IsSolidStateOrNvme(*device))
        return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

Common::shared_ptr<Core::Filter> ReadExtendedInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExtendedInfoFilter);
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    const std::string interface = drive.GetValueFor("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD")
        ReadSCSIInfo(drive, drive);
    else if (interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        ReadATAInfo(drive, drive);
    else if (interface == "ATTR_VALUE_INTERFACE_NVME")
        ReadNVMEInfo(drive, drive, drive);
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive)
{
    const std::string interface = drive.GetValueFor("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD")
        ReadSCSIInfo(drive, drive);
    else if (interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        ReadATAInfo(drive, drive);
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

void ReadExtendedInfo::ReadSCSIInfo(Core::AttributeSource& drive, SCSIDevice& scsi)
{
    LogPageBitmap pages = {};
    ReadSupportedLogPages list(pages);
    if (!Send(list, scsi))
        return;
    drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", PageListText(pages)));

    bool wearOk = false;
    WearLog wear{0, 0.0};
    if (Listed(pages, kWearLogPage)) {
        std::uint8_t record[ReadWLLPage::kLength] = {};
        ReadWLLPage page(record);
        if (Send(page, scsi)) {
            wearOk = true;
            wear = PublishWearLog(drive, record);
        }
    }
    PublishFlag(drive, "ATTR_NAME_EXINFO_SUPPORTED", wearOk);

    bool trip = false;
    if (Listed(pages, kInformationalExceptionsPage)) {
        std::uint8_t exception[16] = {};
        ReadWLLSmartPageParam0 param0(exception);
        if (Send(param0, scsi)) {
            // Media impending failure: endurance limit met.
            trip = exception[8] == 0x5D && exception[9] == 0x73;
            PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", trip);
        }
        std::uint8_t cycles[12] = {};
        ReadWLLSmartPageParam4 param4(cycles);
        if (Send(param4, scsi)) {
            const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(BigEndian16(cycles + 8)) << 16 |
                                                         BigEndian16(cycles + 10));
            Publish(drive, "ATTR_NAME_EXINFO_POWER_CYCLES", std::to_string(count));
        }
    }
    if (wearOk && !trip)
        PublishWearoutEstimate(drive, wear.utilization, wear.hours);
    else
        PublishWearEstimate(drive, std::nullopt);
}

void ReadExtendedInfo::ReadATAInfo(Core::AttributeSource& drive, ATADevice& ata)
{
    std::uint8_t directory[512] = {};
    ATAReadLogExt readDirectory(kAtaLogDirectory, 0, 1, directory, sizeof directory);
    if (!readDirectory.Send(&ata))
        return;
    std::string list;
    char code[4];
    for (unsigned address = 0; address < 256; ++address) {
        if (directory[2 * address] == 0 && directory[2 * address + 1] == 0)
            continue;
        std::snprintf(code, sizeof code, "%02x ", address);
        list += code;
    }
    drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", list));

    bool wearOk = false;
    if (directory[2 * kAtaWearLog] != 0 || directory[2 * kAtaWearLog + 1] != 0) {
        std::uint8_t log[512] = {};
        ATAReadLogExt readWear(kAtaWearLog, 0, 1, log, sizeof log);
        if (readWear.Send(&ata)) {
            wearOk = true;
            const WearLog wear = PublishWearLog(drive, log);
            // No trip test here, and no warnings without an estimate.
            PublishWearEstimate(drive, EstimateWearOut(wear.utilization, wear.hours, false));
        }
    }
    PublishFlag(drive, "ATTR_NAME_EXINFO_SUPPORTED", wearOk);
}

void ReadExtendedInfo::ReadNVMEInfo(Core::AttributeSource& drive, NVMEDevice& nvme, SCSIDevice& scsi)
{
    NVMEGetLogPage health;
    const bool ok = health.Send(&nvme) && health.Data() != nullptr && health.Length() >= 136;
    PublishFlag(drive, "ATTR_NAME_EXINFO_SUPPORTED", ok);
    if (ok) {
        const std::uint8_t* log = health.Data();
        const std::uint8_t warning = log[0];
        SetValue(drive, "ATTR_NAME_STATUS",
                 (warning & 0x1F) != 0 ? "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE" : "ATTR_VALUE_STATUS_OK");
        for (const HealthWarning& row : kHealthWarnings)
            PublishFlag(drive, row.name, BitSet(warning, row.bit));
        // Only above 0 °C: lower readings would wrap to huge unsigned values.
        const auto kelvin = static_cast<std::uint16_t>(log[1] | log[2] << 8);
        if (kelvin > kKelvinAtZeroCelsius)
            Publish(drive, "ATTR_NAME_CURRENT_TEMPERATURE", std::to_string(kelvin - kKelvinAtZeroCelsius));
        const std::uint8_t percentageUsed = log[5];
        Publish(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION", std::to_string(percentageUsed));
        std::uint64_t hours = 0;
        for (int i = 7; i >= 0; --i)
            hours = hours << 8 | log[128 + i];
        Publish(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS", std::to_string(hours));
        if (BitSet(warning, 2) && percentageUsed >= 100) {
            PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", true);
            PublishWearEstimate(drive, std::nullopt);
        } else {
            PublishWearoutEstimate(drive, percentageUsed, static_cast<double>(hours));
            PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", false);
        }
        return;
    }

    LogPageBitmap pages = {};
    ReadNVMESupportedLogPages list(pages);
    if (!Send(list, scsi))
        return;
    drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", PageListText(pages)));
    if (!Listed(pages, kInformationalExceptionsPage))
        return;
    std::uint8_t exception[16] = {};
    ReadWLLSmartPageParam0 param0(exception);
    if (Send(param0, scsi) && exception[10] >= 1 && exception[10] <= 254)
        Publish(drive, "ATTR_NAME_CURRENT_TEMPERATURE", std::to_string(exception[10]));
}

void ReadExtendedInfo::PublishWearoutEstimate(Core::AttributeSource& drive, double utilization, double hours)
{
    const std::optional<WearEstimate> estimate =
        hours > 0 ? EstimateWearOut(utilization, static_cast<std::uint64_t>(hours), false) : std::nullopt;
    if (estimate) {
        PublishWearEstimate(drive, estimate);
        return;
    }
    // Both warnings are published on every call; the days only with an estimate.
    drive.RemoveAttribute("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT");
    PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", false);
    SetValue(drive, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE");
}

} // namespace Operations
