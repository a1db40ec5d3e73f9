// Moves a logical drive off its array: onto another array of the same
// controller named by its label, or onto a new array of unassigned drives.
// What may be chosen comes from the move operation's own capability.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/DriveMoveHelpers.h"
#include "app/cli/config/DriveTypeWords.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kMoveDrive[] = "OPERATION_WRITE_MOVE_LOGICAL_DRIVE";
const char kExistingArray[] = "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY";
const char kNewArray[] = "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
const char kMoveAnyDriveType[] = "ATTR_NAME_DEFAULT_VALUE";
const char kLongMoveQuestion[] = "Moving a logical drive is a time-consuming operation. It may take a long time to "
                                 "complete. Continue (y/n)?";

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

struct MoveOptions {
    std::vector<std::string> texts;
    int requiredCount = -1;
};

// What the move offers for one move type: the destination arrays (every
// attribute text of each offered array), the interfaces of the new-array
// groups (types only), or the drives of the groups the selector picks
// together with the count a new array must have. False when the drive
// offers no move, or the move no move type.
bool GetMoveLogicalDriveOptions(const Core::DevicePtr& drive, const std::string& moveType, const std::string& selector,
                                bool typesOnly, MoveOptions& options)
{
    options = MoveOptions();
    if (!drive->HasOperation(kMoveDrive))
        return false;
    Core::CapabilityFinder finder(drive->GetOperation(kMoveDrive)->GetCapability(drive));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_MOVE_TYPE"));
    const CapabilityPtr moveTypes = finder.FindFirst();
    if (!moveTypes)
        return false;
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", selector);
    ForEachSubCapability(moveTypes, [&](const CapabilityPtr& type) {
        if (type->GetValueFor("ATTR_NAME_MOVE_TYPE") != moveType)
            return;
        ForEachSubCapability(type, [&](const CapabilityPtr& parameter) {
            ForEachSubCapability(parameter, [&](const CapabilityPtr& option) {
                if (moveType == kExistingArray) {
                    for (auto it = option->AttributesBegin(); it != option->AttributesEnd(); ++it)
                        options.texts.push_back(it->second.ToString());
                    return;
                }
                if (typesOnly) {
                    if (option->HasAttribute("ATTR_NAME_INTERFACE"))
                        options.texts.push_back(option->GetValueFor("ATTR_NAME_INTERFACE"));
                    return;
                }
                if (option->GetValueFor("ATTR_NAME_INTERFACE") != wanted && selector != kMoveAnyDriveType)
                    return;
                ForEachSubCapability(option, [&](const CapabilityPtr& drives) {
                    if (drives->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"))
                        Common::ParseInt32(drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"),
                                           options.requiredCount);
                    ForEachSubCapability(drives, [&](const CapabilityPtr& entry) {
                        if (entry->HasAttribute("ATTR_NAME_UNIQUE_ID"))
                            options.texts.push_back(entry->GetValueFor("ATTR_NAME_UNIQUE_ID"));
                    });
                });
            });
        });
    });
    return true;
}

Core::DeviceList DevicesOfType(const Core::DevicePtr& root, const std::string& type)
{
    return FindDevicesOfType(root, type, {});
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& entry : texts) {
        if (entry == text)
            return true;
    }
    return false;
}

bool SameSizeAndInterface(const Core::DevicePtr& drive, const Core::DevicePtr& model)
{
    return drive->HasAttribute("ATTR_NAME_MARKETING_BLOCKS") &&
           drive->GetValueFor("ATTR_NAME_MARKETING_BLOCKS") == model->GetValueFor("ATTR_NAME_MARKETING_BLOCKS") &&
           drive->GetValueFor("ATTR_NAME_INTERFACE") == model->GetValueFor("ATTR_NAME_INTERFACE");
}

// How many of the chosen drives match the first in size and interface.
int CountLikeFirst(const Core::DeviceList& drives)
{
    const Core::DevicePtr first = *drives.begin();
    if (!first->HasAttribute("ATTR_NAME_MARKETING_BLOCKS") || !first->HasAttribute("ATTR_NAME_INTERFACE"))
        return 1;
    int count = 0;
    for (const Core::DevicePtr& drive : drives) {
        if (drive == first || SameSizeAndInterface(drive, first))
            ++count;
    }
    return count;
}

// Whether the controller holds enough like drives that a mixed choice looks
// like an oversight: the first drive with enough partners is asked about.
bool ControllerHasEnoughLikeDrives(const Core::DeviceList& controllerDrives, int required)
{
    for (const Core::DevicePtr& candidate : controllerDrives) {
        if (!candidate->HasAttribute("ATTR_NAME_MARKETING_BLOCKS") || !candidate->HasAttribute("ATTR_NAME_INTERFACE"))
            continue;
        int like = 0;
        for (const Core::DevicePtr& drive : controllerDrives) {
            if (SameSizeAndInterface(drive, candidate))
                ++like;
        }
        if (like >= required)
            return true;
    }
    return false;
}

} // namespace

