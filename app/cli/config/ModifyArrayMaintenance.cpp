// The small maintenance groups of modify: the drives' own write cache, a
// rescan of the controller's drives, a refresh of an array's logical drives,
// closing the gaps between them, and the routing of a drive list or a new
// array to the change of an array's drives or the move of a logical drive.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

namespace {

// Turns a modify option into a controller or array operation, or into a call that changes an
// array's drives or migrates a logical drive. The handlers that run an operation share one shape:
// a stop flag gathers refusals from the checks, and the operation runs only while it is still
// false. Two of them carry the forced flag beside it in a ModifyBranch, so that a confirmation can
// stand before the run. The routing handlers at the end run no operation themselves; they take the
// parameters and test which destination was given.
const char kControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kMustBeController[] = "The specified target must be a controller.";
const char kArrayType[] = "ATTR_VALUE_TYPE_ARRAY";
const char kMustBeArray[] = "The specified target must be an array.";
const char kDriveWriteCacheQuestion[] =
    "Without the proper safety precautions, use of write cache on physical drives could cause data loss in the event "
    "of power failure.  To ensure data is properly protected, use redundant power supplies and Uninterruptible Power "
    "Supplies. Also, if you have multiple storage enclosures, all data should be mirrored across them. Use of this "
    "feature is not recommended unless these precautions are followed. Continue? (y/n) ";
const char kConsolidateQuestion[] =
    "This operation will relocate some or all of the existing logical drives in the array. The consolidation "
    "operation may take a long time depending on the size and number of logical drives that need to be "
    "relocated.\n\n\tWhile the consolidation is in progress, the logical drives in the array are fully accessible.  "
    "However, both read and write caching will be disabled on all drives in the controller until the process is "
    "finished.\n\nContiue(y/n)?";
const char kMoveNeedsOneDestination[] =
    "Either an existing array must be specified using the 'newarray=' option, or a list of unassigned physical "
    "drive must be specified using the 'drives=' option.";

} // namespace

void StorageCLI::ModifyDriveWriteCache(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    // The group's own word is taken before the leftover check, so that drivewritecache itself is
    // not reported as unused.
    const std::string value = TakeParameterValue(utilities.parameters, "drivewritecache", "");
    ModifyBranch branch;
    branch.forced = forced;
    utilities.CheckUnusedParameters(branch.stop);
    if (!branch.stop)
        RequireTargetType(utilities, branch.stop, kControllerType, kMustBeController);
    // Only enable needs the data-loss question; disable or another word goes on without it. The
    // word is not tested here and reaches the operation as typed.
    if (value == "enable")
        ConfirmUnlessForced(branch, kDriveWriteCacheQuestion);
    if (!branch.stop)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
                                   PairsOf({{"ATTR_NAME_DRIVE_WRITE_CACHE", value}}));
}

void StorageCLI::ModifyDriveRescan(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool stop = false;
    RequireTargetType(utilities, stop, kControllerType, kMustBeController);
    if (!stop)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", ParameterList());
}

void StorageCLI::ModifyLogicalDriveRefresh(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool stop = false;
    RequireTargetType(utilities, stop, kArrayType, kMustBeArray);
    if (!stop)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES", ParameterList());
}

void StorageCLI::ModifyConsolidateSpace(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    // The flag has no value to keep; taking it matters only for the leftover check that follows.
    TakeFlagParameter(utilities.parameters, "consolidatespace");
    ModifyBranch branch;
    branch.forced = forced;
    utilities.CheckUnusedParameters(branch.stop);
    if (!branch.stop)
        RequireTargetType(utilities, branch.stop, kArrayType, kMustBeArray);
    ConfirmUnlessForced(branch, kConsolidateQuestion);
    // The answer to the question comes back through branch.stop, so this test must stay after the
    // confirmation.
    if (!branch.stop)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_REMOVE_ARRAY_GAPS", ParameterList());
}

// A drive list changes an array's drives, or moves a logical drive onto new
// drives (or, with newarray=, onto another array).
void StorageCLI::ModifyDriveList(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const Core::DevicePtr first = utilities.devices.begin()->second.first;
    // The first target decides for the whole command. The test comes before parameters are taken,
    // so ModifyDrives still finds drives= and the others in the list.
    if (!CMFacade::IsDeviceOfType(first, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        ModifyDrives(false, forced, false);
        return;
    }
    const std::string drives = TakeParameterValue(utilities.parameters, "drives", "");
    const std::string newArray = TakeParameterValue(utilities.parameters, "newarray", "");
    const std::string driveType = TakeParameterValue(utilities.parameters, "drivetype", "");
    // Equal emptiness means both destinations were given, or neither. With drives= alone the two
    // sides are true and false, and the move goes on; with newarray= added both are false and it
    // is refused. A "?" for drives or drivetype is a query and skips the test.
    if (driveType != "?" && drives != "?" && newArray.empty() == drives.empty()) {
        printer_.PrintError(kMoveNeedsOneDestination);
        return;
    }
    if (!drives.empty() || !driveType.empty())
        MigrateLogicalDrive(first, newArray, drives, driveType, forced);
}

void StorageCLI::ModifyNewArray(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    const std::string newArray = TakeParameterValue(utilities.parameters, "newarray", "current");
    const std::string drives = TakeParameterValue(utilities.parameters, "drives", "");
    // The same exactly-one rule as in ModifyDriveList, but only a "?" for drives skips it:
    // drivetype is not taken here and is passed on empty.
    if (drives != "?" && newArray.empty() == drives.empty()) {
        printer_.PrintError(kMoveNeedsOneDestination);
        return;
    }
    MigrateLogicalDrive(utilities.devices.begin()->second.first, newArray, drives, "", forced);
}

} // namespace VWDCML_PRIVATE
