#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceLock.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/LogicalDriveSurfaceAttributes.h"
#include "devicemodel/operations/read/LogicalDriveValueTables.h"
#include "devicemodel/operations/read/MirrorPartner.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/MirrorTwin.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <sstream>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// Only a context that a reenumeration made carries the device it started
// on; the one an operation holds between reenumerations does not, and it
// never reaches a bottom-up pass.
constexpr const char* kReenumerationSourceKey = "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID";
constexpr const char* kRebuildMarksKey = "LOGICAL_DRIVE_REBUILD_MARKS ";
constexpr char kRebuildingMark = 'R';
constexpr char kRebuildWaitMark = 'W';

constexpr std::uint8_t kPropertySplitMirrorBackup = 0x02;
constexpr std::uint8_t kPropertyCacheVolume = 0x04;

bool InReenumeration(const Common::shared_ptr<Core::ReenumerateContext>& context)
{
    return context && context->HasAttribute(kReenumerationSourceKey);
}

std::string LogicalDriveType(const Core::DevicePtr& logicalDrive, std::uint8_t property)
{
    const std::string data = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
    if ((property & kPropertyCacheVolume) != 0)
        return "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE";
    if (!logicalDrive->HasAttribute("ATTR_NAME_SIGNATURE") || !logicalDrive->HasAttribute("ATTR_NAME_SIGNATURE_OTHER"))
        return data;
    const bool backupHalf = (property & kPropertySplitMirrorBackup) != 0;
    const Core::DevicePtr partner = FindMirrorPartnerLogicalDrive(logicalDrive);
    if (!partner ||
        !Schema::IsMirrorTwinLogicalDrive(*logicalDrive, Core::FindOwningController(logicalDrive), *partner))
        return backupHalf ? "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN" : data;
    const bool partnerHidden =
        partner->HasAttributeWithValue("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
    const bool partnerHasBackupTime = partner->HasAttribute("ATTR_NAME_BACKUP_TIMESTAMP");
    if (backupHalf) {
        const bool partnerFailed = partner->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
        return !partnerHidden && !partnerHasBackupTime && !partnerFailed
                   ? "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"
                   : "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN";
    }
    return partnerHidden && partnerHasBackupTime ? "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY" : data;
}

Core::DevicePtr FindPhysicalDrive(const Core::DevicePtr& controller, unsigned number)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Common::shared_ptr<Core::ReenumerateContext> context = GetReenumerateContext();
    if (context && context->IsBottomUp()) {
        PublishLogicalDriveType(logicalDrive);
        PublishBootTarget(logicalDrive);
        const std::string key = kRebuildMarksKey + logicalDrive.GetUniqueId();
        if (context->HasAttribute(key)) {
            ApplyRebuildMarks(logicalDrive, context->GetAttribute(key));
            context->SetAttribute(key, "");
        }
        return result;
    }
    ReadTopDown(logicalDrive, result);
    return result;
}

void ReadLogicalDriveInfo::ReadTopDown(Schema::LogicalDrive& logicalDrive, Core::OperationReturn& result)
{
    for (const char* name : {"ATTR_NAME_STATE", "ATTR_NAME_ERASE_STATUS", "ATTR_NAME_ERASE_PATTERN",
                             "ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_BACKUP_TIMESTAMP", "ATTR_NAME_BOOT_TARGET"})
        logicalDrive.RemoveAttribute(name);

    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> configSense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(configSense, logicalDrive, result) || !result.IsSuccess())
        return;
    // Later steps read back what the earlier ones published: the stripe
    // size needs the RAID level, the status the block counts and the caching
    // association.
    const Schema::LogicalDriveConfigBuffer& config = configSense.Data();
    PublishConfigurationAttributes(logicalDrive, config);
    PublishGeometryAttributes(logicalDrive, config);
    PublishCacheAttributes(logicalDrive, config);
    PublishFullStripeSize(logicalDrive, config);

    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> statusSense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(statusSense, logicalDrive, result) || !result.IsSuccess())
        return;
    PublishStatusAttributes(logicalDrive, statusSense.Data());
    PublishSpareStatusAttributes(logicalDrive, statusSense.Data());

    if (logicalDrive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"))
        PublishEraseProgress(logicalDrive);
    SysMod::SenseControllerCommand<SysMod::SenseSurfaceStatusTrait> surfaceSense(0);
    if (surfaceSense.SendWithRetry(&logicalDrive))
        PublishSurfaceStatusAttributes(logicalDrive, surfaceSense.Data());
    PublishBootTarget(logicalDrive);
}

