// The modify groups that change one logical drive in place: its label, its
// number, its size and its RAID level, parity groups and strip size.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <map>

namespace VWDCML_PRIVATE {

namespace {

const char kLogicalDriveType[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kMustBeLogicalDrive[] = "The specified target must be a logicaldrive.";
const char kSetName[] = "OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME";
const char kReorder[] = "OPERATION_WRITE_REORDER_LOGICAL_DRIVE";
const char kExtend[] = "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE";
const char kMigrate[] = "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE";
const char kStatusOk[] = "ATTR_VALUE_STATUS_OK";
const char kBadState[] = "The logical drive is in a state which prevents this operation from completing. Use the "
                         "\"show\" command for more information.";
const char kExtendQuestion[] = "Extension may not be supported on certain operating systems. Performing extension on "
                               "these operating systems can cause data to become inaccessible. See ARVO "
                               "documentation for details. Continue? (y/n) ";
const char kSpareQuestion[] = "Please note any spare(s) assigned to this array will become unassigned drive(s) after "
                              "the logical drive migration has completed. Continue? (y/n)";
const char kStripeTooLarge[] = "The logical drive full stripe size exceeds the transformation capabilities of this "
                               "controller. Migration is not be available for this logical drive or its parent array.";

Core::DevicePtr FirstTarget(StorageUTILS& utilities)
{
    return utilities.devices.begin()->second.first;
}

bool IsHealthy(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_STATUS", kStatusOk);
}

// The longest label the name operation keeps; 0 when it states none.
int LabelLimit(const Core::DevicePtr& drive, const Core::DeviceOperationPtr& operation)
{
    Core::CapabilityFinder finder(operation->GetCapability(drive));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_LOGICAL_DRIVE_NAME"));
    const Common::shared_ptr<Core::Capability> entry = finder.FindFirst();
    if (!entry)
        return 0;
    int limit = 0;
    return Common::ParseInt32(entry->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"), limit);
}

// The label is passed whole: the operation shortens a long one itself, the
// warning only tells the user that it will.
bool SetLogicalDriveLabel(StorageUTILS& utilities, const Core::DevicePtr& drive, const std::string& label)
{
    if (!drive->HasOperation(kSetName)) {
        utilities.printer.PrintUnsupportedOperation(drive, kSetName);
        return false;
    }
    const Core::DeviceOperationPtr operation = drive->GetOperation(kSetName);
    OperationArgumentGuard guard(operation);
    if (!label.empty()) {
        const int limit = LabelLimit(drive, operation);
        if (limit > 0 && static_cast<std::size_t>(limit) < label.size())
            utilities.printer.Print("Warning: The logicaldrivelabel specified has been truncated. Use the \"modify "
                                    "logicaldrivelabel\" command to modify it.\n");
    }
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_LOGICAL_DRIVE_NAME",
                           Core::AttributeValue(label));
    const Core::OperationReturn result = drive->PerformOperation(operation);
    utilities.facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

// Whether migrating the targets to RAID 0 leaves an array's spares with
// nothing to protect: an array with spares, on a controller that does not
// rebuild onto a spare before a drive fails, whose every logical drive not
// at RAID 0 is among the targets.
bool LeavesSparesUnneeded(StorageUTILS& utilities)
{
    std::map<const Core::Device*, int> migrated;
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        const Core::DevicePtr array = ParentOf(drive);
        const Core::DevicePtr controller = FindNamedControllerAncestor(drive);
        if (array && controller && array->HasAssociation("ASSOCIATION_SPARE_DRIVE") &&
            controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                              "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED") &&
            !drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
            ++migrated[array.get()];
    }
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr array = ParentOf(entry.second.first);
        const auto found = array ? migrated.find(array.get()) : migrated.end();
        if (found == migrated.end())
            continue;
        Core::DeviceList drives;
        Core::DeviceFinder finder(array);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kLogicalDriveType));
        finder.Find(drives, Core::DeviceFinder::Subtree);
        int protecting = 0;
        for (const Core::DevicePtr& drive : drives)
            if (!drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
                ++protecting;
        if (protecting == found->second)
            return true;
    }
    return false;
}

// A migration copies a full stripe at a time through the controller's
// transformation memory, twice over; a stripe that does not fit cannot move.
bool FullStripeFits(const Core::DevicePtr& drive, const Core::DevicePtr& array, const Core::DevicePtr& controller)
{
    if (!drive->HasAttribute("ATTR_NAME_STRIPE_SIZE") || !drive->HasAttribute("ATTR_NAME_RAID") ||
        !controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"))
        return true;
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    int parityGroups = 0;
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60")
        Common::ParseInt32(drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"), parityGroups);
    const unsigned long long strip = Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
    const long long dataDrives = CMFacade::CountArrayDataDrives(array);
    unsigned long long stripeBlocks = 0;
    const unsigned long long fullStripe = Common::StringToUInt64(CMFacade::ComputeFullStripeSize(
        raid, stripeBlocks, strip, dataDrives < 0 ? 0 : static_cast<unsigned long long>(dataDrives), parityGroups));
    const unsigned long long twice = 2 * fullStripe;
    if (Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE")) < twice)
        return false;
    return !controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE") ||
           twice <= Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));
}

} // namespace

void StorageCLI::ModifyLogicalDriveLabel(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    const std::string label = TakeParameterValue(utilities.parameters, "logicaldrivelabel", "");
    bool stop = false;
    utilities.CheckUnusedParameters(stop);
    if (!stop)
        RequireTargetType(utilities, stop, kLogicalDriveType, kMustBeLogicalDrive);
    if (stop)
        return;
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::GoOn);
    for (const auto& entry : utilities.devices)
        answers.Run(entry.second.first, [&] { return SetLogicalDriveLabel(utilities, entry.second.first, label); });
}

