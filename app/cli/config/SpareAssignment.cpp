// Spare assignment: the drives that stand by for an array, their type
// (dedicated or auto-replace) and, on the way, the controller's spare
// activation mode. The spare operation takes the whole set the array is to
// have, so every spare that stays is passed again.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/SpareActivationMode.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/TargetWords.h"
#include "common/Stopwatch.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

// Gives arrays their spares by handing the manage spares operation a set of drive ids and a spare
// type. StorageCLI::Spares drives it: it takes the parameters, settles the activation mode and the
// spare type for the whole command, parses the drive list once, then works through the targets one
// by one. For each target the controller is read again and the array looked up anew, candidates
// are chosen and checked, questions are asked, and only then is the operation performed. One
// ModifyBranch carries the forced flag and the stop flag through all the questions, so a stop set
// early keeps later steps from running.
const char kSetSpareMode[] = "OPERATION_WRITE_SET_SPARE_MODE";
// How often, and how long, an array that is transforming is waited for
// before its spares are refused.
const int kTransformingWaits = 5;
// Together with the count above this limits the sleeping to 5 x 3000 ms, 15 seconds for each
// array; the time to read the controller again comes on top.
const std::uint32_t kTransformingWaitMs = 3000;

const char kPredictiveQuestion[] =
    "Enabling Predictive Spare Activation Mode on an array that contains physical drives in predictive failure "
    "state will trigger an immediate rebuild of the spare drive.\n\nContinue? (y/n) ";
const char kFailureQuestion[] =
    "Disabling Predictive Spare Activation Mode will remove all spare drive(s) from arrays that contain only RAID 0 "
    "logical drives.  Any spare rebuilds currently under way will complete and the predictive failure drive will be "
    "put offline, even after Predictive Spare Activation Mode is disabled.\n\nContinue? (y/n)";
// Starts with a space because a drive address, or the words "The following drive(s)", is put in
// front. It serves both the error for a drive typed singly and the warning for drives out of a
// range.
const char kSizeAdvice[] = " can not be added to the array as a spare. Make sure that the size of each spare "
                           "specified is greater than or equal to the smallest physical drive on the array.";
const char kNotEligible[] =
    " can not be added to the array as a spare. This drive is not an existing spare, is not an unassigned drive or is "
    "in a state that is preventing the operation from completing. Use the \"show\" command to check the status of the "
    "drive you are attempting to use.";
const char kNoValidDrives[] = "Invalid parameters. No valid drives specified.";
const char kOnlyOkDrivesAdded[] = "\n\nWarning: Only those drives which were in an OK state and either\n"
                                  "         unassigned or previously designated as a spare were added\n"
                                  "         to the array.\n";
const char kSpareOperationFailed[] =
    "One or more drives could not be added as spares because either they are in a bad state or are too small for "
    "the targeted array. Check the status of the drives and make sure that the size of each spare specified is "
    "greater than or equal to the smallest physical drive on the array. If any existing spares are in predictive "
    "failure, they must be removed before attempting to add new spares.";

// Code that goes on using an array after this call looks it up again by its unique id, as
// RefreshArray does.
void ReenumerateController(const Core::DevicePtr& device)
{
    Core::Device::ReenumeratePredicate predicate;
    device->Reenumerate(predicate);
}

bool IsArrayTransforming(const Core::DevicePtr& array)
{
    return array->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
}

// Decides where the eligible drives are found in the operation's capability tree: under the chosen
// spare type when this is true, directly in the tree otherwise.
bool SupportsRoamingSpares(const Core::DevicePtr& controller)
{
    return controller->HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                             "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE");
}

// A null capability counts as listing nothing, so the drive is then refused instead of let
// through.
bool CapabilityListsDrive(const CMFacade::CapabilityPtr& drives, const std::string& uniqueId)
{
    return drives && CMFacade::CapabilityHasInstanceWith(drives, "ATTR_NAME_UNIQUE_ID", uniqueId);
}

