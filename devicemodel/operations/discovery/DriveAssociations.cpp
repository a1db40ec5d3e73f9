/*
 * Links physical drives to the controllers, arrays, groups and spares they belong to. Each visit
 * method builds its predicates on the stack and hands them, with the visited device and its owning
 * controller or host bus adapter, to the association base class, which puts pairs of visited
 * device and candidate to a predicate's test. The predicates decide by drive type, drive map,
 * group list or active-spare table. Separately from that matching, pFilterImpl supplies the
 * filters that answer whether an association is available on a device.
 */
#include "devicemodel/operations/discovery/DriveAssociations.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/RememberedCast.h"
#include "devicemodel/operations/discovery/ActiveSpareTable.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/OwningController.h"

#include <vector>

namespace Operations {

namespace {

using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// Looks at the candidate alone: the visited controller plays no part in the test, so the search
// root passed to Associate is what ties the drives to it.
class ArrayControllerUnassignedDrivePredicate : public Predicate {
public:
    ArrayControllerUnassignedDrivePredicate() : Predicate("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", kLinkOnDevice) {}

    bool test(Core::DevicePtr, Core::DevicePtr drive) override
    {
        return drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    }
};

// A drive that is set in one of the array's drive maps.
class ArrayMapPredicate : public Predicate {
public:
    using MapOf = PhysicalDriveMap& (Schema::Array::*)();

    // The map is chosen by a pointer to an Array getter, which lets one class serve data, spare
    // and transient drives. The getter runs on the array under test, so no map is held between
    // tests.
    ArrayMapPredicate(const char* name, MapOf map) : Predicate(name, kLinkBothWays), map_(map) {}

    bool test(Core::DevicePtr device, Core::DevicePtr candidate) override
    {
        // Each array meets every drive of its controller.
        auto* array = Core::RememberedCast<Schema::Array>(device.get());
        // The drive number is the bit index: drive 5 matches when bit 5 of the chosen map is set.
        // A candidate of another type gives null and is no match.
        auto* drive = Core::RememberedCast<Schema::PhysicalDrive>(candidate.get());
        // Bits beyond the map read as clear.
        return array != nullptr && drive != nullptr && (array->*map_)().IsSet(drive->GetDriveNumber());
    }

private:
    MapOf map_;
};

// A drive whose number the group lists.
template <class Group>
class GroupDrivePredicate : public Predicate {
public:
    // Group needs only a GetDriveNumbers that yields drive numbers, which is why mirror and parity
    // groups can share this predicate.
    GroupDrivePredicate() : Predicate("ASSOCIATION_DATA_DRIVE", kLinkOnDevice) {}

