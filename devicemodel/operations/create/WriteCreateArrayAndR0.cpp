#include "devicemodel/operations/create/WriteCreateArrayAndR0.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveGroupCapability.h"
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kR0DriveId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kR0Interface = "ATTR_NAME_INTERFACE";

// The order in which interfaces are offered; the first present is the default.
constexpr const char* kR0InterfaceOrder[] = {
    "ATTR_VALUE_INTERFACE_SAS_SSD",  "ATTR_VALUE_INTERFACE_SAS",         "ATTR_VALUE_INTERFACE_SATA_SSD",
    "ATTR_VALUE_INTERFACE_SATA",     "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "ATTR_VALUE_INTERFACE_SATA_LOGICAL",
    "ATTR_VALUE_INTERFACE_PARALLEL",
};

// A drive that is failed is still offered: its own one-drive array harms no
// other drive. Drives being erased, unsupported or of an invalid size are
// not, nor one predicted to fail while the controller would at once rebuild
// it onto a spare.
bool IsOfferedForRaid0(const std::string& status, bool predictiveSpareRebuild)
{
    for (const char* excluded :
         {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
          "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED",
          "ATTR_VALUE_STATUS_ERASE_ABORTED", "ATTR_VALUE_STATUS_SIZE_NOT_VALID"})
        if (status == excluded)
            return false;
    return !(predictiveSpareRebuild && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

// How many more logical drives the controller takes; 0 when it is full.
std::uint64_t RoomForR0Volumes(const Core::DevicePtr& controller, const Core::DevicePtr& device)
{
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return 0;
    const std::uint64_t limit = transport->GetMaxLogicalDevices();
    const std::uint64_t existing = FindLogicalDrives(device).Size();
    return existing < limit ? limit - existing : 0;
}

// Whether the id names a device of the tree that is not a physical drive
// below the controller (the controller itself, another controller's drive).
// An id that names nothing is passed over by the run.
bool NamesAnotherDevice(const Core::DevicePtr& controller, const std::string& id)
{
    Core::DevicePtr top = controller;
    while (top->HasParent() && top->GetParent())
        top = top->GetParent();
    Core::DeviceFinder anywhere(top);
    anywhere.AddCriterion(Core::NamedAttribute(kR0DriveId, id));
    const Core::DevicePtr device = anywhere.FindFirst(Core::DeviceFinder::Subtree);
    if (!device)
        return false;
    if (!device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return true;
    for (Core::DevicePtr up = device; up; up = up->HasParent() ? up->GetParent() : Core::DevicePtr())
        if (up.get() == controller.get())
            return false;
    return true;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteCreateArrayAndR0::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    if (!controller)
        return root;
    const bool psr = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                       "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    const Core::DeviceList candidates = FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    const std::string maximum =
        Common::UInt64ToString(std::min<std::uint64_t>(RoomForR0Volumes(controller, device), candidates.Size()));

    std::vector<GroupedDrive> drives;
    for (const Core::DevicePtr& drive : candidates) {
        if (IsOfferedForRaid0(drive->GetValueFor("ATTR_NAME_STATUS"), psr))
            drives.emplace_back(drive->GetValueFor(kR0Interface), drive->GetValueFor(kR0DriveId));
    }
    if (Common::shared_ptr<Core::Capability> interfaces = DriveGroupCapability(drives, kR0InterfaceOrder, maximum)) {
        interfaces->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY", "ATTR_VALUE_CARDINALITY_SINGLE"));
        root->AddSubCapability(interfaces);
    }
    return root;
}

Core::OperationReturn WriteCreateArrayAndR0::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    createdArrayNumbers_.Clear();
    createdArrayDrives_.clear();
    Core::DevicePtr self = controller.GetSharedThis();

    // Copied first: the nested runs below must not see this list change.
    std::vector<std::string> driveIds;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first == ActionSet && argument->second.first == kR0DriveId)
            driveIds.push_back(argument->second.second.ToString());
    }
    // A run that can make nothing, or that names a device which is not
    // one of this controller's drives, is refused before anything is sent:
    // success must not be read over arrays that were never made.
    if (driveIds.empty()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kR0DriveId, result);
        return result;
    }
    if (std::any_of(driveIds.begin(), driveIds.end(),
                    [&](const std::string& id) { return NamesAnotherDevice(self, id); })) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kR0DriveId, result);
        return result;
    }
    for (const std::string& id : driveIds) {
        if (!result.IsSuccess())
            break;
        Core::DeviceFinder finder(self);
        finder.AddCriterion(Core::NamedAttribute(kR0DriveId, id));
        if (Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree))
            CreateArrayForDrive(self, drive->GetValueFor(kR0DriveId), result);
    }
    if (result.IsSuccess() && createdArrayNumbers_.IsEmpty())
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kR0DriveId, result);
    if (result.IsSuccess())
        CreateVolumesOnNewArrays(self, result);
    if (!result.IsSuccess())
        AbandonArraysWithoutVolume(self);
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAYS_CREATED_COUNT",
                                             static_cast<unsigned long long>(createdArrayNumbers_.Size())));
    return result;
}