// The spare activation mode change on every controller above the targets,
// asked once; a query, an unknown word or a declined question stops the
// command.
void ChangeSpareActivationModes(StorageUTILS& utilities, const std::string& mode, ModifyBranch& branch)
{
    const Core::DeviceList controllers = ControllersOfTargets(utilities.devices);
    // Anything but the two mode words only prints options. With "?" each controller is named and
    // answers for itself; an unknown word is refused against the first controller alone.
    if (mode != "failure" && mode != "predictive") {
        for (const Core::DevicePtr& controller : controllers) {
            if (mode == "?")
                NameTargetOfAnswer(utilities.printer, controller);
            ShowSpareActivationModeOptions(utilities.printer, controller, mode);
            // A word that is no mode is refused once.
            if (mode != "?")
                break;
        }
        // Set even after a plain query, so Spares touches no array in a command that asked for the
        // modes.
        branch.stop = true;
        return;
    }
    // The question follows from the mode that was typed; the mode the controller has now is not
    // looked at. A declined answer comes back as branch.stop, before any controller is changed.
    ConfirmUnlessForced(branch, mode == "predictive" ? kPredictiveQuestion : kFailureQuestion);
    if (branch.stop)
        return;
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::End);
    for (const Core::DevicePtr& controller : controllers) {
        answers.Run(controller, [&] {
            bool changed = false;
            if (controller->HasOperation(kSetSpareMode)) {
                const Core::DeviceOperationPtr operation = controller->GetOperation(kSetSpareMode);
                OperationArgumentGuard guard(operation);
                // Only "failure" and "predictive" get this far, so the translation to an attribute
                // value is given a known mode word.
                operation->AddArgument(
                    Core::DeviceOperation::ActionSet, "ATTR_NAME_SPARE_MODE",
                    Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_SPARE_MODE", mode)));
                const Core::OperationReturn result = controller->PerformOperation(operation);
                utilities.facade.CheckOperationReturn(result);
                changed = result.IsSuccess();
            } else {
                // The flag stays false here, so a controller without the operation counts as a
                // failed target just as a failed operation does.
                utilities.printer.PrintUnsupportedOperation(controller, kSetSpareMode);
            }
            // Done whatever the outcome, so that the array work that follows starts from a fresh
            // reading of the controller.
            ReenumerateController(controller);
            return changed;
        });
    }
}

