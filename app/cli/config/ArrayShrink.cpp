// Shrinking an array: data drives taken out of it, the controller moving
// their data onto the drives that stay. Used by "remove drives=" and by the
// modify command when a new drive list is a subset of the array's.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace VWDCML_PRIVATE {

namespace {

const char kShrinkArray[] = "OPERATION_WRITE_SHRINK_ARRAY";
const char kShrinkType[] = "ATTR_NAME_SHRINK_TYPE";
const char kNotAllRemoved[] =
    "One or more drives you explicitly indicated or which may have fallen within a specified range could not be "
    "removed because they were either invalid, did not exist within that range or the range contained drives which "
    "did not exist. Use the \"show config\" command to make sure the desired drives were removed. The "
    "\"modifyparitygroups=yes\" option may need to be added to the command for this operation to succeed.";
const char kSmallSparesQuestion[] = "One or more spare drives currently assigned to this array are too small to "
                                    "support the new configuration. All spares will be removed. Continue(y/n)?";

std::string ShrinkTypeOf(const std::string& word)
{
    if (word == "yes")
        return "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS";
    if (word == "no" || word == "default")
        return "ATTR_VALUE_SHRINK_TYPE_ORIGINAL";
    return "";
}

// The first count rule the number of drives breaks, or the empty text.
std::string CheckShrinkCount(const CMFacade::CapabilityPtr& drives, long count)
{
    // A missing or zero step allows any count.
    const long increment = std::max(1L, CapabilityNumber(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT"));
    const std::string maximum = drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
    const std::string minimum = drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM");
    if (count % increment != 0)
        return "To shrink this array the number of physical drives must be a multiple of " + std::to_string(increment) +
               ".";
    if (count > std::strtol(maximum.c_str(), nullptr, 10))
        return "To shrink this array please select at most " + maximum +
               " drive(s). At least one or more of the original physical drives must be specified.";
    if (count < std::strtol(minimum.c_str(), nullptr, 10))
        return "To shrink this array please select at least " + minimum + " drive(s).";
    return "";
}

// Whether a spare would be too small for the drives that stay.
bool SparesTooSmallAfter(const Core::DevicePtr& array, const std::set<std::string>& removedIds)
{
    Core::DeviceList staying;
    for (const Core::DevicePtr& drive : DrivesOf(array, "ASSOCIATION_DATA_DRIVE")) {
        if (removedIds.count(drive->GetValueFor("ATTR_NAME_UNIQUE_ID")) == 0)
            staying.PushBack(drive);
    }
    const double smallest = SmallestDriveSizeInMiB(staying, 0);
    for (const Core::DevicePtr& spare : DrivesOf(array, "ASSOCIATION_SPARE_DRIVE")) {
        if (DriveSizeInMiB(spare) < smallest)
            return true;
    }
    return false;
}

// The refusal of a modifyparitygroups= word, naming the parameter as typed:
// the shrink type has no word of its own among the parameter words.
std::string InvalidParityGroupsText(const Core::DevicePtr& array, const std::string& typed)
{
    return "\"modifyparitygroups=" + typed + "\" is not a valid option for " + GetCLIDeviceName(array, 0);
}

} // namespace

void StorageCLI::ShrinkArray(bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const std::string parity = TakeParameterValue(utilities.parameters, "modifyparitygroups", "default");
    const std::string drives = TakeParameterValue(utilities.parameters, "drives", "");
    utilities.RejectUnusedParameters();
    const std::string list = ParseDriveList(printer_, drives, true);
    if (!IsCommandErrorFree() || utilities.RefuseSeveralTargets("Removing drives", "array"))
        return;
    const Core::DevicePtr array = FirstTargetDevice(utilities.devices);
    if (!array || !CMFacade::IsDeviceOfType(array, "ATTR_VALUE_TYPE_ARRAY")) {
        printer_.PrintError("The specified target must be an array.");
        return;
    }
    const Core::DevicePtr controller = FindNamedControllerAncestor(array);
    if (drives.empty()) {
        printer_.PrintError("Expecting \"<target> remove drives=#:#,#:#,... [modifyparitygroups=yes|no]\"\n"
                            "          \"<target> remove spares=#:#,#:#,...|all\"");
        return;
    }
    if (!array->HasOperation(kShrinkArray)) {
        printer_.PrintUnsupportedOperation(array, kShrinkArray);
        return;
    }

    const Core::DeviceOperationPtr operation = array->GetOperation(kShrinkArray);
    OperationArgumentGuard guard(operation);
    const CMFacade::CapabilityPtr tree = operation->GetCapability(array);
    const CMFacade::CapabilityPtr types = CMFacade::FindParameterClass(tree, kShrinkType);
    const std::string shrinkType = ShrinkTypeOf(parity);
    if (shrinkType.empty()) {
        AnswerQueryOrRefuse(
            printer_, parity, InvalidParityGroupsText(array, parity),
            CMFacade::FormatParameterOption(types, "ATTR_NAME_SHRINK_TYPE", Core::DevicePtr(), "", "", false));
        return;
    }
    CMFacade::CapabilityPtr entry;
    CMFacade::GetParameterRange(entry, types, kShrinkType, shrinkType);
    if (!entry) {
        printer_.PrintError(InvalidParityGroupsText(array, parity));
        return;
    }
    operation->AddArgument(Core::DeviceOperation::ActionSet, kShrinkType, Core::AttributeValue(shrinkType));

    // The removable drives depend on the shrink type chosen.
    CMFacade::CapabilityPtr removable = CMFacade::FindParameterClass(entry, "ATTR_NAME_UNIQUE_ID");
    if (!removable)
        removable = CMFacade::FindParameterClass(tree, "ATTR_NAME_UNIQUE_ID");
    if (list == "?") {
        if (removable)
            printer_.Print("Available options are:\n" + CMFacade::GetDriveListText(controller, removable));
        return;
    }

    std::set<std::string> removedIds;
    bool notAccepted = false;
    for (const DriveListItem& item : ResolveDriveListItems(controller, list)) {
        const std::string id = item.drive ? item.drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : "";
        if (!item.drive || !removable || !CMFacade::CapabilityHasInstanceWith(removable, "ATTR_NAME_UNIQUE_ID", id)) {
            notAccepted = true;
            continue;
        }
        // A drive named twice (typed and again in a range) goes once.
        if (removedIds.insert(id).second)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(id));
    }
    if (notAccepted) {
        if (removedIds.empty()) {
            printer_.PrintError(kNotAllRemoved);
            return;
        }
        printer_.PrintLine(WordWrap(kNotAllRemoved, "Warning: "));
    }
    if (!removable)
        return;
    const std::string countError = CheckShrinkCount(removable, static_cast<long>(removedIds.size()));
    if (!countError.empty()) {
        printer_.PrintError(countError);
        return;
    }
    ModifyBranch branch;
    branch.forced = forced;
    if (SparesTooSmallAfter(array, removedIds))
        ConfirmUnlessForced(branch, kSmallSparesQuestion);
    if (branch.stop)
        return;
    utilities.facade.CheckOperationReturn(array->PerformOperation(operation));
}

} // namespace VWDCML_PRIVATE
