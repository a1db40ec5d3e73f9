// "modify sparetype=": an array's spares switched between dedicated and
// auto-replace. An auto-replace spare serves one array only, so spares this
// array shares with others leave it; every question is asked, and the
// failed-spare refusal given, before anything is removed.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <limits>

namespace VWDCML_PRIVATE {

namespace {

// Changes the spare type of one array, working in two phases. The first takes the parameters,
// checks the target, lets the facade judge the value and walks the array's spares, sorting them
// into those to keep and those shared with other arrays while collecting the user's answers in a
// ModifyBranch. The second removes the shared spares and then either hands over to Spares, when
// new spares were named, or performs the manage-spares operation with the kept ones. Nothing is
// altered until the failed-spare and stop checks between the phases have passed.
const char kSharedQuestion[] = "Setting the sparetype mode to \"autoreplace\" will cause all shared dedicated spares "
                               "to be removed from this array. Continue? (y/n) ";

// "port:box:bay" of a drive, each part only where the drive has it.
std::string SpareAddress(const Core::DevicePtr& spare)
{
    // Port 1I, box 1 and bay 3 give "1I:1:3"; a drive without a port gives "1:3". The result is
    // used as the value of a spares parameter.
    std::string address;
    if (spare->HasAttribute("ATTR_NAME_PORT"))
        address += spare->GetValueFor("ATTR_NAME_PORT") + ":";
    if (spare->HasAttribute("ATTR_NAME_BOX"))
        address += spare->GetValueFor("ATTR_NAME_BOX") + ":";
    if (spare->HasAttribute("ATTR_NAME_BAY"))
        address += spare->GetValueFor("ATTR_NAME_BAY");
    return address;
}

// A spare that also stands by for another array.
bool IsSharedSpare(const Core::DevicePtr& spare, const std::string& arrayId)
{
    // Looks from the spare back to the drives or arrays it serves and compares unique ids, so one
    // entry other than this array is enough. A spare with no entries counts as not shared.
    for (const Core::DevicePtr& served : DrivesOf(spare, "ASSOCIATION_SPARE_DRIVE")) {
        if (served->GetValueFor("ATTR_NAME_UNIQUE_ID") != arrayId)
            return true;
    }
    return false;
}

} // namespace

void StorageCLI::ModifySpareType(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const std::string type = TakeParameterValue(utilities.parameters, "sparetype", "");
    const std::string spares = TakeParameterValue(utilities.parameters, "spares", "");
    const Core::DevicePtr array = FirstTargetDevice(utilities.devices);
    if (!array || !CMFacade::IsDeviceOfType(array, "ATTR_VALUE_TYPE_ARRAY")) {
        printer_.PrintError("The specified target must be an array.");
        return;
    }
    const Core::DeviceList data = DrivesOf(array, "ASSOCIATION_DATA_DRIVE");
    // The fallback is the largest double: when it is returned, no spare can compare as larger.
    const double smallestData = SmallestDriveSizeInMiB(data, std::numeric_limits<double>::max());
    ParameterList query;
    query.PushBack(Common::make_pair(std::string(kSpareTypeAttribute), type));
    // The query leaves its "?" in place and answers true once it printed.
    if (!utilities.facade.AnswerParameterQuery(array, kManageSparesOperation, query) || type == "?")
        return;
    const Core::DeviceList allSpares = DrivesOf(array, "ASSOCIATION_SPARE_DRIVE");
    if (allSpares.IsEmpty()) {
        printer_.PrintError("No spares found on " + GetCLIDeviceName(array, 0));
        return;
    }

    ModifyBranch branch;
    branch.forced = forced;
    const std::string arrayId = array->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const bool toAutoReplace = type == "autoreplace";
    // Only a move from dedicated to autoreplace counts as a change. Setting dedicated, or
    // autoreplace on an array that is not dedicated, keeps every spare and asks nothing.
    const bool changing =
        toAutoReplace && array->HasAttributeWithValue(kSpareTypeAttribute, "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    bool failed = false;
    bool larger = false;
    Core::DeviceList kept;
    Core::DeviceList sharedToRemove;
    for (const Core::DevicePtr& spare : allSpares) {
        // Tested before any continue below, so a failed spare blocks the command even if it is
        // shared or would be skipped.
        failed = failed || HasStatus(spare, "ATTR_VALUE_STATUS_FAILED");
        if (changing) {
            if (!spare->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
                continue;
            if (IsSharedSpare(spare, arrayId)) {
                ConfirmUnlessForced(branch, kSharedQuestion);
                // Once the branch is stopped, the loop goes on only to look for failed spares;
                // neither list grows any more.
                if (!branch.stop)
                    sharedToRemove.PushBack(spare);
                continue;
            }
            if (!branch.stop)
                larger = larger || DriveSizeInMiB(spare) > smallestData;
        }
        if (!branch.stop)
            kept.PushBack(spare);
    }
    if (changing || (larger && toAutoReplace))
        ConfirmUnlessForced(branch, larger && toAutoReplace ? kLargerSpareTypeQuestion : kSpareTypeQuestion);
    // Comes before the stop test, so the failed-spare message is given even when the user has
    // declined a question.
    if (failed) {
        printer_.PrintError("One or more spare drives are currently failed. Please remove any failed spares and try "
                            "again.");
        return;
    }
    if (branch.stop)
        return;

    // Remove gets its input through the shared parameter list, so each round puts in one address
    // and removes one spare.
    for (const Core::DevicePtr& spare : sharedToRemove) {
        utilities.parameters.PushBack(Common::make_pair(std::string("spares"), SpareAddress(spare)));
        Remove(false, forced);
    }
    // Both values were taken off the list at the start and must go back on it, because Spares is
    // given only flags. The kept list is not used on this path.
    if (!spares.empty()) {
        utilities.parameters.PushBack(Common::make_pair(std::string("sparetype"), type));
        utilities.parameters.PushBack(Common::make_pair(std::string("spares"), spares));
        Spares(true, forced);
        return;
    }
    if (!array->HasOperation(kManageSparesOperation)) {
        printer_.PrintUnsupportedOperation(array, kManageSparesOperation);
        return;
    }
    const Core::DeviceOperationPtr operation = array->GetOperation(kManageSparesOperation);
    // Set up before the first argument is added and alive until the method returns, so it spans
    // the whole use of the operation.
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, kSpareTypeAttribute,
                           Core::AttributeValue(CMFacade::CLIValueToAttributeValue(kSpareTypeAttribute, type)));
    // The type and the id of each kept spare travel in the same operation, as one ActionSet
    // argument per drive.
    for (const Core::DevicePtr& spare : kept)
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                               Core::AttributeValue(spare->GetValueFor("ATTR_NAME_UNIQUE_ID")));
    utilities.facade.CheckOperationReturn(array->PerformOperation(operation));
}

} // namespace VWDCML_PRIVATE