void StorageCLI::MigrateLogicalDrive(const Core::DevicePtr& logicalDrive, const std::string& newArray,
                                     const std::string& drives, const std::string& driveType, bool forced)
{
    const std::string selector = driveType.empty() ? std::string(kMoveAnyDriveType) : driveType;
    if (!CMFacade::IsDeviceOfType(logicalDrive, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        printer_.PrintError("The specified target must be a logicaldrive.");

    const Core::DevicePtr sourceArray = GetOwningArray(logicalDrive);
    const Core::DevicePtr controller = FindNamedControllerAncestor(logicalDrive);
    const Core::DeviceList controllerDrives = DevicesOfType(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    const Core::DeviceList controllerArrays = DevicesOfType(controller, "ATTR_VALUE_TYPE_ARRAY");
    const std::string label = ToUpperCase(newArray);
    MoveOptions options;
    // The drive types a new array may take: the answer to "?", and the list
    // under the refusal of a word drivetype= does not take.
    const auto answerDriveTypes = [&] {
        if (!GetMoveLogicalDriveOptions(logicalDrive, kNewArray, "?", true, options)) {
            printer_.PrintUnsupportedOperation(logicalDrive, kMoveDrive);
            return;
        }
        std::string lines;
        for (const std::string& value : options.texts) {
            const std::string word = DriveTypeWordOf(value);
            if (!word.empty())
                lines += "\n   " + word;
        }
        const std::string answer = lines.empty() ? std::string("There are no options currently available.")
                                                 : "Available options are:" + lines;
        AnswerQueryOrRefuse(printer_, driveType, "Invalid drive type specified.", answer);
    };
    if (!driveType.empty() && driveType != "?" && !IsAcceptedDriveTypeWord(driveType)) {
        answerDriveTypes();
        return;
    }

    Core::DevicePtr destination;
    Core::DeviceList newDrives;
    if (!newArray.empty()) {
        if (newArray == "?") {
            if (!GetMoveLogicalDriveOptions(logicalDrive, kExistingArray, selector, false, options)) {
                printer_.PrintUnsupportedOperation(logicalDrive, kMoveDrive);
                return;
            }
            if (options.texts.empty()) {
                printer_.PrintLine("There are no options currently available.");
                return;
            }
            printer_.PrintLine("Available options are:");
            for (const std::string& text : options.texts) {
                const Core::DevicePtr array = FirstDeviceWithValue(controllerArrays, "ATTR_NAME_UNIQUE_ID", text);
                if (array)
                    printer_.PrintLine("   array " + array->GetValueFor("ATTR_NAME_ARRAY_LABEL"));
            }
            return;
        }
        destination = FirstDeviceWithValue(controllerArrays, "ATTR_NAME_ARRAY_LABEL", label);
        if (!destination)
            printer_.PrintError("Invalid array");
    } else {
        // A malformed list is reported by the parser and comes back empty.
        const std::string expanded = ParseDriveList(printer_, drives, true);
        if (expanded.empty() && !drives.empty())
            return;
        std::string resolveError;
        bool namedAll = false;
        bool rangeHit = false;
        newDrives = CMFacade::ResolveDriveDevices(controller, resolveError, expanded, "", namedAll, rangeHit);
        if (drives == "?") {
            const std::string querySelector = selector == "?" ? std::string(kMoveAnyDriveType) : selector;
            if (!GetMoveLogicalDriveOptions(logicalDrive, kNewArray, querySelector, false, options)) {
                printer_.PrintUnsupportedOperation(logicalDrive, kMoveDrive);
                return;
            }
            if (options.texts.empty()) {
                printer_.PrintLine("   There are no options currently available.");
                return;
            }
            printer_.PrintLine("Available options are:");
            for (const std::string& text : options.texts) {
                const Core::DevicePtr drive = FirstDeviceWithValue(controllerDrives, "ATTR_NAME_UNIQUE_ID", text);
                if (drive)
                    printer_.PrintLine("   " + GetPhysicalDriveName(drive, 0, true));
            }
            return;
        }
        // A missing or repeated drive would move the volume onto the drives
        // that remain.
        if (!resolveError.empty()) {
            printer_.PrintError(resolveError);
            return;
        }
        if (newDrives.IsEmpty() && driveType != "?") {
            printer_.PrintError("Invalid parameters.");
            return;
        }
    }
    if (!IsCommandErrorFree())
        return;

    if (driveType == "?") {
        answerDriveTypes();
        return;
    }

    MoveOptions existing;
    MoveOptions fresh;
    if (!GetMoveLogicalDriveOptions(logicalDrive, kExistingArray, selector, false, existing) ||
        !GetMoveLogicalDriveOptions(logicalDrive, kNewArray, selector, false, fresh)) {
        printer_.PrintUnsupportedOperation(logicalDrive, kMoveDrive);
        return;
    }

    ModifyBranch branch;
    branch.forced = forced;
    ParameterList pairs;
    const auto addPair = [&pairs](const std::string& name, const std::string& value) {
        pairs.PushBack(Common::pair<std::string, std::string>(name, value));
    };
    if (!newArray.empty()) {
        destination = Core::DevicePtr();
        for (const std::string& text : existing.texts) {
            for (const Core::DevicePtr& array : controllerArrays) {
                if (!destination && array->HasAttributeWithValue("ATTR_NAME_UNIQUE_ID", text) &&
                    array->HasAttributeWithValue("ATTR_NAME_ARRAY_LABEL", label))
                    destination = array;
            }
        }
        if (!destination) {
            printer_.PrintError("Invalid array");
            return;
        }
        if (Common::StringToUInt64(destination->GetValueFor("ATTR_NAME_FREE_BLOCKS")) <
            Common::StringToUInt64(logicalDrive->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"))) {
            printer_.PrintError("There is not enough free space on the destination array");
            return;
        }
        if (!destination->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
            !sourceArray->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
            printer_.PrintError("The array status is NOT okay. Cannot perform operation");
            return;
        }
        if (!CMFacade::AllArrayLogicalDrivesOk(destination) || !CMFacade::AllArrayLogicalDrivesOk(sourceArray)) {
            printer_.PrintError("One or more logical drives on the array is not okay. Cannot perform operation");
            return;
        }
        // The source array goes as soon as its last logical drive leaves.
        if (CMFacade::CountArrayLogicalDrives(sourceArray) == 1)
            ConfirmUnlessForced(branch, "Array " + sourceArray->GetValueFor("ATTR_NAME_ARRAY_LABEL") +
                                            " will be deleted as soon as the move operation is started.  The "
                                            "physical drives assigned to this array will be in a transient state "
                                            "will not be available until the move operation completes. Continue "
                                            "(y/n)?");
        if (branch.stop)
            return;
        addPair("ATTR_NAME_UNIQUE_ID", destination->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        addPair("ATTR_NAME_MOVE_TYPE", kExistingArray);
    } else {
        if (static_cast<long long>(newDrives.Size()) != fresh.requiredCount) {
            // Without a count from the operation there is no number to name.
            std::string message = "The number of physical drives you may select is constrained by the existing "
                                  "logical drive configuration";
            message += fresh.requiredCount >= 0 ? " to " + Common::IntToString(fresh.requiredCount) + " drive(s)."
                                                : ".";
            if (controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                  "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"))
                message += "\nNote that predictive failure drive(s) cannot be used if the controller is in "
                           "Predictive Spare Activation mode";
            printer_.PrintError(message);
            return;
        }
        if (CountLikeFirst(newDrives) != fresh.requiredCount &&
            ControllerHasEnoughLikeDrives(controllerDrives, fresh.requiredCount))
            ConfirmUnlessForced(branch, kSameSizeDrivesQuestion);
        if (branch.stop)
            return;
        addPair("ATTR_NAME_MOVE_TYPE", kNewArray);
        addPair("ATTR_NAME_INTERFACE",
                selector == kMoveAnyDriveType ? (*newDrives.begin())->GetValueFor("ATTR_NAME_INTERFACE") : selector);
        bool anyExposed = false;
        for (const Core::DevicePtr& drive : newDrives) {
            const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
            if (!Contains(fresh.texts, id)) {
                printer_.PrintError("Invalid parameters.");
                return;
            }
            if (!forced && IsDriveExposedToOs(drive)) {
                anyExposed = true;
                if (IsDriveBootTarget(drive))
                    ConfirmUnlessForced(branch, GetCLIDeviceName(drive, 0) + kBootTargetDriveQuestion);
                if (branch.stop)
                    return;
            }
            addPair("ATTR_NAME_UNIQUE_ID", id);
        }
        if (anyExposed)
            ConfirmUnlessForced(branch, kExposedDrivesQuestion);
        if (branch.stop)
            return;
    }

    ConfirmUnlessForced(branch, kLongMoveQuestion);
    if (!branch.stop)
        RunOperationWithParameters(*utilities_, kMoveDrive, pairs);
}

} // namespace VWDCML_PRIVATE
