// The create command's first step: the array that receives the new logical
// drive. On a controller it is the array the named drives make up, or a new
// array built from them after their types, states and exposure to the
// operating system are checked and the risky choices confirmed.
#include "app/cli/config/CCreateOp.h"

#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

// Settles which array a new logical drive goes into and, when needed, creates that array.
// SelectTargetArray leaves a target that is not a controller alone; for a controller it resolves
// the drive text to devices, then either looks up the array those drives form or hands them to
// CreateArrayFromDrives. That method does its checks and questions first and runs the operation
// last, so a refusal or a declined question creates nothing. A drive text that yields no devices
// ends in a message or, for "?", in the list from AnswerDrivesQuery. The caller's target is
// replaced only on success.
const char kCreateArray[] = "OPERATION_WRITE_CREATE_ARRAY";
const char kUnassigned[] = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";

// More usable drives than this in a RAID 4 or 5 array warrant a warning.
const std::size_t kRecommendedParityDrives = 14;

const char kMixedTypes[] =
    "The array could not be created because drives of differing types were specified (e.g. you can't mix sas, sata, "
    "solid state sas (ss_sas), or solid state sata (ss_sata) etc). Use the \"drivetype\" parameter to specify drive "
    "type.";
const char kDriveState[] = "One or more drives specified are currently in a state that is preventing the operation "
                           "from completing. Use the \"show\" command to check the status of the drives you are "
                           "attempting to use.";
const char kBootTarget[] = " This drive is visible to the OS and has been set as a boot target. This may result in "
                           "data might be lost. Continue? (y/n)";
const char kPredictive[] =
    " You have selected at least one physical drive which is in a predictive failure state. Using a drive that is in "
    "this state is not recommended as it may increase the chance of array failure and lead to potential data loss. "
    "Continue? (y/n)";
const char kExposed[] = "One or more selected drive are currently exposed to the OS. This action will cause the "
                        "physical drive(s) to be removed from the operating system. Continue? (y/n)";
const char kPreviouslyAssigned[] = "\nWarning: The specified range included drives that were previously\n"
                                   "         assigned and will be omitted from the resulting logical\n"
                                   "         drive.\n";

// A drive with a predicted failure still counts as usable here; CreateArrayFromDrives asks the
// user about it instead of refusing it.
bool IsOkOrPredictive(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
           drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

bool IsUnassigned(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", kUnassigned);
}

bool IsExposedToOs(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
}

} // namespace

// For a controller already found to lack the create operation. HBA mode is tested first so that
// its own message takes the place of the general one.
void CCreateOp::ReportCreateArrayUnavailable(const Core::DevicePtr& controller) const
{
    if (CMFacade::IsHbaModeActive(controller))
        ReportHbaMode(controller);
    else
        printer2_.PrintUnsupportedOperation(controller, kCreateArray);
}