void StorageCLI::ModifyLogicalDriveNumber(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    const Core::DevicePtr drive = FirstTarget(utilities);
    const Core::DevicePtr controller = FindNamedControllerAncestor(drive);
    int number = 0;
    Common::ParseInt32(TakeParameterValue(utilities.parameters, "number", ""), number);
    const std::string maximumText = controller->HasAttribute("ATTR_NAME_MAX_LOGICAL_VOLUMES")
                                        ? controller->GetValueFor("ATTR_NAME_MAX_LOGICAL_VOLUMES")
                                        : std::string("32");
    int maximum = 0;
    Common::ParseInt32(maximumText, maximum);

    if (!utilities.parameters.IsEmpty()) {
        printer_.PrintError("Syntax error at \"" + utilities.parameters.begin()->first + "\"");
        return;
    }
    if (number < 1 || number > maximum) {
        printer_.PrintError("Value must be between 1 and " + maximumText);
        return;
    }
    if (utilities.devices.Size() > 1) {
        printer_.PrintError("Must specify only one device for this operation.");
        return;
    }
    if (!drive->HasOperation(kReorder)) {
        printer_.PrintUnsupportedOperation(drive, kReorder);
        return;
    }
    // Users count logical drives from 1, the controller from 0.
    const Core::DeviceOperationPtr operation = drive->GetOperation(kReorder);
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_DRIVE_NUMBER",
                           Core::AttributeValue(Common::IntToString(number - 1)));
    utilities.facade.CheckOperationReturn(drive->PerformOperation(operation));
}

void StorageCLI::ModifyLogicalDriveSize(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const std::string size = TakeParameterValue(utilities.parameters, "size", "");
    ModifyBranch branch;
    branch.forced = forced;
    utilities.CheckUnusedParameters(branch.stop);
    if (!branch.stop)
        RequireTargetType(utilities, branch.stop, kLogicalDriveType, kMustBeLogicalDrive);
    if (branch.stop)
        return;

    // Drives that cannot be extended are refused without a question.
    bool anyHealthy = false;
    for (const auto& entry : utilities.devices)
        anyHealthy = anyHealthy || IsHealthy(entry.second.first);
    if (size != "?" && anyHealthy)
        ConfirmUnlessForced(branch, kExtendQuestion);
    if (branch.stop)
        return;
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End, "The logical drive is being extended.");
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        answers.Run(drive, [&] {
            if (!IsHealthy(drive)) {
                // A drive that would still take the extension gets the reason
                // it will not run here, rather than nothing at all.
                if (drive->HasOperation(kExtend))
                    printer_.PrintError(kBadState);
                else
                    printer_.PrintUnsupportedOperation(drive, kExtend);
                return false;
            }
            return RunOperationOnTarget(utilities, drive, kExtend, PairsOf({{"ATTR_NAME_USEABLE_BLOCKS", size}}));
        });
    }
}

void StorageCLI::ModifyRaidLevel(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const std::string raid = TakeParameterValue(utilities.parameters, "raid", "current");
    const std::string groups = TakeParameterValue(utilities.parameters, "numberparitygroups", "default");
    std::string strip = TakeParameterValue(utilities.parameters, "stripesize", "");
    if (strip.empty())
        strip = TakeParameterValue(utilities.parameters, "stripsize", "default");
    else
        printer_.Print("Warning: stripesize is deprecated. Use stripsize instead.\n");

    ModifyBranch branch;
    branch.forced = forced;
    utilities.CheckUnusedParameters(branch.stop);
    if (!branch.stop)
        RequireTargetType(utilities, branch.stop, kLogicalDriveType, kMustBeLogicalDrive);
    if (branch.stop)
        return;

    if (raid == "0" && LeavesSparesUnneeded(utilities))
        ConfirmUnlessForced(branch, kSpareQuestion);
    if (branch.stop)
        return;
    const ParameterList pairs = PairsOf(
        {{"ATTR_NAME_RAID", raid}, {"ATTR_NAME_PARITY_GROUP_COUNT", groups}, {"ATTR_NAME_STRIPE_SIZE", strip}});
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End, "The logical drive is being migrated.");
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        answers.Run(drive, [&] {
            if (!IsHealthy(drive)) {
                printer_.PrintError(kBadState);
                return false;
            }
            if (!FullStripeFits(drive, ParentOf(drive), FindNamedControllerAncestor(drive))) {
                printer_.PrintError(kStripeTooLarge);
                return false;
            }
            return RunOperationOnTarget(utilities, drive, kMigrate, pairs);
        });
    }
}

} // namespace VWDCML_PRIVATE
