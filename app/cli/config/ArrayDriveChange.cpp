// "modify drives=" on an array: the drive list says which change is meant.
// Fewer drives than now shrink the array, more expand it, as many move it;
// where a move cannot run (none offered, another drive type, a refusal) the
// same command is tried again as a replacement of the array.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/CreateCommands.h"
#include "app/cli/config/DriveMoveHelpers.h"
#include "app/cli/config/DriveTypeWords.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <functional>
#include <set>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

// Tried first for a list as long as the present one; the replacement below takes over where it
// cannot run.
const char kMoveArray[] = "OPERATION_WRITE_MOVE_ARRAY";
const char kReplaceArray[] = "OPERATION_WRITE_REPLACE_ARRAY";
// Stands for "no drive type given". GetReplaceArrayOptions lets every group through for this
// selector.
const char kAnyDriveType[] = "ATTR_NAME_DEFAULT_VALUE";
const char kNoOptions[] = "There are no options currently available.";
// Asked when the array has spares and spares= was not given. The replacement pass does not repeat
// it.
const char kSparesQuestion[] =
    "The \"spares=\" keyword may be used to designate drives you wish to be added or preserved as spares, otherwise "
    "any spare(s) assigned to this array will become unassigned drive(s) after the array replacement.\n\nContinue? "
    "(y/n) ";

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// "1I:1:3" of "physicaldrive 1I:1:3": the form drive lists are written in.
std::string DriveAddress(const Core::DevicePtr& drive)
{
    const std::string name = GetCLIDeviceName(drive, 0);
    const std::size_t at = name.find("physicaldrive");
    // The word has 13 letters and a space follows, so the address starts 14 characters on. The
    // minimum keeps substr from throwing when nothing follows the word. A name without the word is
    // returned whole.
    return at == std::string::npos ? name : name.substr(std::min(name.size(), at + 14));
}

std::string JoinAddresses(const std::vector<std::string>& addresses)
{
    // Two addresses "1I:1:1" and "1I:1:2" give "1I:1:1,1I:1:2"; an empty vector gives an empty
    // string, with no stray comma.
    std::string list;
    for (const std::string& address : addresses)
        list += (list.empty() ? "" : ",") + address;
    return list;
}

// The drives an operation offers, as shown to the user and as a drive list.
struct OfferedDrives {
    // Starts with the heading alone, so whether drives were offered has to be read from addresses
    // and not from this text.
    std::string text = "Available options are:";
    // In the order of the lines in text; joined, they can be resolved to devices again.
    std::vector<std::string> addresses;

    void Add(const Core::DevicePtr& drive, bool current)
    {
        text += "\n   " + GetCLIDeviceName(drive, 0) + (current ? " (current value)" : "");
        addresses.push_back(DriveAddress(drive));
    }
};

