// The autoconfig command: a first logical drive on an empty boot
// controller, from its smallest drives of one kind, handed to the create
// command as if the user had typed the drives and the level.
#include "app/cli/config/AutoConfig.h"
#include "app/cli/config/CreateCommands.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/SizeFormatting.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Device.h"

#include <limits>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kAutoControllerKind[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// A drive's size in MiB, as sizes are compared here.
double DriveMiB(const Core::DevicePtr& drive)
{
    int unit = kUnitMB;
    return ConvertBlockTextToUnit(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), unit);
}

// port:box:bay, each part only when the drive has it.
std::string AutoConfigDriveAddress(const Core::DevicePtr& drive)
{
    std::string address;
    if (drive->HasAttribute("ATTR_NAME_PORT"))
        address += drive->GetValueFor("ATTR_NAME_PORT");
    if (drive->HasAttribute("ATTR_NAME_BOX"))
        address += ":" + drive->GetValueFor("ATTR_NAME_BOX");
    if (drive->HasAttribute("ATTR_NAME_BAY"))
        address += ":" + drive->GetValueFor("ATTR_NAME_BAY");
    return address;
}

// The first check the controller fails, as its message; empty when it
// passes them all.
std::string AutoConfigRefusal(const Core::DevicePtr& controller, std::size_t driveCount)
{
    if (controller->IsAttributeTrue("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT"))
        return "Configuration is disabled on this controller because encryption is currently turned off.";
    if (controller->IsAttributeTrue("ATTR_NAME_DIAGNOSTIC_MODE_ENABLED"))
        return "Auto configuration cannot be executed while the controller is in diagnostics mode";
    if (!FindDevicesOfType(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE").IsEmpty())
        return "Auto configuration is only supported if there are no logical drives already defined on this "
               "controller";
    if (driveCount == 0 || driveCount >= 7)
        return "Auto configuration is only supported if the number of physical drives is greater than zero and less "
               "than seven.";
    if (controller->IsAttributeTrue("ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS"))
        return "Auto configuration is only supported if the Swap Cable byte is NOT set.";
    if (!controller->IsAttributeTrue("ATTR_NAME_IS_BOOT_CONTROLLER"))
        return "Auto configuration is only supported if the specified controller is a boot controller.";
    return {};
}

// The drives of the smallest drive's kind whose size is within a tenth of
// it, as a drive list.
std::string ChooseAutoConfigDrives(const Core::DeviceList& drives, std::size_t& chosen)
{
    double smallest = std::numeric_limits<double>::max();
    std::string driveType;
    for (const Core::DevicePtr& drive : drives) {
        const double size = DriveMiB(drive);
        if (size >= smallest)
            continue;
        smallest = size;
        if (drive->HasAttribute("ATTR_NAME_DRIVE_TYPE"))
            driveType = drive->GetValueFor("ATTR_NAME_DRIVE_TYPE");
    }
    std::string list;
    chosen = 0;
    for (const Core::DevicePtr& drive : drives) {
        if (drive->GetValueFor("ATTR_NAME_DRIVE_TYPE") != driveType || !drive->HasAttribute("ATTR_NAME_DRIVE_TYPE") ||
            DriveMiB(drive) - smallest >= 0.1 * smallest)
            continue;
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        if (!list.empty())
            list += ',';
        list += AutoConfigDriveAddress(drive);
        ++chosen;
    }
    return list;
}

} // namespace

std::string ChooseAutoConfigRaidLevel(std::size_t driveCount, bool parityRaid)
{
    if (driveCount == 1)
        return "0";
    if (driveCount == 2)
        return "1";
    if (driveCount >= 3 && driveCount <= 6)
        return parityRaid ? "5" : driveCount % 2 == 1 ? "0" : "1";
    return {};
}

void StorageCLI::AutoConfig()
{
    if (!IsOfflineMode()) {
        printer_.PrintError("This command is only valid in the offline environment");
        return;
    }
    StorageUTILS& utilities = *utilities_;
    if (utilities.devices.IsEmpty()) {
        const Core::DeviceList boot =
            FindDevicesOfType(GetTreeRoot(), kAutoControllerKind,
                              {{"ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE"}});
        if (!boot.IsEmpty())
            utilities.devices.PushBack(TargetDevice(*boot.begin(), false));
    }
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    if (!controller || !CMFacade::IsDeviceOfType(controller, kAutoControllerKind)) {
        printer_.PrintError("The specified target must be a controller.");
        return;
    }

    // The checks must see the controller as it is now.
    Core::Device::ReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
    const Core::DeviceList drives = FindDevicesOfType(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    const std::string refusal = AutoConfigRefusal(controller, drives.Size());
    if (!refusal.empty()) {
        printer_.PrintError(refusal);
        return;
    }

    std::size_t chosen = 0;
    const std::string driveList = ChooseAutoConfigDrives(drives, chosen);
    // Whatever was typed after the command word is dropped.
    utilities.parameters.Clear();
    utilities.parameters.PushBack(Common::pair<std::string, std::string>("drives", driveList));
    const std::string level =
        ChooseAutoConfigRaidLevel(chosen, controller->IsAttributeTrue("ATTR_NAME_PARITY_RAID_SUPPORTED"));
    if (!level.empty())
        utilities.parameters.PushBack(Common::pair<std::string, std::string>("raid", level));
    CreateLogicalDriveCommand(utilities);
}

} // namespace VWDCML_PRIVATE