    bool test(Core::DevicePtr device, Core::DevicePtr candidate) override
    {
        auto* group = dynamic_cast<Group*>(device.get());
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        if (group == nullptr || drive == nullptr)
            return false;
        // Stops at the first equal number, so a repeated entry changes nothing; with 2 and 5
        // listed, drive 5 matches on the second step. An empty list matches no drive.
        for (unsigned short number : group->GetDriveNumbers()) {
            if (number == drive->GetDriveNumber())
                return true;
        }
        return false;
    }
};

// Returns false and leaves the number alone when the attribute is missing; otherwise the caller's
// initial 0 would pass for a real device number 0.
bool ReadDeviceNumber(Core::Device& drive, unsigned short& number)
{
    if (!drive.HasAttribute("ATTR_NAME_DEVICE_NUMBER"))
        return false;
    number = Common::StringToUInt16(drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
    return true;
}

// A data drive that the visited spare has replaced in some logical drive of
// the controller. The logical drives' tables are read once per visit.
class ActiveSparePredicate : public Predicate {
public:
    ActiveSparePredicate() : Predicate("ASSOCIATION_ACTIVE_SPARE", kLinkBothWays) {}

    bool test(Core::DevicePtr spare, Core::DevicePtr drive) override
    {
        // These attribute checks come before the tables are asked for, so a pair that cannot match
        // never triggers the search for logical drives.
        if (spare.get() == drive.get() ||
            !spare->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE") ||
            !drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"))
            return false;
        unsigned short spareNumber = 0;
        unsigned short driveNumber = 0;
        if (!ReadDeviceNumber(*spare, spareNumber) || !ReadDeviceNumber(*drive, driveNumber))
            return false;
        // Each table maps a spare's number to the number of the data drive it replaced. With an
        // entry 7 to 3, spare 7 matches drive 3 and no other through that table; a later table may
        // still link it to a second drive.
        for (const ActiveSpareTable& table : Tables(spare)) {
            auto found = table.FindConst(spareNumber);
            if (found != table.End() && found->second == driveNumber)
                return true;
        }
        return false;
    }

private:
    // Only the first call uses the spare; later calls return the same tables. A predicate object
    // must therefore not be reused for a spare of another controller, and visit creates a new one
    // each time.
    const std::vector<ActiveSpareTable>& Tables(const Core::DevicePtr& spare)
    {
        if (tablesRead_)
            return tables_;
        // Set before the lookup, so that a spare without an owning controller keeps its empty list
        // and the search is not repeated for each candidate.
        tablesRead_ = true;
        const Core::DevicePtr controller = Core::FindOwningController(spare);
        if (!controller)
            return tables_;
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        Core::DeviceList logicalDrives;
        finder.Find(logicalDrives, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& logicalDrive : logicalDrives)
            tables_.push_back(BuildActiveSpareTable(*logicalDrive));
        return tables_;
    }

    bool tablesRead_ = false;
    std::vector<ActiveSpareTable> tables_;
};

// Runs several predicates through one AssociateAll call. The list holds plain pointers to locals
// of the calling visit method, so those objects must stay alive until this function returns.
Core::OperationReturn AssociateEach(Core::DeviceAssociationOperation& operation, Core::Device& device,
                                std::initializer_list<Predicate*> predicates)
{
    Core::DevicePtr self = device.GetSharedThis();
    Core::DeviceAssociationOperation::PredicateList list;
    for (Predicate* predicate : predicates)
        list.PushBack(predicate);
    operation.AssociateAll(self, list, GetOwningControllerOrHba(self));
    return Core::OperationReturn();
}

} // namespace

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device& controller)
{
    Core::DevicePtr self = controller.GetSharedThis();
    ArrayControllerUnassignedDrivePredicate unassigned;
    Associate(self, unassigned, GetOwningControllerOrHba(self));
    return Core::OperationReturn();
}

Common::shared_ptr<Core::Filter> AssociationArrayControllerPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterControllerStatusNoEncryptionLockoutCheck);
}

// One drive may be set in more than one map; each map has its own predicate and association name,
// so the links stay distinct.
Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device& array)
{
    ArrayMapPredicate data("ASSOCIATION_DATA_DRIVE", &Schema::Array::GetDataDriveMap);
    ArrayMapPredicate spare("ASSOCIATION_SPARE_DRIVE", &Schema::Array::GetSpareDriveMap);
    ArrayMapPredicate transient("ASSOCIATION_TRANSIENT_DATA_DRIVE", &Schema::Array::GetTransientDataDriveMap);
    return AssociateEach(*this, array, {&data, &spare, &transient});
}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device& group)
{
    GroupDrivePredicate<Schema::MirrorGroup> members;
    return AssociateEach(*this, group, {&members});
}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device& group)
{
    GroupDrivePredicate<Schema::ParityGroup> members;
    return AssociateEach(*this, group, {&members});
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device& spare)
{
    ActiveSparePredicate replaced;
    return AssociateEach(*this, spare, {&replaced});
}

Common::shared_ptr<Core::Filter> AssociationPhysicalDrivePhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ActiveSpareAssociationFilter);
}

Core::FilterReturn ActiveSpareAssociationFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    long long logicalDrives = 0;
    // The controller is tested before it is dereferenced. This check also precedes the drive
    // checks, so a drive with no controller gets this reason even when it is not a spare.
    if (!controller || !controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT") ||
        Common::ParseInt64(controller->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"), logicalDrives) == 0) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
        return answer;
    }
    // A spare drive passes both tests and gets the answer as it was constructed, with no reason
    // set.
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        if (!device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
            answer.SetUnavailableComment(
                "Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE");
        }
    } else {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        answer.SetUnavailableComment("Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }
    return answer;
}

} // namespace Operations