// The replacement's drive-type groups (their interface values) and the
// drives of the groups the selector picks, in capability order, with the
// number of drives a replacement must name (-1 when it states none).
bool GetReplaceArrayOptions(const Core::DevicePtr& array, const std::string& selector,
                            std::vector<std::string>& options, int& requiredCount)
{
    // Both results are reset before the first return, so a caller never sees values from an
    // earlier call. False means the array has no replace operation; an operation without options
    // still gives true.
    requiredCount = -1;
    options.clear();
    if (!array->HasOperation(kReplaceArray))
        return false;
    // The walk goes down from the replace type through its groups to the drive classes and the
    // single drives, and each level is checked before the next is entered.
    Core::CapabilityFinder finder(array->GetOperation(kReplaceArray)->GetCapability(array));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_REPLACE_TYPE"));
    const CapabilityPtr replaceTypes = finder.FindFirst();
    if (!replaceTypes)
        return true;
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", selector);
    // Replace types other than a new array are passed over, since that is the one type
    // ModifyDrives sends.
    ForEachSubCapability(replaceTypes, [&](const CapabilityPtr& type) {
        if (type->GetValueFor("ATTR_NAME_REPLACE_TYPE") != "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY")
            return;
        ForEachSubCapability(type, [&](const CapabilityPtr& groups) {
            ForEachSubCapability(groups, [&](const CapabilityPtr& group) {
                if (!group->HasAttribute("ATTR_NAME_INTERFACE"))
                    return;
                // Noted before the selector is applied, so that a type query can show every type.
                // Interface values and drive identifiers end up in the same list, and the caller
                // has to tell them apart.
                options.push_back(group->GetValueFor("ATTR_NAME_INTERFACE"));
                if (group->GetValueFor("ATTR_NAME_INTERFACE") != wanted && selector != kAnyDriveType)
                    return;
                ForEachSubCapability(group, [&](const CapabilityPtr& drives) {
                    // If the selector lets several groups through, a later minimum overwrites an
                    // earlier one.
                    if (drives->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"))
                        Common::ParseInt32(drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"),
                                           requiredCount);
                    ForEachSubCapability(drives, [&](const CapabilityPtr& entry) {
                        if (entry->HasAttribute("ATTR_NAME_UNIQUE_ID"))
                            options.push_back(entry->GetValueFor("ATTR_NAME_UNIQUE_ID"));
                    });
                });
            });
        });
    });
    return true;
}

void Reread(const Core::DevicePtr& device)
{
    // Reads the whole controller again and not just the device, as a change to one array also
    // changes which drives are free.
    Core::Device::ReenumeratePredicate predicate;
    FindNamedControllerAncestor(device)->Reenumerate(predicate);
}

void Append(ParameterList& parameters, const std::string& name, const std::string& value)
{
    parameters.PushBack(Common::pair<std::string, std::string>(name, value));
}

std::set<std::string> DataDriveIds(const Core::DevicePtr& array)
{
    // A set, so that two readings can be compared without regard to the order of the drives.
    std::set<std::string> ids;
    for (const Core::DevicePtr& drive : DrivesOf(array, "ASSOCIATION_DATA_DRIVE"))
        ids.insert(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

} // namespace

// Runs at most twice for one command: a first pass with replace false may call it again with
// replace true, and that pass never retries. The confirmed flag tells the second pass that the
// question about exposed drives has been answered.
void StorageCLI::ModifyDrives(bool replace, bool forced, bool confirmed)
{
    StorageUTILS& utilities = *utilities_;
    ParameterList& parameters = utilities.parameters;
    const std::string operationName = replace ? kReplaceArray : kMoveArray;
    // spares= second on the line names the spares to keep; it stays in the
    // list for the spare assignment after the change.
    const bool sparesGiven = parameters.Size() >= 2 && std::next(parameters.begin())->first == "spares";
    // Copied now, because the entry may be taken out of the list before the value is needed.
    const std::string sparesValue = sparesGiven ? std::next(parameters.begin())->second : std::string();

    const std::string drives = TakeParameterValue(parameters, "drives", "");
    std::string driveType = TakeParameterValue(parameters, "drivetype", "");
    // A word drivetype= does not take fails the command; the query's answer
    // follows as the list of what it takes.
    if (!driveType.empty() && driveType != "?" && !IsAcceptedDriveTypeWord(driveType)) {
        // The error is printed first and the word then treated as a query, so the user sees the
        // valid types below it.
        printer_.PrintError("Invalid drive type specified.");
        driveType = "?";
    }
    const std::string selector = driveType.empty() ? std::string(kAnyDriveType) : driveType;
    // Taken out in every case, but of use only when the array shrinks or grows; it is put back for
    // those two.
    const std::string parityGroups = TakeParameterValue(parameters, "modifyparitygroups", "default");

    // The list of targets must not be empty here. Its first device decides the array.
    const Core::DevicePtr first = utilities.devices.begin()->second.first;
    const Core::DevicePtr array = GetOwningArray(first);
    const Core::DevicePtr controller = FindNamedControllerAncestor(array);
    const Core::DeviceList controllerDrives = FindDevicesOfType(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {});
    const std::string typeInterface = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType);
    // A query is not a type, so it must not filter drives or rule out a move.
    const bool typeGiven = !driveType.empty() && driveType != "?";

    // Built from the controller's drives by asking each for its owner, so it follows the
    // controller's order and not the array's.
    Core::DeviceList current;
    std::vector<std::string> currentIds;
    // Turns false when a type was asked for and a present drive has another. The array then cannot
    // simply move, and only a replacement is considered.
    bool allMatch = true;
    for (const Core::DevicePtr& drive : controllerDrives) {
        // An unassigned drive has no owner and is skipped; for the others the first owner is
        // compared by identifier.
        const Core::DeviceList owners = DrivesOf(drive, "ASSOCIATION_DATA_DRIVE");
        if (owners.IsEmpty() ||
            !(*owners.begin())->HasAttributeWithValue("ATTR_NAME_UNIQUE_ID", array->GetValueFor("ATTR_NAME_UNIQUE_ID")))
            continue;
        current.PushBack(drive);
        currentIds.push_back(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        if (typeGiven && drive->GetValueFor("ATTR_NAME_INTERFACE") != typeInterface)
            allMatch = false;
    }

    // A malformed list is reported by the parser and comes back empty.
    const std::string expanded = ParseDriveList(printer_, drives, true);
    // An empty result for a list that was given means the error is already out. No list at all
    // goes on, to be answered or refused later.
    if (expanded.empty() && !drives.empty())
        return;
    std::string resolveError;
    bool namedAll = false;
    bool rangeHit = false;
    Core::DeviceList newDrives =
        CMFacade::ResolveDriveDevices(controller, resolveError, expanded, "", namedAll, rangeHit);
    // An unresolved list counts as refused only if drives were really named; an empty list and "?"
    // are handled further down.
    const bool listRefused = !resolveError.empty() && !expanded.empty() && expanded != "?";
    if (listRefused)
        printer_.PrintError(resolveError);
    // Filtered before the counts are compared: six named drives of which four have the type count
    // as four.
    if (typeGiven) {
        Core::DeviceList ofType;
        for (const Core::DevicePtr& drive : newDrives) {
            if (drive->GetValueFor("ATTR_NAME_INTERFACE") == typeInterface)
                ofType.PushBack(drive);
        }
        newDrives = ofType;
    }

    // Rebuilds the parameters that this pass has taken out and starts the second pass with the
    // same command.
    const auto retryAsReplacement = [&](const std::string& driveText, bool confirmedNow) {
        // The first entry is still in the list. Adding another in front of drives= makes "spares"
        // the second parameter again, which is where the next pass looks for it.
        if (sparesGiven)
            Append(parameters, "spares", sparesValue);
        Append(parameters, "drives", driveText);
        Append(parameters, "drivetype", driveType);
        ModifyDrives(true, forced, confirmedNow);
    };

    // A list that shrinks or grows the array is a removal or an expansion;
    // spares named beside it follow once the array has taken its new drives
    // (a declined or refused change keeps the spares as they are).
    const auto changeCountThenSpares = [&](const std::function<void()>& change) {
        // Taken out first, because the removal or expansion would not know the word; Add rejects
        // parameters it did not take.
        TakeParameterValue(parameters, "spares", "");
        change();
        // "none" leaves nothing to assign, and after an error the spares must not be touched.
        if (!sparesGiven || sparesValue == "none" || !IsCommandErrorFree())
            return;
        // The comparison below needs the drives as they are after the change, so the controller is
        // read again first.
        Reread(array);
        // A declined question leaves no error behind; unchanged data drives are the sign that
        // nothing was done.
        if (DataDriveIds(array) == std::set<std::string>(currentIds.begin(), currentIds.end()))
            return;
        // Put back, as the spare assignment reads the word from the parameter list.
        Append(parameters, "spares", sparesValue);
        Spares(true, forced);
    };

    // Filled from the move or from the replacement, depending on the pass. It serves both the
    // query's answer and the check of the named drives.
    OfferedDrives offered;
    if (!listRefused) {
        // Equal counts fall through to the move or replacement below, and so do queries.
        if (!drives.empty() && !newDrives.IsEmpty() && drives != "?" && driveType != "?") {
            // The user names the drives to keep, but the removal is given the drives that leave.
            // With A, B, C and D in the array and A, B and C listed, it gets D.
            if (newDrives.Size() < current.Size()) {
                std::vector<std::string> leaving;
                std::set<std::string> kept;
                for (const Core::DevicePtr& drive : newDrives)
                    kept.insert(GetCLIDeviceName(drive, 0));
                for (const Core::DevicePtr& drive : current) {
                    if (!kept.count(GetCLIDeviceName(drive, 0)))
                        leaving.push_back(DriveAddress(drive));
                }
                // The original words were taken above, so the new list is the only drives= the
                // next command finds.
                Append(parameters, "drives", JoinAddresses(leaving));
                Append(parameters, "modifyparitygroups", parityGroups);
                changeCountThenSpares([&] { ShrinkArray(forced); });
                return;
            }
            // The other way round: with A and B in the array and A, B, C and D listed, the
            // expansion gets C and D.
            if (newDrives.Size() > current.Size()) {
                std::vector<std::string> joining;
                std::set<std::string> present;
                for (const Core::DevicePtr& drive : current)
                    present.insert(GetCLIDeviceName(drive, 0));
                for (const Core::DevicePtr& drive : newDrives) {
                    if (!present.count(GetCLIDeviceName(drive, 0)))
                        joining.push_back(DriveAddress(drive));
                }
                Append(parameters, "drives", JoinAddresses(joining));
                Append(parameters, "modifyparitygroups", parityGroups);
                // Add reads this flag from the parameters, whereas ShrinkArray gets it as an
                // argument.
                if (forced)
                    Append(parameters, "forced", "");
                changeCountThenSpares([&] { Add(); });
                return;
            }
        }

        // If any of the three fails nothing is offered, and a drive query then goes on to the
        // replacement.
        if (!replace && array->HasOperation(kMoveArray) && allMatch) {
            Core::CapabilityFinder finder(array->GetOperation(kMoveArray)->GetCapability(array));
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"));
            if (const CapabilityPtr choices = finder.FindFirst()) {
                ForEachSubCapability(choices, [&](const CapabilityPtr& option) {
                    // An identifier that matches none of the controller's drives is left out of
                    // the offer.
                    if (const Core::DevicePtr drive = FirstDeviceWithValue(controllerDrives, "ATTR_NAME_UNIQUE_ID",
                                                                           option->GetValueFor("ATTR_NAME_UNIQUE_ID")))
                        offered.Add(drive, option->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE",
                                                                         "ATTR_VALUE_CURRENT_VALUE_TRUE"));
                });
            }
        }

        std::vector<std::string> replaceOptions;
        // Keeps -1 when the operation states no number, and then no list can match it.
        int requiredCount = -1;
        if (replace) {
            GetReplaceArrayOptions(array, selector, replaceOptions, requiredCount);
            if (!replaceOptions.empty()) {
                // The list also holds drive identifiers; entries without a drive type word are
                // skipped.
                if (driveType == "?") {
                    printer_.PrintLine("Available options are:");
                    for (const std::string& entry : replaceOptions) {
                        const std::string word = DriveTypeWordOf(entry);
                        if (!word.empty())
                            printer_.PrintLine("   " + word);
                    }
                }
                // The opposite choice from the same list: interface values match no drive
                // identifier and drop out.
                for (const std::string& entry : replaceOptions) {
                    if (const Core::DevicePtr drive =
                            FirstDeviceWithValue(controllerDrives, "ATTR_NAME_UNIQUE_ID", entry))
                        offered.Add(drive, false);
                }
                // The types have been listed, so a drive list on the same line is not acted on.
                if (driveType == "?")
                    return;
            }
        }

        if (drives == "?" || driveType == "?") {
            // The first pass leaves a query to the replacement when it has no drives to offer
            // itself or when the types are asked for, since those come from the replacement's
            // groups.
            if (!replace && (offered.addresses.empty() || driveType == "?")) {
                retryAsReplacement(expanded, confirmed);
            } else if (driveType != "?") {
                // Separates an operation with nothing to offer from an array that lacks the
                // operation.
                if (array->HasOperation(operationName))
                    printer_.PrintLine(offered.addresses.empty() ? std::string(kNoOptions) : offered.text);
                else
                    printer_.PrintUnsupportedOperation(array, operationName);
            } else {
                // Reached in the second pass when the replacement named no types. The interfaces
                // found on the controller are shown instead, each once thanks to the set.
                std::set<std::string> interfaces;
                for (const Core::DevicePtr& drive :
                     FindDevicesOfType(FindNamedControllerAncestor(first), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {}))
                    interfaces.insert(drive->GetValueFor("ATTR_NAME_INTERFACE"));
                std::string answer = "\n";
                if (interfaces.empty())
                    answer += std::string("   ") + kNoOptions + "\n";
                else {
                    answer += "Available options are:";
                    for (const std::string& value : interfaces)
                        answer += "\n   " + DriveTypeWordOf(value);
                    answer += "\n";
                }
                printer_.PrintLine(answer);
            }
            return;
        }

        // Tested after the queries, because drivetype=? is valid without a drive list.
        if (drives.empty()) {
            printer_.PrintError("No drive list (drives=xxx) was supplied with the command.");
            return;
        }
        ModifyBranch branch;
        branch.forced = forced;
        // With spares= given the question is pointless, and the check for unused parameters would
        // trip over the entry still kept for the assignment.
        if (!sparesGiven) {
            if (!replace && array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
                ConfirmUnlessForced(branch, kSparesQuestion);
            if (branch.stop)
                return;
            utilities.CheckUnusedParameters(branch.stop);
        }
        // Asked in the first pass only, so a retry does not bring the same question up again.
        if (!branch.stop && !replace &&
            DrivesDifferInSize(utilities, FindNamedControllerAncestor(first), expanded, driveType))
            ConfirmUnlessForced(branch, kSameSizeDrivesQuestion);
        if (!branch.stop)
            RequireTargetType(utilities, branch.stop, "ATTR_VALUE_TYPE_ARRAY",
                              "The specified target must be an array.");
        // Catches a declined question, a wrong target and errors printed earlier, before any
        // argument is added.
        if (branch.stop || !IsCommandErrorFree())
            return;

        // No move available is not an error in the first pass; the second pass is the one that
        // reports a missing operation.
        if (!array->HasOperation(operationName)) {
            if (!replace)
                retryAsReplacement(expanded, confirmed);
            else
                printer_.PrintUnsupportedOperation(array, kReplaceArray);
            return;
        }
        const Core::DeviceOperationPtr operation = array->GetOperation(operationName);
        bool lastExposureConfirmed = false;
        // Declared outside the block so that the guard on the arguments has ended before the
        // result leads to a spare assignment or a retry.
        bool run = false;
        {
            OperationArgumentGuard guard(operation);
            bool countRight = true;
            // A replacement must name exactly the stated number: if 4 are required, 3 and 5 both
            // fail. A stated number of -1 equals no size, so that case is refused too.
            if (replace && static_cast<long long>(newDrives.Size()) != requiredCount) {
                // Without a count from the operation there is no number to name.
                printer_.PrintError(requiredCount >= 0 ? "Invalid number of drives specified. There must be " +
                                                             Common::IntToString(requiredCount) + " drives specified."
                                                       : std::string("Invalid number of drives specified."));
                countRight = false;
            }
            Core::DeviceList optionDrives;
            // The offered addresses are resolved to devices, so that the comparison below can go
            // by identifier and not by the way an address is written.
            if (!offered.addresses.empty()) {
                std::string ignored;
                optionDrives = CMFacade::ResolveDriveDevices(controller, ignored, JoinAddresses(offered.addresses), "",
                                                             namedAll, rangeHit);
            }
            // A wrong count has printed its own error already; this adds the list as the user
            // typed it.
            if (newDrives.IsEmpty() || !countRight) {
                printer_.PrintError("Invalid drive(s) specified: " + drives);
                Reread(array);
                return;
            }

            // Holds only drives that were both named and offered. As a set it counts a repeated
            // drive once.
            std::set<std::string> chosen;
            bool interfaceAdded = false;
            for (const Core::DevicePtr& drive : newDrives) {
                // Reset for each drive, so after the loop it speaks for the last drive in the list
                // alone.
                lastExposureConfirmed = false;
                const bool exposed = IsDriveExposedToOs(drive);
                bool bootAsked = false;
                // A boot drive has its own question even if the general one was answered in the
                // first pass; a refusal ends the command with nothing sent.
                if (!forced && exposed && IsDriveBootTarget(drive)) {
                    if (!PromptUser(GetCLIDeviceName(drive, 0) + kBootTargetDriveQuestion, true, nullptr))
                        return;
                    // Spares the user the general question for the same drive.
                    bootAsked = true;
                }
                const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
                const bool found = static_cast<bool>(FirstDeviceWithValue(optionDrives, "ATTR_NAME_UNIQUE_ID", id));
                if (found) {
                    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                           Core::AttributeValue(id));
                    chosen.insert(id);
                    // The replacement takes one interface for the new array; it comes from the
                    // first drive that was offered.
                    if (replace && !interfaceAdded) {
                        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_INTERFACE",
                                               Core::AttributeValue(drive->GetValueFor("ATTR_NAME_INTERFACE")));
                        interfaceAdded = true;
                    }
                }
                // Asked for each exposed drive until the command ends, unless forced or already
                // confirmed by the first pass.
                if (exposed && !forced && !confirmed && !bootAsked) {
                    if (!PromptUser(kExposedDrivesQuestion, true, nullptr))
                        return;
                    lastExposureConfirmed = true;
                }
                // In a replacement one drive that is not offered ends the command. A move goes on
                // without it in the arguments.
                if (!found && replace) {
                    printer_.PrintError("Invalid drive specified: " + DriveAddress(drive) + "\n");
                    printer_.PrintLine(offered.text);
                    Reread(drive);
                    return;
                }
            }

            // The sizes are compared first and then each present drive is looked for. With A and B
            // in the array, choosing A and C gives equal sizes but B is missing, so it is a
            // change. An array with no drives found never counts as unchanged.
            bool unchanged = !current.IsEmpty() && chosen.size() == current.Size();
            for (const std::string& id : currentIds)
                unchanged = unchanged && chosen.count(id) != 0;
            if (unchanged) {
                printer_.PrintError("No changes to the current array configuration have been made.");
                return;
            }
            if (replace)
                operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_REPLACE_TYPE",
                                       Core::AttributeValue("ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"));
            // Only success is kept. A failed move is not reported here, because the replacement
            // may still do what was asked.
            run = array->PerformOperation(operation).IsSuccess();
        }
        // The spares come last, since the assignment has to work on the array with its new drives.
        if (run) {
            if (sparesGiven && sparesValue != "none")
                Spares(true, forced);
            return;
        }
        // The list goes back as it was typed, and the new pass parses it again. The flag passed on
        // keeps an answered question from being asked twice.
        if (!replace) {
            retryAsReplacement(drives, lastExposureConfirmed);
            return;
        }
        // Only a failed replacement gets here, and there is nothing left to try.
        printer_.PrintError("Invalid drive(s) specified: " + ParseDriveList(printer_, drives, false));
        // Brings the device tree back in line with the controller after the failed attempt.
        Reread(array);
        return;
    }

    // The list named a drive that does not exist, or one twice.
    if (!sparesGiven && !forced && !replace && array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        PromptUser(kSparesQuestion, true, nullptr);
}

} // namespace VWDCML_PRIVATE
