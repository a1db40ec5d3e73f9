#include "devicemodel/operations/discovery/DiscoverPhysicalDrive.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/BoxScan.h"
#include "devicemodel/operations/discovery/LogicalDriveScan.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/DeviceAddress.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

enum DriveRole : int {
    kRoleData = 0,
    kRoleSpare = 1,
    kRoleUnassigned = 2,
    kRoleHbaMode = 3,
    kRoleHbaModePending = 4,
    kRoleHeldData = 5,
    kRoleHeldSpare = 6,
};

// The drive sets of one pass, as the controller and the tree report them.
struct DriveSets {
    explicit DriveSets(SysMod::BMICDevice& transport)
        : cage(transport), data(transport), original(transport), spare(transport), activeSpare(transport),
          heldData(transport), heldSpare(transport), unassigned(transport)
    {
    }

    PhysicalDriveMap cage;
    PhysicalDriveMap data;
    PhysicalDriveMap original;
    PhysicalDriveMap spare;
    PhysicalDriveMap activeSpare;
    PhysicalDriveMap heldData;
    PhysicalDriveMap heldSpare;
    PhysicalDriveMap unassigned;
};

// Drives of the arrays that exist only in the tree (no logical drive yet).
void AddHeldDrives(const Core::DevicePtr& controller, DriveSets& sets)
{
    if (!controller)
        return;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& device : arrays) {
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (array == nullptr || array->GetLogicalDriveMap().CountDrives() != 0 || array->IsPendingDelete())
            continue;
        sets.heldData.OrWith(array->GetDataDriveMap());
        sets.heldSpare.OrWith(array->GetSpareDriveMap());
    }
}

bool ModeIs(const Core::DevicePtr& controller, const char* modeName, const char* modeValue)
{
    if (!controller)
        return false;
    if (controller->HasAttribute(modeName))
        return controller->HasAttributeWithValue(modeName, modeValue);
    return controller->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
}

} // namespace

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller)
{
    return Discover(controller, controller);
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage)
{
    return Discover(cage, cage);
}

Core::OperationReturn DiscoverPhysicalDrive::Discover(Core::Device& parent, SysMod::BMICDevice& transport)
{
    Core::OperationReturn result;
    Schema::IdentifyControllerBuffer identify;
    if (!SenseIdentifyController(transport, result, identify))
        return result;

    DriveSets sets(transport);
    auto* cage = dynamic_cast<Schema::DriveCage*>(&parent);
    if (cage != nullptr) {
        sets.cage.OrWith(cage->GetDriveMap());
    } else {
        const auto enclosures = Structures::ReadField("IDENTIFY_CONTROLLER", "bEnclosureCount", identify.ByteSpan());
        ScanBoxes(transport, static_cast<std::uint8_t>(enclosures.value_or(0)), sets.cage);
    }

    const Core::DevicePtr controller = Core::FindOwningController(parent.GetSharedThis());
    AddHeldDrives(controller, sets);

    std::uint16_t configured = 0;
    GetConfiguredLogicalDriveCount(configured, identify);
    ScanLogicalDrives(transport, configured, result,
        [&](std::uint16_t number, const Schema::LogicalDriveConfigBuffer& config,
            const LogicalDriveStatusBuffer& status) {
            if (GetAssignedDriveCount(config) == 0)
                return false;
            sets.data.OrWith(DriveMaps::DriveAssignmentMap(transport, config));
            sets.spare.OrWith(DriveMaps::SpareAssignmentMap(transport, config));
            sets.activeSpare.OrWith(DriveMaps::ActiveSpareMap(transport, status));
            if (HasOriginalConfiguration(config)) {
                Schema::LogicalDriveConfigBuffer original;
                if (SenseOriginalConfiguration(transport, number, result, original) &&
                    GetAssignedDriveCount(original) != 0)
                    sets.original.OrWith(DriveMaps::DriveAssignmentMap(transport, original));
            }
            return true;
        });
    if (!result.IsSuccess())
        return result;

    sets.unassigned.OrWith(DriveMaps::DrivePresentMap(transport, identify));
    sets.unassigned.AndNot(DriveMaps::NonDiskMap(transport, identify));
    for (const PhysicalDriveMap* used : {&sets.data, &sets.heldData, &sets.spare, &sets.heldSpare})
        sets.unassigned.AndNot(*used);
    for (const PhysicalDriveMap* used : {&sets.data, &sets.heldData, &sets.spare, &sets.heldSpare, &sets.activeSpare})
        sets.original.AndNot(*used);

    auto* scsi = dynamic_cast<SysMod::ConcreteSCSIDevice*>(controller.get());
    if (scsi == nullptr)
        return result;
    SysMod::AttachedDeviceMap attached(*scsi, GetReenumerateContext());
    const bool hbaMode = ModeIs(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    const bool hbaPending =
        ModeIs(controller, "ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA");

    // A limit of 65535 drives gives a map of 65536 bits: the count needs
    // more than 16 bits to end.
    const std::uint64_t driveCount = sets.data.GetLength() * 8;
    for (std::uint64_t i = 0; i < driveCount && i <= 0xFFFF; ++i) {
        const bool inData = sets.data.IsSet(i) || sets.heldData.IsSet(i) || sets.original.IsSet(i);
        const bool inSpares = sets.spare.IsSet(i) || sets.heldSpare.IsSet(i);
        if (!inData && !inSpares && !sets.unassigned.IsSet(i))
            continue;
        if (sets.cage.IsSet(i) != (cage != nullptr))
            continue;
        const auto number = static_cast<std::uint16_t>(i);
        std::string address = attached.GetAddressByNumber(number);
        if (address.empty())
            address = attached.AddDeviceByNumber(*scsi, number, SysMod::kDeviceKindPhysicalDrive);

        int role = kRoleUnassigned;
        if (inData)
            role = sets.heldData.IsSet(i) ? kRoleHeldData : kRoleData;
        else if (inSpares)
            role = sets.heldSpare.IsSet(i) ? kRoleHeldSpare : kRoleSpare;
        else
            role = hbaMode ? kRoleHbaMode : hbaPending ? kRoleHbaModePending : kRoleUnassigned;

        Core::DevicePtr drive(new Schema::PhysicalDrive(address, number, role));
        if (inData && sets.original.IsSet(i))
            drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSIENT_DATA_DRIVE",
                                                     "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE"));
        if (!inData && inSpares)
            drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_IS_ACTIVE_SPARE",
                                                     sets.activeSpare.IsSet(i) ? "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"
                                                                               : "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE"));
        AddChildToParent(*this, parent, drive);
    }
    return result;
}

} // namespace Operations
