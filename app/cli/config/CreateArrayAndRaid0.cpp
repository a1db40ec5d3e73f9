// "create type=arrayr0": unassigned drives become arrays with a RAID 0
// logical drive each, in one controller operation. The operation's
// parameter description says which drives it takes, grouped by interface,
// and how many one run may take.
#include "app/cli/config/CreateCommands.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdlib>

namespace VWDCML_PRIVATE {

namespace {

const char kCreateArrayAndRaid0[] = "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0";
const char kRaid0ExposedQuestion[] =
    "One or more selected drive are currently exposed to the OS. This action will cause "
    "the physical drive(s) to be removed from the operating system. Continue? (y/n)";

// The "drives" answer for the groups the interface filter lets through, and
// the most drives one run may take (the last group member that says so).
struct Raid0DriveOptions {
    std::string text = "\n\"drives\" Available options are:\n";
    int limit = 0;
    std::string limitText = "0";
};

Raid0DriveOptions DescribeOfferedDrives(const Core::DevicePtr& target, const Core::DeviceOperationPtr& operation,
                                        const std::string& filter)
{
    Raid0DriveOptions options;
    const CMFacade::CapabilityPtr groups = Core::CapabilityFinder(operation->GetCapability(target)).FindFirst();
    if (!groups)
        return options;
    for (auto group = groups->SubCapabilitiesBegin(); group != groups->SubCapabilitiesEnd(); ++group) {
        const std::string interface = (*group)->GetValueFor("ATTR_NAME_INTERFACE");
        if (!filter.empty() && filter != "?" && interface != filter)
            continue;
        // Appended in parts: GCC 12 reports a false -Wrestrict on "text" + std::string.
        options.text.append(1, '\n').append(GetAttributeValueText("ATTR_NAME_INTERFACE", interface, "")).append(1, '\n');
        for (auto member = (*group)->SubCapabilitiesBegin(); member != (*group)->SubCapabilitiesEnd(); ++member)
            options.text += CMFacade::GetDriveListText(target, *member);
        for (auto member = (*group)->SubCapabilitiesBegin(); member != (*group)->SubCapabilitiesEnd(); ++member) {
            if (!(*member)->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"))
                continue;
            options.limitText = (*member)->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
            options.limit = static_cast<int>(std::strtol(options.limitText.c_str(), nullptr, 10));
        }
    }
    return options;
}

} // namespace

bool CreateArrayAndRaid0Command(StorageUTILS& utilities)
{
    ParameterList& parameters = utilities.parameters;
    const CLIPrinter& printer = utilities.printer;
    const bool forced = TakeFlagParameter(parameters, "forced");
    const std::string typedDrives = TakeParameterValue(parameters, "drives", "");
    const std::string driveType = TakeParameterValue(parameters, "drivetype", "");
    const std::string drives = ParseDriveList(printer, typedDrives, true);
    if (!IsCommandErrorFree())
        return false;

    // A stop lets the later checks and queries still answer.
    bool stopped = false;
    const Core::DevicePtr target = utilities.devices.begin()->second.first;
    if (utilities.RejectUnusedParameters()) {
        stopped = true;
    } else if (!CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
               !CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY")) {
        printer.PrintError("The specified target must either be a controller or an array.");
        stopped = true;
    }
    const std::string filter = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType);
    if (!driveType.empty() && driveType != "?" && filter == driveType) {
        printer.PrintError("Invalid parameters. " + driveType);
        stopped = true;
    }
    if (!target->HasOperation(kCreateArrayAndRaid0)) {
        printer.PrintUnsupportedOperation(target, kCreateArrayAndRaid0);
        return false;
    }

    const Core::DeviceOperationPtr operation = target->GetOperation(kCreateArrayAndRaid0);
    const Raid0DriveOptions options = DescribeOfferedDrives(target, operation, filter);
    if (drives == "?") {
        printer.PrintLine(options.text);
        stopped = true;
    }
    if (driveType == "?") {
        utilities.facade.AnswerDriveTypeQuery(target, driveType, true);
        return false;
    }
    if (stopped)
        return false;

    // The operation object is the device's: a run that stops must not leave
    // its drives on it.
    OperationArgumentGuard guard(operation);
    std::string error;
    bool namedAllUnassigned = false;
    bool rangeHitUnassigned = false;
    const Core::DeviceList listed =
        CMFacade::ResolveDriveDevices(target, error, drives, "", namedAllUnassigned, rangeHitUnassigned);
    // A written-out address that names no drive (or names one twice).
    if (!error.empty()) {
        printer.PrintError("Invalid drive(s) specified");
        return false;
    }
    int added = 0;
    bool exposed = false;
    for (const Core::DevicePtr& drive : listed) {
        const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
        const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
        if (!CMFacade::CapabilityOffersDeviceId(target, operation, id))
            continue;
        if (!forced && drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") &&
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"))
            exposed = true;
        if (!filter.empty() && interface != filter)
            continue;
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", id);
        ++added;
    }

    if (exposed && !PromptUser(kRaid0ExposedQuestion, true, nullptr)) {
        printer.PrintError("Array not created.");
        return false;
    }
    if (added == 0) {
        printer.PrintError("No valid drives specified.");
        printer.PrintLine(options.text);
        return false;
    }
    if (added > options.limit) {
        printer.PrintError("The number of drives specified exceeds the maximum number of drives per array for this "
                           "controller which is " +
                           options.limitText);
        return false;
    }
    const Core::OperationReturn result = target->PerformOperation(operation);
    // A refused run must not pass for a success.
    utilities.facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

} // namespace VWDCML_PRIVATE
