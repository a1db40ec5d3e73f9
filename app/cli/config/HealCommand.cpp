// The "heal" command: the failed drives of an array replaced by unassigned
// drives the user names, one for each failed drive. The frame's operation
// runner sends them and answers the query.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdlib>

namespace VWDCML_PRIVATE {

namespace {

const char kHealArray[] = "OPERATION_WRITE_HEAL_ARRAY";
const char kUsage[] = "Expecting \"<target> heal [drives=value[,value]]\"";
// A value the heal operation never offers, so that the runner refuses an
// empty choice with its own invalid-value answer.
const char kNoDriveValue[] = "Failure";

// One drive for each failed drive of the array, as the operation offers.
long DrivesNeeded(const Core::DevicePtr& array)
{
    const Core::DeviceOperationPtr operation = array->GetOperation(kHealArray);
    const CMFacade::CapabilityPtr drives =
        CMFacade::FindParameterClass(operation->GetCapability(array), "ATTR_NAME_UNIQUE_ID");
    return drives ? CapabilityNumber(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") : 0;
}

// The drives' pairs; false when the list names a missing or repeated drive
// (reported here) or a question was declined.
bool CollectDrives(const CLIPrinter& printer, const Core::DevicePtr& controller, const std::string& list,
                   ModifyBranch& branch, ParameterList& pairs)
{
    std::string error;
    bool allUnassigned = false;
    bool rangeHitUnassigned = false;
    const Core::DeviceList drives =
        CMFacade::ResolveDriveDevices(controller, error, list, "", allUnassigned, rangeHitUnassigned);
    if (!error.empty()) {
        // Healing with the drives that remain would leave the array short.
        printer.PrintError(error);
        branch.stop = true;
        return false;
    }
    bool exposed = false;
    for (const Core::DevicePtr& drive : drives) {
        pairs.PushBack(
            Common::make_pair(std::string("ATTR_NAME_UNIQUE_ID"), drive->GetValueFor("ATTR_NAME_UNIQUE_ID")));
        if (!IsDriveExposedToOs(drive))
            continue;
        exposed = true;
        if (IsDriveBootTarget(drive))
            ConfirmUnlessForced(branch, GetCLIDeviceName(drive, 0) + kBootTargetDriveQuestion);
    }
    if (exposed)
        ConfirmUnlessForced(branch, kExposedDrivesQuestion);
    return !branch.stop;
}

} // namespace

void StorageCLI::Heal()
{
    StorageUTILS& utilities = *utilities_;
    const Core::DevicePtr first = FirstTargetDevice(utilities.devices);
    const Core::DevicePtr controller = FindNamedControllerAncestor(first);
    ModifyBranch branch;
    branch.forced = TakeFlagParameter(utilities.parameters, "forced");
    if (controller->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENABLED")) {
        // The heal goes on whatever the login says; the operation itself
        // refuses what a missing login does not allow.
        bool messageShown = false;
        Login(true, messageShown);
    }
    if (utilities.parameters.IsEmpty()) {
        printer_.PrintError(kUsage);
        return;
    }
    if (PrintControllerConfigurationWarnings(printer_, controller, true))
        ConfirmUnlessForced(branch, kExistingDataQuestion);
    if (branch.stop)
        return;

    const auto firstParameter = *utilities.parameters.begin();
    const bool query = firstParameter.first != "drives" || firstParameter.second == "?";
    long needed = 0;
    std::string list;
    if (!query) {
        if (!CMFacade::IsDeviceOfType(first, "ATTR_VALUE_TYPE_ARRAY")) {
            printer_.PrintError("The specified target must be an array.");
            return;
        }
        const std::string drives = TakeParameterValue(utilities.parameters, "drives", "");
        if (drives.empty()) {
            printer_.PrintError(kUsage);
            return;
        }
        list = ParseDriveList(printer_, drives, true);
        if (!IsCommandErrorFree())
            return;
        if (!first->HasOperation(kHealArray)) {
            if (controller->HasAttributeWithValue("ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_FALSE"))
                printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED"));
            else
                printer_.PrintUnsupportedOperation(first, kHealArray);
            return;
        }
        needed = DrivesNeeded(first);
    } else if (firstParameter.second != "?") {
        printer_.PrintError(kUsage);
        return;
    }

    ParameterList pairs;
    if (query)
        pairs.PushBack(Common::make_pair(std::string("ATTR_NAME_UNIQUE_ID"), std::string("?")));
    else if (!CollectDrives(printer_, controller, list, branch, pairs))
        return;
    if (pairs.IsEmpty()) {
        pairs.PushBack(Common::make_pair(std::string("ATTR_NAME_UNIQUE_ID"), std::string(kNoDriveValue)));
    } else if (!query && static_cast<long>(pairs.Size()) != needed) {
        printer_.PrintError("The number of unassigned drives specified to heal the array must be equal to the number "
                            "of failed physical drives in the array.");
        return;
    }
    if (!branch.stop)
        RunOperationWithParameters(utilities, kHealArray, pairs);
}

} // namespace VWDCML_PRIVATE