void ReadLogicalDriveInfo::PublishEraseProgress(Schema::LogicalDrive& logicalDrive)
{
    SysMod::SenseControllerCommand<SysMod::SenseDriveEraseProgressTrait> sense(0);
    if (!sense.SendWithRetry(&logicalDrive))
        return;
    // Controllers of up to 32 logical drives keep no erase word per logical
    // drive: the map is empty there and nothing is published.
    const DriveMaps::LogicalDriveEraseState words(logicalDrive, sense.Data());
    const unsigned char* entry = words.GetWordItem(Schema::GetLogicalDriveNumber(logicalDrive));
    if (entry == nullptr)
        return;
    const std::uint16_t word = ReadWord(entry);
    const unsigned state = word & 7;
    SetValue(logicalDrive, "ATTR_NAME_ERASE_STATUS",
             Schema::FindCodeText(LogicalDriveEraseStatusTexts(), state, "ATTR_VALUE_ERASE_STATUS_ERASING"));
    if (state != 1 && state != 2)
        return;
    SetValue(logicalDrive, "ATTR_NAME_ERASE_PATTERN",
             Schema::FindCodeText(LogicalDriveErasePatternTexts(), (word >> 5) & 7, "ATTR_VALUE_ERASE_PATTERN_2"));
    SetValue(logicalDrive, "ATTR_NAME_ERASE_PERCENT_COMPLETE", static_cast<unsigned char>((word >> 8) & 0x7F));
}

void ReadLogicalDriveInfo::PublishBootTarget(Schema::LogicalDrive& logicalDrive)
{
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (!controller || !controller->HasAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY") ||
        !logicalDrive.HasAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"))
        return;
    const std::string identifier = logicalDrive.GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    if (controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRIMARY") == identifier ||
        controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_SECONDARY") == identifier)
        SetValue(logicalDrive, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
}

void ReadLogicalDriveInfo::PublishLogicalDriveType(Schema::LogicalDrive& logicalDrive)
{
    logicalDrive.RemoveAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE");
    // A failed sense leaves the answer zero-filled: no cache, no backup half.
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(
        Schema::GetLogicalDriveNumber(logicalDrive));
    Core::OperationReturn ignored("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::ExecuteBmicAndReportFailure(sense, logicalDrive, ignored);
    const auto property =
        static_cast<std::uint8_t>(AnswerField(kLogicalDriveConfigStructure, sense.Data(), "bLogicalDriveProperty"));
    SetValue(logicalDrive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", LogicalDriveType(logicalDrive.GetSharedThis(), property));
}

void ReadLogicalDriveInfo::MarkRebuildingDrives(Schema::LogicalDrive& logicalDrive,
                                                const LogicalDriveStatusBuffer& status)
{
    const std::uint64_t kNone8 = 0xFF;
    const std::uint64_t kNone16 = 0xFFFF;
    std::vector<std::uint64_t> rebuilding;
    const std::uint64_t big = AnswerField(kLogicalDriveStatusStructure, status, "bBigDriveRebuilding");
    const std::uint64_t extended = AnswerField(kLogicalDriveStatusStructure, status, "wExtendedDriveRebuilding");
    if (big != kNone8) {
        rebuilding.push_back(big);
    } else if (extended != kNone16) {
        rebuilding.push_back(extended);
    } else {
        // Above 128 physical drives each drive reports its own percentage;
        // the map is empty below that.
        const DriveMaps::DriveRebuildPercentage percentages(logicalDrive, status);
        for (std::uint64_t drive = 0; drive < percentages.GetEntryCount(); ++drive) {
            const unsigned char* percent = percentages.GetByteItem(drive);
            if (percent != nullptr && *percent > 0 && *percent < 100)
                rebuilding.push_back(drive);
        }
    }
    const DriveMaps::ReplacementDriveMap replacements(logicalDrive, status);
    std::ostringstream marks;
    for (std::uint64_t drive : rebuilding) {
        marks << kRebuildingMark << drive << ' ';
        for (std::uint64_t other = 0; other < replacements.GetEntryCount(); ++other)
            if (other != drive && replacements.IsSet(other))
                marks << kRebuildWaitMark << other << ' ';
    }
    const Common::shared_ptr<Core::ReenumerateContext> context = GetReenumerateContext();
    if (InReenumeration(context))
        context->SetAttribute(kRebuildMarksKey + logicalDrive.GetUniqueId(), marks.str());
    else
        ApplyRebuildMarks(logicalDrive, marks.str());
}

void ReadLogicalDriveInfo::ApplyRebuildMarks(Schema::LogicalDrive& logicalDrive, const std::string& marks)
{
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (!controller)
        return;
    std::istringstream tokens(marks);
    std::string token;
    while (tokens >> token) {
        const Core::DevicePtr drive = FindPhysicalDrive(controller, std::stoul(token.substr(1)));
        if (!drive)
            continue;
        Core::DeviceLock lock(*drive);
        if (token[0] == kRebuildingMark)
            SetValue(*drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_REBUILDING");
        else if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            SetValue(*drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_REBUILD_WAIT");
    }
}

} // namespace Operations
