// The "delete" command: decides what really goes (all logical drives of an
// array become the array, all of a controller its whole configuration),
// warns, asks, and hands each remaining target to the delete operation.
#include "app/cli/config/CDeleteOp.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Device.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

const char kDriveKind[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kArrayKind[] = "ATTR_VALUE_TYPE_ARRAY";
const char kControllerKind[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kDeleteDriveOperation[] = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
const char kNoBootVolume[] = "00000000000000000000000000000000";

const char kLetterWarning[] = "Deleting an array can cause other array letters to become renamed. E.g. Deleting array "
                              "A from arrays A,B,C will result in two remaining arrays A,B ... not B,C";
const char kMoveQuestion[] = "This operation will cause other logical drives in the array to be moved. While these "
                             "drives are being moved, some operations on this array may not be available. Continue? "
                             "(y/n) ";
const char kControllerBootQuestion[] = "There is currently a boot volume defined for this controller. Performing this "
                                       "operation will cause the boot volume to be cleared. Continue? (y/n)";
const char kDriveBootQuestion[] = "This logical drive is currently set as a boot volume (primary or secondary). "
                                  "Performing this operation will cause the boot volume to be cleared. Continue? (y/n)";

Core::DeviceList LogicalDrivesBelow(const Core::DevicePtr& device)
{
    return FindDevicesOfType(device, kDriveKind);
}

std::set<std::string> UniqueIds(const Core::DeviceList& devices)
{
    std::set<std::string> ids;
    for (const Core::DevicePtr& device : devices)
        ids.insert(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

// A boot volume named in the controller's settings: present and not all zeros.
std::set<std::string> BootVolumes(const Core::DevicePtr& controller)
{
    std::set<std::string> volumes;
    for (const char* name : {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "ATTR_NAME_BOOT_VOLUME_SECONDARY"}) {
        if (controller->HasAttribute(name) && controller->GetValueFor(name) != kNoBootVolume)
            volumes.insert(controller->GetValueFor(name));
    }
    return volumes;
}

void ReplaceTargets(TargetDeviceList& targets, const Core::DevicePtr& device)
{
    targets.Clear();
    targets.PushBack(TargetDevice(device, false));
}

// The final question; the OrrinCache text when a cache goes with the
// targets.
bool ConfirmDelete(bool cacheWarning)
{
    return PromptUser(cacheWarning
                          ? "This action will result in the OrrinCache being deleted. The logical drive will "
                            "no longer be accelerated by a OrrinCache. Continue? (y/n)"
                          : "Deleting the specified device(s) will result in data being lost. Continue? (y/n) ",
                      true, nullptr);
}

} // namespace

void StorageCLI::Delete()
{
    StorageUTILS& utilities = *utilities_;
    TargetDeviceList& targets = utilities.devices;
    const bool forced = TakeFlagParameter(utilities.parameters, "forced");
    // Lets a controller's clear go on over mounted volumes.
    const bool overrideGiven = TakeFlagParameter(utilities.parameters, "override");
    if (targets.IsEmpty())
        return;
    bool wildcard = TargetHasWildcard(utilities.commandLine);
    const Core::DevicePtr first = targets.begin()->second.first;
    std::string kind = first->GetValueFor("ATTR_NAME_TYPE");

    if (!forced && PrintControllerConfigurationWarnings(printer_, FindNamedControllerAncestor(first), true) &&
        !PromptUser(kExistingDataQuestion, true, nullptr))
        return;

    if (kind == kDriveKind) {
        const Core::DevicePtr array = GetOwningArray(first);
        const Core::DevicePtr controller = FindNamedControllerAncestor(first);
        const Core::DeviceList arrayDrives = LogicalDrivesBelow(array);
        bool allDeletable = true;
        for (const Core::DevicePtr& drive : arrayDrives)
            allDeletable = allDeletable && drive->HasOperation(kDeleteDriveOperation);
        Core::DeviceList named;
        for (const auto& entry : targets)
            named.PushBack(entry.second.first);
        // Membership decides, not counts: the same number of drives may be
        // other drives.
        const std::set<std::string> targetIds = UniqueIds(named);
        if (targetIds == UniqueIds(LogicalDrivesBelow(controller))) {
            if (controller->HasOperation("OPERATION_WRITE_CLEAR_CONFIGURATION")) {
                ReplaceTargets(targets, controller);
                kind = kControllerKind;
                wildcard = false;
            } else if (arrayDrives.Size() == 1 && targets.Size() == 1 && allDeletable) {
                ReplaceTargets(targets, array);
                kind = kArrayKind;
                wildcard = false;
            }
        } else if (targetIds == UniqueIds(arrayDrives) && allDeletable) {
            ReplaceTargets(targets, array);
            kind = kArrayKind;
            wildcard = false;
        } else if (targets.Size() >= 2) {
            printer_.PrintError(
                "You must either delete the last logical drive or all logical drives in a given array or controller.");
        }
    }

    bool cacheWarning = false;
    const Core::DevicePtr target = targets.begin()->second.first;
    if (kind == kArrayKind && !wildcard) {
        printer_.Print("\n" + WordWrap(kLetterWarning, "Warning: ") + "\n\n");
        cacheWarning = target->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
        bool allDeletable = true;
        for (const Core::DevicePtr& drive : LogicalDrivesBelow(target))
            allDeletable = allDeletable && drive->HasOperation(kDeleteDriveOperation);
        if (!allDeletable && !cacheWarning && !target->HasOperation("OPERATION_WRITE_DELETE_ARRAY"))
            printer_.PrintError("Cannot delete this array. One or more logical drives in this array may have an "
                                "associated OrrinCache that is not the last one created in the OrrinCache Array.");
    }
    if (IsCommandErrorFree() && kind == kControllerKind && wildcard)
        printer_.PrintError("Deleting all controllers is currently not supported.");
    if (kind == kDriveKind && !wildcard)
        cacheWarning =
            target->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    if (target->HasAttributeWithValue("ATTR_NAME_TYPE", kControllerKind) &&
        target->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"))
        printer_.PrintError("The specified device does not have any logical drives.");
    if (!IsCommandErrorFree() || utilities.RejectUnusedParameters())
        return;
    if (!forced && !ConfirmDelete(cacheWarning))
        return;

    CDeleteOp remove(printer_);
    remove.forced = kind == kControllerKind && overrideGiven;
    for (const auto& entry : targets) {
        const Core::DevicePtr device = entry.second.first;
        bool declined = false;
        if (!forced && device->HasAttributeWithValue("ATTR_NAME_TYPE", kDriveKind)) {
            const Core::DevicePtr array = GetOwningArray(device);
            if (array->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE") !=
                    device->GetValueFor("ATTR_NAME_DRIVE_NUMBER") &&
                !PromptUser(kMoveQuestion, true, nullptr))
                declined = true;
        }
        if (!forced && device->HasAttributeWithValue("ATTR_NAME_TYPE", kControllerKind) &&
            !BootVolumes(device).empty() && device->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") &&
            !device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_COUNT", "0") &&
            !PromptUser(kControllerBootQuestion, true, nullptr))
            declined = true;
        // Each drive is checked against its own controller's boot volumes.
        if (!forced && device->HasAttributeWithValue("ATTR_NAME_TYPE", kDriveKind) &&
            BootVolumes(FindNamedControllerAncestor(device))
                    .count(device->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER")) != 0 &&
            !PromptUser(kDriveBootQuestion, true, nullptr))
            declined = true;
        if (!declined)
            remove.RunOn(device);
    }
}

} // namespace VWDCML_PRIVATE