// Answers a spare type that is not one of the two words with the types the
// array offers: a query for "?", a refusal for any other word.
void ShowSpareTypeOptions(const CLIPrinter& printer, const Core::DevicePtr& array, const std::string& typed)
{
    // The array can be null: Spares still answers a wrong type after it has refused a target that
    // is neither an array nor a logical drive.
    if (!array || !array->HasOperation(kManageSparesOperation)) {
        printer.PrintUnsupportedOperation(array, kManageSparesOperation);
        return;
    }
    // The operation is used only to read its capability; no argument is added and nothing is
    // performed.
    const Core::DeviceOperationPtr operation = array->GetOperation(kManageSparesOperation);
    const CMFacade::CapabilityPtr types =
        CMFacade::FindParameterClass(operation->GetCapability(array), kSpareTypeAttribute);
    std::string lines;
    // Receives the result of each lookup below and is tested straight after it; an entry means
    // that the array offers that type.
    CMFacade::CapabilityPtr entry;
    CMFacade::GetParameterRange(entry, types, kSpareTypeAttribute, "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    if (entry)
        lines += "\n   dedicated";
    // The command line word "autoreplace" stands for the attribute value that ends in ROAMING.
    CMFacade::GetParameterRange(entry, types, kSpareTypeAttribute, "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING");
    if (entry)
        lines += "\n   autoreplace";
    // A heading over no options would read as a list that lost its lines.
    const std::string text =
        lines.empty() ? std::string("There are no options currently available.") : "Available options are:" + lines;
    AnswerQueryOrRefuse(printer, typed, CMFacade::GetInvalidOptionText(array, kSpareTypeAttribute, typed), text);
}

// The array of a target found again after its controller was read anew,
// waiting while it transforms. Empty when it is gone.
Core::DevicePtr RefreshArray(const Core::DevicePtr& array, const Core::DevicePtr& controller)
{
    // Read before the controller is enumerated again, because the id is what ties the old device
    // object to the one found afterwards.
    const std::string id = array->GetValueFor("ATTR_NAME_UNIQUE_ID");
    ReenumerateController(controller);
    // Searches from the controller down and needs both the type and the id to match. It is run
    // again after every reading, since an earlier result does not show the new state.
    auto find = [&] {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    };
    Core::DevicePtr found = find();
    int waits = 0;
    // Ends when the array is ready, has disappeared, or five rounds are used up. An array still
    // transforming after the fifth round is returned all the same; the caller's check for the
    // operation then decides, and ReportSparesRefused can name the transformation as the reason.
    while (found && IsArrayTransforming(found) && waits < kTransformingWaits) {
        Common::Sleep(kTransformingWaitMs);
        ReenumerateController(controller);
        found = find();
        ++waits;
    }
    // Without a wait the controller has been read only once, so it is read a second time here.
    // This also gives an array that the first search missed another chance; one that vanished
    // during the waiting is not looked for again.
    if (waits == 0) {
        ReenumerateController(controller);
        found = find();
    }
    return found;
}

// Why the array takes no spares; the command stops after it.
void ReportSparesRefused(const CLIPrinter& printer, const Core::DevicePtr& array)
{
    // The transformation is tested before the status, so an array that is both transforming and
    // not OK is reported as transforming. The general message is left for an array whose status is
    // OK.
    const std::string reason = GetOperationUnavailableReason(array, kManageSparesOperation);
    if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING")
        printer.PrintError(LookupCLIString(reason) + ". Spare is not allowed.");
    else if (!HasStatus(array, "ATTR_VALUE_STATUS_OK"))
        printer.PrintError("The array status is NOT okay. Cannot perform operation. Spare is not allowed.");
    else
        printer.PrintUnsupportedOperation(array, kManageSparesOperation);
}

// The drives chosen to become spares of one array.
struct SpareCandidates {
    Core::DeviceList drives;
    bool larger = false; // one is larger than the smallest data drive
};

void AddCandidate(SpareCandidates& candidates, const Core::DevicePtr& drive, double smallestData)
{
    candidates.drives.PushBack(drive);
    // Once true it stays true. Equal size does not count as larger: with a smallest data drive of
    // 1000 MiB, adding drives of 1000, 2000 and 1000 MiB gives false, true, true.
    candidates.larger = candidates.larger || DriveSizeInMiB(drive) > smallestData;
}

// "allunassigned": every healthy unassigned drive of the array's interface
// that is large enough; the others are left out with one warning.
void SelectAllUnassigned(const CLIPrinter& printer, const Core::DevicePtr& controller, const Core::DevicePtr& array,
                         double smallestData, SpareCandidates& candidates)
{
    // Set by any unassigned drive that fails one of the three tests. The warning does not end the
    // command; Spares carries on with the drives that passed.
    bool leftOut = false;
    for (const Core::DevicePtr& drive :
         FindDevicesOfType(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}})) {
        // Stricter than IsEligibleSpare: a drive in predictive failure is left out here, while one
        // typed in a list is accepted. A drive exactly as large as the smallest data drive is
        // taken.
        if (CMFacade::HaveSameInterface(drive, array) && HasStatus(drive, "ATTR_VALUE_STATUS_OK") &&
            DriveSizeInMiB(drive) >= smallestData)
            AddCandidate(candidates, drive, smallestData);
        else
            leftOut = true;
    }
    if (leftOut)
        printer.PrintLine(kOnlyOkDrivesAdded);
}

