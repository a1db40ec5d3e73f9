// The "remove" command: spares taken away from arrays (the drives form
// shrinks an array instead, ArrayShrink.cpp). The spare operation takes the
// set of spares an array keeps, so removing means passing the others.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

// The device numbers of the healthy spares the typed list names; false when
// an item names something else the user has to be told about.
bool SelectSparesToRemove(const CLIPrinter& printer, const Core::DevicePtr& controller, const std::string& list,
                          const Core::DeviceList& healthy, bool failedSpare, const std::string& options,
                          std::set<std::string>& removed)
{
    std::set<std::string> healthyNumbers;
    for (const Core::DevicePtr& spare : healthy)
        healthyNumbers.insert(spare->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
    for (const DriveListItem& item : ResolveDriveListItems(controller, list)) {
        if (item.drive && healthyNumbers.count(item.drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER")) != 0) {
            removed.insert(item.drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
            continue;
        }
        // With a failed spare present the user may be naming it; it goes
        // anyway, so the item is not wrong.
        if (item.drive && failedSpare)
            continue;
        if (item.parts.size() >= 2 && item.fromRange)
            continue;
        printer.PrintError("This array does not contain spare " + item.text);
        printer.Print(options);
        return false;
    }
    return true;
}

} // namespace

void StorageCLI::Remove(bool fromModify, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    if (!forced)
        forced = TakeFlagParameter(utilities.parameters, "forced");
    if (commandWords_.size() >= 2 && commandWords_[1].find("drives") != std::string::npos) {
        ShrinkArray(forced);
        return;
    }
    const std::string spares = TakeParameterValue(utilities.parameters, "spares", "");
    bool problem = utilities.RejectUnusedParameters();
    if (spares.empty()) {
        printer_.PrintError("Expecting \"<target> remove drives=#:#,#:#,... [modifyparitygroups=yes|no]\"\n"
                            "          \"<target> remove spares=#:#,#:#,...|all\"");
        problem = true;
    }
    if (!ArrayOfTarget(FirstTargetDevice(utilities.devices))) {
        printer_.PrintError("The specified target must be either an array or logical drive.");
        return;
    }
    if (problem)
        return;

    ModifyBranch branch;
    branch.forced = forced;
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End);
    if (spares == "?")
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr array = ArrayOfTarget(entry.second.first);
        if (!array)
            break;
        answers.Run(array, [&] {
            if (!array->HasOperation(kManageSparesOperation)) {
                // An array that takes no spares is passed over; a wrong
                // request ends the command.
                printer_.PrintUnsupportedOperation(array, kManageSparesOperation);
                answers.PassOver();
                return false;
            }
            Core::DeviceList healthy;
            bool failedSpare = false;
            std::string options = "Available options are:\n";
            const Core::DeviceList allSpares = DrivesOf(array, "ASSOCIATION_SPARE_DRIVE");
            for (const Core::DevicePtr& spare : allSpares) {
                if (HasStatus(spare, "ATTR_VALUE_STATUS_FAILED"))
                    failedSpare = true;
                else
                    healthy.PushBack(spare);
                options += "   " + GetPhysicalDriveName(spare, 0, true) + "\n";
            }
            if (allSpares.IsEmpty()) {
                printer_.PrintError("No spares found on " + GetCLIDeviceName(array, 0));
                return false;
            }
            if (spares == "?") {
                NameTargetOfAnswer(printer_, array);
                printer_.Print(options);
                return false;
            }
            const std::string list = ParseDriveList(printer_, spares, true);
            if (list.empty()) {
                // The list is the same for every array.
                branch.stop = true;
                return false;
            }
            std::set<std::string> removed;
            if (list == "all" || fromModify) {
                for (const Core::DevicePtr& spare : healthy)
                    removed.insert(spare->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
            } else if (!SelectSparesToRemove(printer_, FindNamedControllerAncestor(array), list, healthy, failedSpare,
                                             options, removed)) {
                return false;
            }
            if (failedSpare)
                ConfirmUnlessForced(branch, kFailedSparesQuestion);
            if (branch.stop) {
                answers.EndAtQuestion();
                return false;
            }

            const Core::DeviceOperationPtr operation = array->GetOperation(kManageSparesOperation);
            OperationArgumentGuard guard(operation);
            for (const Core::DevicePtr& spare : healthy) {
                if (removed.count(spare->GetValueFor("ATTR_NAME_DEVICE_NUMBER")) == 0)
                    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                           Core::AttributeValue(spare->GetValueFor("ATTR_NAME_UNIQUE_ID")));
            }
            const Core::OperationReturn result = array->PerformOperation(operation);
            // A failure the controller reports ends the command as any
            // other error does; the arrays before it keep their change.
            utilities.facade.CheckOperationReturn(result);
            return result.IsSuccess();
        });
    }
}

} // namespace VWDCML_PRIVATE