// The target is both input and output: on true it holds the array to go on with. False means the
// command ends here, after a refusal, a declined question or an answered "?" query.
bool CCreateOp::SelectTargetArray(Common::shared_ptr<Core::Device>& target)
{
    if (!target->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return true;
    // The default is stored in the shared field, not in a local, because the branch for an empty
    // result compares the same field to choose its message.
    if (texts_.drives.empty())
        texts_.drives = "allunassigned";

    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    std::string error;
    bool namedAllUnassigned = false;
    bool rangeHitUnassigned = false;
    // The last two arguments come back as flags. Either one sends the drives to array creation;
    // with neither set, the drives must already make up an array.
    const Core::DeviceList drives = CMFacade::ResolveDriveDevices(controller, error, texts_.drives, texts_.driveType,
                                                                  namedAllUnassigned, rangeHitUnassigned);
    if (!error.empty()) {
        printer2_.PrintError(error);
        return false;
    }
    if (!drives.IsEmpty()) {
        if (namedAllUnassigned || rangeHitUnassigned) {
            const Core::DevicePtr array = CreateArrayFromDrives(target, drives);
            if (!array)
                return false;
            target = array;
            // Set only when this call built the array; an existing array found through its drives
            // leaves the flag as it was.
            createdArray_ = true;
            return true;
        }
        // The error text and the array are tested separately, because a null array without a text
        // must also end the command.
        const Core::DevicePtr array = facade_.ValidateDrivesForArray(drives, error);
        if (!error.empty()) {
            printer2_.PrintError(error);
            return false;
        }
        if (!array)
            return false;
        target = array;
        return true;
    }

    // No drive matched, and the reason picks the message. The default text is tested first, so a
    // controller with no unassigned drives gets that message whether or not it offers the create
    // operation.
    if (texts_.drives == "allunassigned") {
        printer2_.PrintError("The specified controller does not have any unassigned physical drives on it.");
    } else if (controller->HasOperation(kCreateArray)) {
        if (texts_.drives == "?")
            AnswerDrivesQuery(controller);
        else
            printer2_.PrintError("None of the specified physical drives were detected. Use the \"show\" command on "
                                 "devices to show additional details about the configuration.");
    } else {
        ReportCreateArrayUnavailable(controller);
    }
    return false;
}

// Walks the operation's description: the children of its first capability are interface groups,
// and their children are the drives on offer. The operation is used without a test, so the caller
// must have checked HasOperation first.
void CCreateOp::AnswerDrivesQuery(const Core::DevicePtr& controller) const
{
    std::string text = "\n\"drives\" Available options are:\n";
    const Core::DeviceOperationPtr operation = controller->GetOperation(kCreateArray);
    const CMFacade::CapabilityPtr groups = Core::CapabilityFinder(operation->GetCapability(controller)).FindFirst();
    int listed = 0;
    if (groups) {
        for (auto group = groups->SubCapabilitiesBegin(); group != groups->SubCapabilitiesEnd(); ++group) {
            const std::string interface = (*group)->GetValueFor("ATTR_NAME_INTERFACE");
            // The wanted type is compared with the raw attribute value, so the field has to hold
            // that form and not the word shown to users.
            if (!texts_.driveType.empty() && interface != texts_.driveType)
                continue;
            // Appended in parts: GCC 12 reports a false -Wrestrict on "text" + std::string.
            text.append(1, '\n').append(LookupCLIString(interface)).append(1, '\n');
            for (auto drives = (*group)->SubCapabilitiesBegin(); drives != (*group)->SubCapabilitiesEnd(); ++drives) {
                text += CMFacade::GetDriveListText(controller, *drives);
                ++listed;
            }
        }
    }
    // Drives are counted, not groups, so a group heading without drives under it still ends in
    // "None".
    if (listed > 0)
        printer2_.PrintLine(text);
    else
        printer2_.PrintLine(text + (texts_.driveType.empty() ? std::string() : LookupCLIString(texts_.driveType)) +
                            "\n None");
}

// Returns the new array, or null after a refusal, a declined question or a result without a
// matching array. The target only serves to find the controller and, being passed by value, does
// not change for the caller.
Common::shared_ptr<Core::Device> CCreateOp::CreateArrayFromDrives(Common::shared_ptr<Core::Device> target,
                                                                  const Core::DeviceList& drives)
{
    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    if (!controller->HasOperation(kCreateArray)) {
        ReportCreateArrayUnavailable(controller);
        return Core::DevicePtr();
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(kCreateArray);
    // The limit itself is allowed: with a maximum of 16, a list of 16 drives passes and one of 17
    // is refused. A controller that states no maximum skips the check.
    if (controller->HasAttribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY") &&
        Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_DRIVES_PER_ARRAY")) < drives.Size()) {
        printer2_.PrintError("The number of drives specified exceeds the maximum number of drives per array for this "
                             "controller which is " +
                             controller->GetValueFor("ATTR_NAME_MAX_DRIVES_PER_ARRAY"));
        return Core::DevicePtr();
    }

    std::string firstInterface;
    std::size_t usable = 0;
    std::size_t assigned = 0;
    bool predictive = false;
    bool exposed = false;
    bool stopped = false;
    Core::DeviceList members;
    for (const Core::DevicePtr& drive : drives) {
        if (stopped)
            break;
        const bool unassigned = IsUnassigned(drive);
        // Unassigned drives must agree with the first one's interface and with the requested type,
        // if there is one. Given two SAS drives and then a SATA drive, the third one stops the
        // loop. Drives already assigned skip the type and state checks and are only counted.
        if (drive->HasAttribute("ATTR_NAME_INTERFACE") && unassigned && IsOkOrPredictive(drive)) {
            const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
            if ((!firstInterface.empty() && interface != firstInterface) ||
                (!texts_.driveType.empty() && interface != texts_.driveType)) {
                printer2_.PrintError(kMixedTypes);
                stopped = true;
            } else {
                firstInterface = interface;
                ++usable;
                if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"))
                    predictive = true;
            }
        } else if (!unassigned) {
            ++assigned;
        } else if (!IsOkOrPredictive(drive)) {
            printer2_.PrintError(kDriveState);
            stopped = true;
        }
        // Leaves before a refused drive is collected or asked about. The test at the top of the
        // loop does the same for a boot target question declined at the end of the previous pass.
        if (stopped)
            break;
        // Exposure is only noted here, so that one question after the loop covers all the drives.
        if (unassigned) {
            members.PushBack(drive);
            if (!forced_ && IsExposedToOs(drive))
                exposed = true;
        }
        // Asked even when forced: a boot target's data would be lost.
        if (IsExposedToOs(drive) &&
            drive->HasAttributeWithValue("ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE") &&
            !PromptUser(GetCLIDeviceName(drive, 0) + kBootTarget, true, nullptr))
            stopped = true;
    }

    // These two questions wait until the whole list has passed the type and state checks, and each
    // is asked once however many drives it concerns. Declining the first skips the second.
    if (!stopped && !forced_) {
        bool accepted = true;
        if (predictive) {
            accepted = PromptUser(kPredictive, true, nullptr);
            if (!accepted) {
                printer2_.PrintError("Array not created.");
                stopped = true;
            }
        }
        if (!stopped && exposed && accepted && !PromptUser(kExposed, true, nullptr)) {
            printer2_.PrintError("Array not created.");
            stopped = true;
        }
    }
    if (stopped)
        return Core::DevicePtr();
    // Both counts are needed: the notice makes sense only if some drives were left out and others
    // remain.
    if (assigned > 0 && usable > 0)
        printer2_.PrintLine(kPreviouslyAssigned);
    // At RAID 5, 15 usable drives bring up the question and 14 do not. Already assigned drives do
    // not count towards this number.
    if (usable > kRecommendedParityDrives && (texts_.raidLevel == "5" || texts_.raidLevel == "4") && !forced_ &&
        !PromptUser(LookupCLIString("STR_WARNING_MAX_PDRIVES"), true, nullptr))
        return Core::DevicePtr();

    // Only the collected unassigned drives are passed on, each by its unique ID.
    for (const Core::DevicePtr& drive : members) {
        if (drive->HasAttribute("ATTR_NAME_UNIQUE_ID"))
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   Core::AttributeValue(drive->GetValueFor("ATTR_NAME_UNIQUE_ID")));
    }
    // The first step that changes the controller; every check and question has to come before it.
    const Core::OperationReturn result = controller->PerformOperation(operation);
    facade_.CheckOperationReturn(result);

    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", result.GetValueFor("ATTR_NAME_ARRAY_NUMBER")));
    // The number returned by the operation singles out the new array among those on the
    // controller. Without a number the result is null, so no search runs on an empty value.
    const Core::DevicePtr array = result.HasAttribute("ATTR_NAME_ARRAY_NUMBER")
                                      ? finder.FindFirst(Core::DeviceFinder::Subtree)
                                      : Core::DevicePtr();
    if (array)
        array->Refresh();
    return array;
}

} // namespace VWDCML_PRIVATE
