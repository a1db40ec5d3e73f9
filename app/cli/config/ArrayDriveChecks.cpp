// Checks of a drive list meant for a new array, shared by the commands that
// build arrays: one interface for all usable drives, the typed drive type,
// drive states, and whether the drives differ in size.
#include "app/cli/config/CreateCommands.h"
#include "app/cli/engine/StorageUTILS.h"

namespace VWDCML_PRIVATE {

namespace {

const char kDriveCheckMixedTypes[] =
    "The array could not be created because drives of differing types were specified (e.g. you can't mix sas, sata, "
    "solid state sas (ss_sas), or solid state sata (ss_sata) etc). Use the \"drivetype\" parameter to specify drive "
    "type.";
const char kDriveCheckState[] =
    "One or more drives specified are currently in a state that is preventing the operation "
    "from completing. Use the \"show\" command to check the status of the drives you are "
    "attempting to use.";

// Drives the resolver could not find are left for the array creation to
// report, as are its own errors.
Core::DeviceList ResolveListedDrives(const Core::DevicePtr& controller, const std::string& drives,
                                     const std::string& driveType)
{
    std::string error;
    bool namedAllUnassigned = false;
    bool rangeHitUnassigned = false;
    return CMFacade::ResolveDriveDevices(controller, error, drives, driveType, namedAllUnassigned, rangeHitUnassigned);
}

bool IsDriveStateUsable(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
           drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

} // namespace

bool CheckArrayDriveTypes(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& drives,
                          const std::string& driveType)
{
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType);
    std::string reference;
    for (const Core::DevicePtr& drive : ResolveListedDrives(controller, drives, driveType)) {
        const bool eligible =
            drive->HasAttribute("ATTR_NAME_INTERFACE") &&
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") &&
            IsDriveStateUsable(drive);
        if (eligible) {
            const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
            if ((!reference.empty() && interface != reference) || (!driveType.empty() && interface != wanted)) {
                utilities.printer.PrintError(kDriveCheckMixedTypes);
                return true;
            }
            reference = interface;
        } else if (!IsDriveStateUsable(drive)) {
            // An assigned drive in a good state is the array creation's
            // concern, not a reason to refuse here.
            utilities.printer.PrintError(kDriveCheckState);
            return true;
        }
    }
    return false;
}

bool DrivesDifferInSize(StorageUTILS&, const Core::DevicePtr& controller, const std::string& drives,
                        const std::string& driveType)
{
    const Core::DeviceList listed = ResolveListedDrives(controller, drives, driveType);
    if (listed.IsEmpty() || !(*listed.begin())->HasAttribute("ATTR_NAME_MARKETING_BLOCKS"))
        return false;
    const std::string first = (*listed.begin())->GetValueFor("ATTR_NAME_MARKETING_BLOCKS");
    for (const Core::DevicePtr& drive : listed) {
        if (drive->HasAttribute("ATTR_NAME_MARKETING_BLOCKS") &&
            drive->GetValueFor("ATTR_NAME_MARKETING_BLOCKS") != first)
            return true;
    }
    return false;
}

} // namespace VWDCML_PRIVATE