// Both the state and the role have to fit. Only the drive type is looked at for the role, so a
// spare passes whichever array it stands by for.
bool IsEligibleSpare(const Core::DevicePtr& drive)
{
    return (HasStatus(drive, "ATTR_VALUE_STATUS_OK") || HasStatus(drive, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE")) &&
           (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") ||
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"));
}

// A typed list: every item is checked and reported before the command
// stops, except a mixed interface or an item the operation does not offer,
// which stop at once. A drive a range merely passes over is no error.
void SelectListed(const CLIPrinter& printer, const Core::DevicePtr& controller, const Core::DevicePtr& array,
                  const std::string& list, const CMFacade::CapabilityPtr& drives, bool roaming,
                  const std::string& options, double smallestData, SpareCandidates& candidates, bool& stop)
{
    const std::vector<DriveListItem> items = ResolveDriveListItems(controller, list);
    // Collects errors that let the loop go on, so several wrong drives are reported in one run; it
    // is merged into stop only at the end.
    bool invalid = false;
    std::string tooSmall;
    // Compares device objects by address, which holds because items keeps them alive as long as
    // this set is used.
    std::set<const Core::Device*> listed;
    for (const DriveListItem& item : items) {
        if (stop)
            break;
        // Null when the item matches no drive. Such an item skips the duplicate and interface
        // tests and is judged by the tests further down.
        const Core::DevicePtr& drive = item.drive;
        // As create, heal and move refuse it: a drive named twice is a typing
        // mistake, and the operation would be handed the drive twice.
        if (drive && !listed.insert(drive.get()).second) {
            printer.PrintError("There cannot be duplicate drives specified.");
            stop = true;
            break;
        }
        // Tested before eligibility and without regard to ranges, so one drive of another
        // interface ends the command even when a range brought it in.
        if (drive && !CMFacade::HaveSameInterface(drive, array)) {
            printer.PrintError("Could not add drive " + item.address + " due to drive mixing.");
            printer.PrintLine(options);
            stop = true;
            break;
        }
        // Applies only to controllers with roaming spares, where the list depends on the spare
        // type. On other controllers the list serves just for the options text, and the state,
        // role and size tests below decide.
        if (roaming && (!drive || !CapabilityListsDrive(drives, drive->GetValueFor("ATTR_NAME_UNIQUE_ID")))) {
            printer.PrintError("Invalid parameters. " + item.address);
            printer.PrintLine(options);
            stop = true;
            break;
        }
        // With a smallest data drive of 1000 MiB, an eligible drive of 900 MiB typed singly is an
        // error and makes the list invalid, while the same drive out of a range is only gathered
        // for the warning. A drive already used for data is an error when typed singly and is
        // passed over silently in a range.
        if (drive && IsEligibleSpare(drive)) {
            if (DriveSizeInMiB(drive) >= smallestData) {
                AddCandidate(candidates, drive, smallestData);
            } else if (item.fromRange) {
                tooSmall += " " + item.address;
            } else {
                printer.PrintError("Drive " + item.address + kSizeAdvice);
                invalid = true;
            }
        } else if (!item.fromRange) {
            printer.PrintError("Drive " + item.address + kNotEligible);
            invalid = true;
        }
    }
    // Comes before the return below, so the warning about drives already checked is shown even
    // when a later item stopped the command.
    if (!tooSmall.empty())
        printer.Print(
            WordWrap("Warning: The following drive(s)" + std::string(kSizeAdvice) + "\n" + tooSmall + "\n", ""));
    if (stop)
        return;
    // With no items the loop had nothing to report, so the refusal has to be printed here.
    if (items.empty()) {
        printer.PrintError(kNoValidDrives);
        stop = true;
    }
    stop = stop || invalid;
}

} // namespace

void ShowSpareActivationModeOptions(const CLIPrinter& printer, const Core::DevicePtr& controller,
                                    const std::string& typed)
{
    // The operation is fetched only once the controller is known to have it, the same order the
    // mode change keeps.
    if (controller->HasOperation(kSetSpareMode))
        AnswerQueryOrRefuse(printer, typed, CMFacade::GetInvalidOptionText(controller, "ATTR_NAME_SPARE_MODE", typed),
                            CMFacade::GetAvailableOptionsText(controller, controller->GetOperation(kSetSpareMode),
                                                              "ATTR_NAME_SPARE_MODE"));
    else
        printer.PrintUnsupportedOperation(controller, kSetSpareMode);
}

// With fromModify set, the drives selected here become the whole spare set; without it they are
// added to the healthy spares already present, unless the spare type changes.
void StorageCLI::Spares(bool fromModify, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    ModifyBranch branch;
    branch.forced = forced;
    const Core::DevicePtr first = FirstTargetDevice(utilities.devices);
    // A wrong target does not return at once: the parameters still have to be taken, and a query
    // about the mode or type can still be answered.
    if (!first || !ArrayOfTarget(first)) {
        printer_.PrintError("The specified target must be either an array or logical drive.");
        branch.stop = true;
    }
    // All three parameters are taken before RejectUnusedParameters runs, which would otherwise
    // find them left over and refuse them.
    const std::string spares = TakeParameterValue(utilities.parameters, "spares", "");
    const std::string mode = TakeParameterValue(utilities.parameters, "spareactivationmode", "");
    // "default" means that no type was given and is replaced further down; typing that word has
    // the same effect.
    std::string type = TakeParameterValue(utilities.parameters, "sparetype", "default");
    if (!branch.stop) {
        if (utilities.RejectUnusedParameters()) {
            branch.stop = true;
        } else if (spares.empty()) {
            printer_.PrintError("Expecting \"<target> add [param[=value]]\"");
            branch.stop = true;
        }
    }
    if (!first)
        return;

    // The mode and the type are answered even when the spares were refused,
    // so one command shows every option the user got wrong.
    // Once the command has stopped the mode stays as it is, but a query or
    // an unknown word is still answered.
    if (!mode.empty() && !(branch.stop && (mode == "failure" || mode == "predictive")))
        ChangeSpareActivationModes(utilities, mode, branch);
    // Without a typed type, the first target's current type is used for every target. If the first
    // is auto-replace and the second dedicated, the second counts as a type change and brings up
    // the question. A first target without the attribute gives "dedicated".
    if (type == "default") {
        type = first->HasAttribute(kSpareTypeAttribute)
                   ? CMFacade::AttributeNameToCLIParameter(first->GetValueFor(kSpareTypeAttribute))
                   : "dedicated";
    }
    // Also ends a "?" query, which is neither of the two words.
    if (type != "dedicated" && type != "autoreplace") {
        ShowSpareTypeOptions(printer_, ArrayOfTarget(first), type);
        branch.stop = true;
    }
    // Every refusal so far is gathered in this flag; past this point the mode, if one was typed,
    // has been dealt with and the type is one of the two words.
    if (branch.stop)
        return;
    // The list is the same for every array: a mistake in it ends the command.
    const std::string list = spares == "?" ? spares : ParseDriveList(printer_, spares, true);
    // A query skips the parser and so is never empty here.
    if (list.empty())
        return;
    const std::string typeValue = CMFacade::CLIValueToAttributeValue(kSpareTypeAttribute, type);

    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End);
    if (spares == "?")
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        answers.Run(entry.second.first, [&] {
            // Taken from the target before anything is read anew, because RefreshArray searches
            // from this controller.
            const Core::DevicePtr controller = FindNamedControllerAncestor(entry.second.first);
            const Core::DevicePtr targetArray = ArrayOfTarget(entry.second.first);
            // Only the first target was checked for being an array, so a later one may have none;
            // it then shares the failure path of an array that is gone.
            const Core::DevicePtr array = targetArray ? RefreshArray(targetArray, controller) : Core::DevicePtr();
            if (!array) {
                utilities.facade.CheckOperationReturn(Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE"));
                return false;
            }
            // Asked of the refreshed array, after any waiting, so a transformation that ended in
            // the meantime no longer stands in the way.
            if (!array->HasOperation(kManageSparesOperation)) {
                ReportSparesRefused(printer_, array);
                return false;
            }
            const Core::DeviceOperationPtr operation = array->GetOperation(kManageSparesOperation);
            OperationArgumentGuard guard(operation);
            const CMFacade::CapabilityPtr tree = operation->GetCapability(array);
            const bool roaming = SupportsRoamingSpares(controller);
            CMFacade::CapabilityPtr drives;
            // Without roaming spares one list of drives serves the array. With them each spare
            // type has its own, so the type entry must be found first, and a type the array does
            // not offer is refused here.
            if (!roaming) {
                drives = CMFacade::FindParameterClass(tree, "ATTR_NAME_UNIQUE_ID");
            } else {
                CMFacade::CapabilityPtr typeEntry;
                CMFacade::GetParameterRange(typeEntry, CMFacade::FindParameterClass(tree, kSpareTypeAttribute),
                                            kSpareTypeAttribute, typeValue);
                if (!typeEntry) {
                    printer_.PrintError("Invalid spare type specified.");
                    return false;
                }
                drives = CMFacade::FindParameterClass(typeEntry, "ATTR_NAME_UNIQUE_ID");
            }
            // Built ahead of the query because SelectListed prints the same text under some of its
            // refusals.
            const std::string options = "\nAvailable options are:\n" + CMFacade::GetDriveListText(controller, drives);
            if (spares == "?") {
                NameTargetOfAnswer(printer_, array);
                printer_.PrintLine(options);
                return false;
            }

            // The healthy spares, which may be passed again. Failed ones are never put here, so
            // carrying out the operation leaves them out of the set; that is why their presence
            // raises a question.
            Core::DeviceList kept;
            bool failedSpare = false;
            for (const Core::DevicePtr& spare : DrivesOf(array, "ASSOCIATION_SPARE_DRIVE")) {
                if (HasStatus(spare, "ATTR_VALUE_STATUS_FAILED"))
                    failedSpare = true;
                else
                    kept.PushBack(spare);
            }
            // Serves as the lower limit for a spare and as the mark above which a candidate counts
            // as larger.
            const double smallestData = SmallestDriveSizeInMiB(DrivesOf(array, "ASSOCIATION_DATA_DRIVE"), 0);
            SpareCandidates candidates;
            bool refused = false;
            if (list == "allunassigned")
                SelectAllUnassigned(printer_, controller, array, smallestData, candidates);
            else
                SelectListed(printer_, controller, array, list, drives, roaming, options, smallestData, candidates,
                             refused);
            // Comes before the questions, so nobody is asked to confirm a request that is already
            // refused.
            if (refused)
                return false;
            if (failedSpare)
                ConfirmUnlessForced(branch, kFailedSparesQuestion);
            if (branch.stop) {
                answers.EndAtQuestion();
                return false;
            }

            // The set sent replaces the one the array has. With spares A and B and a new drive C,
            // an unchanged type sends A, B and C; a changed type, or a call with fromModify, sends
            // C alone and so gives up A and B.
            const bool typeChanges = !array->HasAttributeWithValue(kSpareTypeAttribute, typeValue);
            if (!typeChanges && !fromModify) {
                for (const Core::DevicePtr& spare : kept)
                    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                           Core::AttributeValue(spare->GetValueFor("ATTR_NAME_UNIQUE_ID")));
            }
            // A larger drive matters only for auto-replace; for a dedicated spare it raises no
            // question by itself. When the type changes as well, the question about the larger
            // drive is asked in place of the plain one, so there is one question at most.
            const bool largerAutoReplace = candidates.larger && type == "autoreplace";
            if (typeChanges || largerAutoReplace)
                ConfirmUnlessForced(branch, largerAutoReplace ? kLargerSpareTypeQuestion : kSpareTypeQuestion);
            // The kept spares may already be arguments of the operation at this point, but nothing
            // has been performed, so the array is unchanged.
            if (branch.stop) {
                answers.EndAtQuestion();
                return false;
            }
            for (const Core::DevicePtr& drive : candidates.drives)
                operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                       Core::AttributeValue(drive->GetValueFor("ATTR_NAME_UNIQUE_ID")));
            // Sent even when the type stays the same, so the request states both the drives and
            // their type.
            operation->AddArgument(Core::DeviceOperation::ActionSet, kSpareTypeAttribute,
                                   Core::AttributeValue(typeValue));
            // Performed separately for each target, so a failure here leaves the changes to
            // earlier arrays in place. Any failure gets the same fixed message, whatever result
            // the operation returned.
            if (array->PerformOperation(operation).IsSuccess())
                return true;
            printer_.PrintError(kSpareOperationFailed);
            return false;
        });
    }
}

} // namespace VWDCML_PRIVATE