void WriteCreateArrayAndR0::CreateArrayForDrive(Core::DevicePtr controller, std::string driveId,
                                                Core::OperationReturn& result)
{
    Core::DeviceOperationPtr create = controller->GetOperation("OPERATION_WRITE_CREATE_ARRAY");
    if (!create) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return;
    }
    create->AddArgument(ActionSet, kR0DriveId, driveId);
    result = controller->PerformOperation(create);
    if (result.IsSuccess()) {
        createdArrayNumbers_.PushBack(result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
        createdArrayDrives_.push_back(driveId);
    }
}

// A failed run keeps only the arrays that hold their volume: the others
// never reached the controller, and would be left in the tree as arrays
// the request did not make. The count then names the arrays that stay.
// Each array is found by its drive, unassigned before the run: numbers move
// as the controller is read again.
void WriteCreateArrayAndR0::AbandonArraysWithoutVolume(Core::DevicePtr controller)
{
    const Core::DeviceList arrays = FindArrays(controller);
    Common::vector<std::string> kept;
    bool abandoned = false;
    for (const std::string& driveId : createdArrayDrives_) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kR0DriveId, driveId));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (!drive)
            continue;
        const auto number = Common::StringToUInt16(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
        for (const Core::DevicePtr& device : arrays) {
            auto* array = dynamic_cast<Schema::Array*>(device.get());
            if (array == nullptr || array->IsPendingDelete() || !array->GetDataDriveMap().IsSet(number))
                continue;
            if (array->GetLogicalDriveMap().CountDrives() != 0) {
                kept.PushBack(array->GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
            } else {
                Core::DeviceList drives;
                drives.PushBack(drive);
                AbandonNewArray(array, drives);
                abandoned = true;
            }
            break;
        }
    }
    createdArrayNumbers_ = kept;
    // Only a whole reading drops arrays from the tree.
    if (abandoned) {
        Core::Device::ReenumeratePredicate everything;
        controller->Reenumerate(everything);
    }
}

// A failed volume ends the run and becomes its result, so that the caller
// does not read success over arrays that have no volume.
void WriteCreateArrayAndR0::CreateVolumesOnNewArrays(Core::DevicePtr controller, Core::OperationReturn& result)
{
    for (const auto& [index, number] : createdArrayNumbers_) {
        if (!result.IsSuccess())
            break;
        LogicalReenumeratePredicate logical;
        controller->Reenumerate(logical);
        Core::DevicePtr array = FindArrayNumbered(controller, number);
        Core::DeviceOperationPtr create =
            array ? array->GetOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE") : Core::DeviceOperationPtr();
        if (!create)
            continue;
        create->ValidateArguments(array);
        result = array->PerformOperation(create);
    }
}

Common::shared_ptr<Core::Filter> WriteCreateArrayAndR0::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterCreateArray);
}

} // namespace Operations
