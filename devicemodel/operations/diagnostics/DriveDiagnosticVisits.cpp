// The diagnostic visits of drives: a drive behind an array controller, a
// drive behind a host bus adapter and a tape drive.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/TapeDrive.h"
#include "devicemodel/structures/CommandErrorStatus.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/SSDWearGaugeDump.h"
#include "devicemodel/structures/dumpers/ModeSenseDump.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusDump.h"
#include "devicemodel/structures/dumpers/VPDPageDumps.h"
#include "devicemodel/sysmod/MNPStatisticsCommands.h"

#include <string>
#include <string_view>

namespace Operations {

// Named rather than unnamed: unity builds join the visits' files.
namespace DriveVisit {

namespace SysMod = Interface::SysMod;

// Behind a controller of this family the host cannot reach the drive's own
// pages. A device without an owning controller does not count as one.
bool BehindTvxKestle(Core::Device& device)
{
    const Core::DevicePtr owner = GetOwningControllerOrHba(device.GetSharedThis());
    return owner && owner->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY") ==
                        "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";
}

bool InterfaceIsOneOf(Core::Device& drive, std::initializer_list<const char*> interfaces)
{
    if (!drive.HasAttribute("ATTR_NAME_INTERFACE"))
        return false;
    const std::string text = drive.GetValueFor("ATTR_NAME_INTERFACE");
    for (const char* value : interfaces)
        if (text == value)
            return true;
    return false;
}

// The controller could not reach the drive and answered from its cache:
// the data came back all the same.
bool AnsweredFromCache(const SysMod::SCSIStatus& command)
{
    return command.GetScsiStatus() == 2 && command.GetSenseKey() == 5 && command.GetASC() == 0x3A &&
           command.GetASCQ() == 0x00;
}

template <class Command>
void RecordAnswer(Core::DeviceOperation& operation, Command& command, const char* structure,
                  const Core::SharedAttributeComposite& root, const char* variation)
{
    DumpStructure(operation, structure, command.Data(), AddStructureEntry(root, structure, variation));
}

struct StatisticsPeriod {
    std::uint16_t selector;
    const char* variation;
    const char* cachedVariation;
};

constexpr StatisticsPeriod kStatisticsPeriods[] = {
    {SysMod::kMNPSinceFactory, "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY",
     "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED"},
    {SysMod::kMNPSinceReset, "ATTR_VALUE_VARIATION_MNP_SINCE_RESET", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED"},
};

void RecordStatistics(Core::DeviceOperation& operation, SysMod::BMICDevice& transport, std::uint16_t drive,
                      const StatisticsPeriod& period, const Core::SharedAttributeComposite& root)
{
    constexpr const char* kName = "SENSE_MNP_STATISTICS";
    SysMod::SenseMNPStatistics command(drive, period.selector);
    if (command.SendWithRetry(&transport)) {
        RecordAnswer(operation, command, kName, root, period.variation);
        return;
    }
    DumpCommandErrorStatus(command, kName, root, period.variation);
    if (AnsweredFromCache(command))
        RecordAnswer(operation, command, kName, root, period.cachedVariation);
}

void RecordErrorLog(Core::DeviceOperation& operation, SysMod::BMICDevice& transport, std::uint16_t drive,
                    const Core::SharedAttributeComposite& root)
{
    constexpr const char* kName = "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG";
    SysMod::SensePhysicalDriveCommand<SysMod::GetSerialSCSIPhysicalDriveErrorLogTrait, 0> command(drive);
    if (command.SendWithRetry(&transport))
        RecordAnswer(operation, command, kName, root, nullptr);
    else if (AnsweredFromCache(command))
        RecordAnswer(operation, command, kName, root, "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED");
    else
        DumpCommandErrorStatus(command, kName, root);
}

struct DriveInfoMember {
    const char* member;
    const char* attribute;
};

// Recorded in this order, each only when the drive has the attribute.
constexpr DriveInfoMember kDriveInfoMembers[] = {
    {"Interface", "ATTR_NAME_INTERFACE"},
    {"WWID", "ATTR_NAME_WWID"},
    {"DriveModel", "ATTR_NAME_DRIVE_MODEL"},
    {"SerialNumber", "ATTR_NAME_SERIAL_NUMBER"},
    {"FirmwareRevision", "ATTR_NAME_FIRMWARE_REVISION"},
    {"TotalBlocks", "ATTR_NAME_TOTAL_BLOCKS"},
    {"MarketingBlocks", "ATTR_NAME_MARKETING_BLOCKS"},
    {"CurrentTemperature", "ATTR_NAME_CURRENT_TEMPERATURE"},
    {"SupportedLogPageList", "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"},
};

// The interface is shown without its "ATTR_VALUE_INTERFACE_" prefix.
std::string DriveInfoText(Core::Device& drive, const DriveInfoMember& row)
{
    constexpr std::size_t kPrefixLength = 21;
    const std::string text = drive.GetValueFor(row.attribute);
    if (std::string_view(row.member) == "Interface")
        return text.size() > kPrefixLength ? text.substr(kPrefixLength) : std::string();
    return text;
}

} // namespace DriveVisit

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive& drive)
{
    using namespace DriveVisit;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", result);
    const std::uint16_t number = drive.GetDriveNumber();
    SysMod::BMICDevice& transport = drive;

    DumpPhysicalDriveStatus(*this, transport, root, number);
    if (InterfaceIsOneOf(drive, {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD"}))
        DumpSSDWearGauge(*this, drive, root);
    for (const StatisticsPeriod& period : kStatisticsPeriods)
        RecordStatistics(*this, transport, number, period, root);
    RecordErrorLog(*this, transport, number, root);
    if (!BehindTvxKestle(drive)) {
        SysMod::SCSIDevice& scsi = drive;
        DumpModeSense10(*this, scsi, root);
        DumpVPDPage80(*this, scsi, root);
        DumpVPDPage83(*this, scsi, root);
    }
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    using namespace DriveVisit;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root =
        StartDiagnosticData(drive, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", result);
    // Recorded even without members, so the report shows the drive had no texts.
    const Core::SharedAttributeComposite info = AddStructureEntry(root, "PHYSICAL_DRIVE_INFO");
    for (const DriveInfoMember& row : kDriveInfoMembers)
        if (drive.HasAttribute(row.attribute))
            AddTextMember(info, row.member, DriveInfoText(drive, row));
    if (InterfaceIsOneOf(
            drive, {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_NVME"}))
        DumpSSDWearGauge(*this, drive, root);
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::TapeDrive& tape)
{
    using namespace DriveVisit;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(tape, "ATTR_VALUE_TYPE_TAPE_DRIVE", result);
    const std::uint16_t number = tape.GetDeviceNumber();
    SysMod::BMICDevice& transport = tape;

    DumpPhysicalDriveStatus(*this, transport, root, number);
    constexpr const char* kInquiry = "PASS_THROUGH_SPECIAL_INQUIRY";
    SysMod::SensePhysicalDriveCommand<SysMod::PassThroughSpecialInquiryTrait, 0> inquiry(number);
    if (inquiry.SendWithRetry(&transport))
        RecordAnswer(*this, inquiry, kInquiry, root, nullptr);
    else
        DumpCommandErrorStatus(inquiry, kInquiry, root);
    if (!BehindTvxKestle(tape)) {
        SysMod::SCSIDevice& scsi = tape;
        DumpVPDPage80(*this, scsi, root);
        DumpVPDPage83(*this, scsi, root);
    }
    return result;
}

} // namespace Operations
