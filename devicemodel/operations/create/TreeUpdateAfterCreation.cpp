/*
 * Brings the device tree and the controller's boot settings in line after volumes have been
 * created, through two functions that do not call each other. One asks the operating system's
 * address map which new numbers are reachable, attaches a drive object for each of those and then
 * refreshes the objects around them. The other reads the controller parameters, blanks matching
 * boot entries in that copy and sends the copy back. Both return nothing and simply stop early
 * when a precondition fails.
 */
#include "devicemodel/operations/create/TreeUpdateAfterCreation.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

// Zeroes the boot entry when it names the drive; true when it did.
bool ClearBootEntry(Common::copy_ptr<SenseControllerParametersTrait::Structure>& parameters, const char* field,
                    const Core::Device& controller, const char* attribute, const std::string& driveId)
{
    if (!controller.HasAttributeWithValue(attribute, driveId))
        return false;
    // The span points into the caller's parameter block, so filling it changes the data that is
    // later sent back. A field that cannot be located counts as not cleared.
    auto bytes = Structures::FieldBytes("CONTROLLER_PARAMETERS", field, parameters.ByteSpan());
    if (!bytes)
        return false;
    std::fill(bytes->begin(), bytes->end(), std::uint8_t{0});
    return true;
}

} // namespace

void AddCreatedLogicalDrivesToTree(Schema::Array& array, const DriveMap& created)
{
    Core::DevicePtr controller = Core::FindOwningController(array.GetParent());
    auto* transport = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
    if (transport == nullptr)
        return;
    LogicalDeviceMap addresses(*transport);
    // The counter is 64 bits wide so that it can pass 0xFFFF and end the loop; a 16-bit one would
    // wrap to 0 if the map had more entries than that.
    for (std::uint64_t number = 0; number < created.GetEntryCount() && number <= 0xFFFF; ++number) {
        if (!created.IsSet(number))
            continue;
        auto found = addresses.Find(static_cast<std::uint16_t>(number));
        if (found == addresses.End())
            continue;
        Core::DevicePtr drive(new Schema::LogicalDrive(static_cast<std::uint16_t>(number), found->second));
        array.AddChild(drive);
        Core::Device::ReenumeratePredicate everything;
        drive->Reenumerate(everything);
        array.AddLogicalDrive(static_cast<std::uint16_t>(number));
        array.Refresh();
    }
    // Runs once all new drives are attached, so drives that were on the array before are refreshed
    // along with the new ones.
    for (auto child = array.ChildrenBegin(); child != array.ChildrenEnd(); ++child) {
        if ((*child)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            (*child)->Refresh();
    }
    if (Core::DevicePtr parent = array.GetParent())
        parent->Refresh();
}

void ClearBootVolumesOfArrayDrives(Core::Device& controller, Core::Device& array)
{
    // Command results go into this local object, which is dropped on return, so a failure here
    // leaves the outcome of the creation untouched.
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    SenseControllerCommand<SenseControllerParametersTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, controller, own) || !own.IsSuccess())
        return;
    auto parameters = sense.Data();
    bool cleared = false;
    Core::DeviceAssociationPtr drives = array.GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (drives) {
        for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it) {
            if (!(*it)->HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID"))
                continue;
            const std::string id = (*it)->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID");
            // Both entries are tested for each drive, and |= keeps an earlier hit when a later
            // test finds nothing.
            cleared |= ClearBootEntry(parameters, "sPrimaryBootLUN", controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY", id);
            cleared |=
                ClearBootEntry(parameters, "sSecondaryBootLUN", controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", id);
        }
    }
    if (!cleared)
        return;
    // The block just read is the one written, so fields other than the cleared boot entries go
    // back with the values the controller reported.
    SetControllerCommand<SetControllerParametersTrait> set(*parameters, 0);
    set.Data() = parameters;
    ExecuteBmicAndReportFailure(set, controller, own);
}

} // namespace Operations
