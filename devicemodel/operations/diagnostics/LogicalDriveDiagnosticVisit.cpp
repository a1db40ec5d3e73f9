// The diagnostic visit of a logical drive: what its controller knows of it
// (identify, configuration, status and, for mirrored and parity-group
// layouts, the mirror pairs), then its own serial number and device
// identification pages.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/LogicalDriveStructureDecode.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/structures/dumpers/VPDPageDumps.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <span>
#include <string>

namespace Operations {

// Named rather than unnamed: unity builds join the visits' files.
namespace LogicalDriveVisit {

namespace SysMod = Interface::SysMod;
using LogicalDriveDecode::WalkedStructure;

// The levels whose controller keeps mirror pairs or parity groups, in the
// order they are compared.
constexpr const char* kPairedLevels[] = {
    "ATTR_VALUE_RAID_1",     "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_1KTW",
    "ATTR_VALUE_RAID_10KTW", "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60",
};

// The array controller the logical drive belongs to; null when its owner is
// none (a failed controller, or no owner at all).
Schema::ArrayController* FindArrayController(Schema::LogicalDrive& logicalDrive)
{
    const Core::DevicePtr owner = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (!owner)
        return nullptr;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    return dynamic_cast<Schema::ArrayController*>(finder.FindFirst(Core::DeviceFinder::Subtree).get());
}

bool HasPairedLevel(Schema::LogicalDrive& logicalDrive)
{
    if (!logicalDrive.HasAttribute("ATTR_NAME_RAID"))
        return false;
    const std::string raid = logicalDrive.GetValueFor("ATTR_NAME_RAID");
    for (const char* level : kPairedLevels)
        if (raid == level)
            return true;
    return false;
}

template <class Command>
std::span<const std::uint8_t> AnsweredBytes(Command& command)
{
    return std::span<const std::uint8_t>(command.Data().Bytes(), command.Data().Size());
}

} // namespace LogicalDriveVisit

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::LogicalDrive& logicalDrive)
{
    using namespace LogicalDriveVisit;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root =
        StartDiagnosticData(logicalDrive, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", result);
    Schema::ArrayController* controller = FindArrayController(logicalDrive);
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    SysMod::BMICDevice& transport = logicalDrive;

    SysMod::SenseLogicalDriveCommand<SysMod::IdentifyLogicalDriveTrait> identify(number);
    if (const auto entry = SendAndDumpStructure(*this, transport, identify, "IDENTIFY_LOGICAL_DRIVE", root))
        LogicalDriveDecode::DecodeIdentifyLogicalDrive(WalkedStructure{*this, entry, AnsweredBytes(identify)});

    // Stays empty when the configuration cannot be read: the status and
    // pair records then name no drive.
    DriveBitmap128 members;
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> config(number);
    if (const auto entry = SendAndDumpStructure(*this, transport, config, "LOGICAL_DRIVE_CONFIG", root))
        LogicalDriveDecode::DecodeLogicalDriveConfig(WalkedStructure{*this, entry, AnsweredBytes(config)}, transport,
                                                     members);

    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> status(number);
    if (const auto entry = SendAndDumpStructure(*this, transport, status, "LOGICAL_DRIVE_STATUS", root))
        LogicalDriveDecode::DecodeLogicalDriveStatus(WalkedStructure{*this, entry, AnsweredBytes(status)}, transport,
                                                     members);

    if (controller != nullptr && controller->IsMirrorPairInfoSupported() && HasPairedLevel(logicalDrive)) {
        SysMod::SenseLogicalDriveCommand<SysMod::MirrorDrivePairInfoTrait> pairs(number);
        if (const auto entry = SendAndDumpStructure(*this, transport, pairs, "MIRROR_DRIVE_PAIR_INFO", root))
            LogicalDriveDecode::DecodeMirrorDrivePairInfo(WalkedStructure{*this, entry, AnsweredBytes(pairs)},
                                                          transport, members,
                                                          logicalDrive.GetValueFor("ATTR_NAME_RAID"));
    }

    SysMod::SCSIDevice& scsi = logicalDrive;
    DumpVPDPage80(*this, scsi, root);
    DumpVPDPage83(*this, scsi, root);
    return result;
}

} // namespace Operations
