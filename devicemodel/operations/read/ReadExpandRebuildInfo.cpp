#include "devicemodel/operations/read/ReadExpandRebuildInfo.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ProgressPercent.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <algorithm>
#include <optional>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kProgressAttributes[] = {
    "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
    "ATTR_NAME_REBUILD_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"};

class ReadExpandRebuildInfoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer;
        const bool sized = device->HasAttribute("ATTR_NAME_STATUS") &&
                           device->HasAttribute("ATTR_NAME_BLOCKS_PER_DRIVE") &&
                           device->HasAttribute("ATTR_NAME_USEABLE_BLOCKS");
        const bool inProgress = device->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND") ||
                                device->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD");
        if (!sized || !inProgress)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        return answer;
    }
};

std::uint64_t NumberOf(Core::Device& device, const char* name)
{
    long long value = 0;
    Common::ParseInt64(device.GetValueFor(name), value);
    return static_cast<std::uint64_t>(value);
}

// On the drive first, then in the result the caller reads.
void Publish(Schema::LogicalDrive& logicalDrive, Core::OperationReturn& result, const char* name,
             const std::string& value)
{
    SetUnlessEmpty(logicalDrive, name, value);
    result.SetAttributeUnlessEmpty(Core::NamedAttribute(name, value));
}

} // namespace

Common::shared_ptr<Core::Filter> ReadExpandRebuildInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExpandRebuildInfoFilter());
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& logicalDrive)
{
    for (const char* name : kProgressAttributes)
        logicalDrive.RemoveAttribute(name);
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> sense(
        Schema::GetLogicalDriveNumber(logicalDrive));
    // Each poll must see the controller's progress, not a kept answer.
    sense.SetBypassCache(true);
    sense.SetNoCacheStore(true);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!SysMod::ExecuteBmicAndReportFailure(sense, logicalDrive, result))
        return result;

    SetUnlessEmpty(logicalDrive, "ATTR_NAME_STATUS", Schema::GetLogicalDriveStatusValue(sense.Data()));
    std::uint64_t left = AnswerField(kLogicalDriveStatusStructure, sense.Data(), "dwBlocksLeftToRecover");
    const std::uint64_t bigLeft = AnswerField(kLogicalDriveStatusStructure, sense.Data(), "qwBigBlocksLeftToRecover");
    if (left == kDefersTo64Bit && bigLeft != 0)
        left = bigLeft;
    const std::string leftText = Common::UInt64ToString(left);
    const std::string nothingDone = Common::DoubleToString(0.0);

    const std::string status = logicalDrive.GetValueFor("ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_RECOVERING") {
        const std::optional<double> rebuild = PercentDone(NumberOf(logicalDrive, "ATTR_NAME_BLOCKS_PER_DRIVE"), left);
        short toleranceText = 0;
        Common::ParseInt16(logicalDrive.GetValueFor("ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE"), toleranceText);
        const auto tolerance = static_cast<std::uint16_t>(toleranceText);
        const std::uint64_t replaced = DriveMaps::ReplacementDriveMap(logicalDrive, sense.Data()).CountDrives();
        if (rebuild && tolerance != 0 && replaced <= tolerance)
            Publish(logicalDrive, result, "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE",
                    Common::DoubleToString(double(tolerance - replaced) * (100.0 / tolerance) + *rebuild / tolerance));
        if (rebuild)
            Publish(logicalDrive, result, "ATTR_NAME_REBUILD_PERCENT_COMPLETE", Common::DoubleToString(*rebuild));
        Publish(logicalDrive, result, "ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", leftText);
    } else if (status == "ATTR_VALUE_STATUS_READY_FOR_RECOVERY") {
        Publish(logicalDrive, result, "ATTR_NAME_REBUILD_PERCENT_COMPLETE", nothingDone);
    } else if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING" ||
               status == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION") {
        if (const std::optional<double> expand = PercentDone(NumberOf(logicalDrive, "ATTR_NAME_USEABLE_BLOCKS"), left))
            Publish(logicalDrive, result, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", Common::DoubleToString(*expand));
        Publish(logicalDrive, result, "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", leftText);
    } else if (status == "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION") {
        Publish(logicalDrive, result, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", nothingDone);
    } else if (status == "ATTR_VALUE_STATUS_INTERIM_RECOVERY" && left != 0) {
        // A degraded transformation still at work: no figure of its own.
        Publish(logicalDrive, result, "ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", leftText);
    }
    return result;
}

} // namespace Operations
