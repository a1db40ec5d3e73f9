/*
 * Replaces an array's spare list as a whole and, on controllers with roaming spares, its spare
 * rebuild mode. The capability tree, the filter and the change share the same candidate rules: the
 * filter refuses an array whose tree comes out empty, and visit checks the named drives against a
 * newly built tree before it sends a write. The change then takes one of two paths: a read, modify
 * and write of the volumes' configuration, or an update in memory when the array has no volumes.
 * Drives are marked as spares after that, and a bus rescan comes last.
 */
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSpareMode = "ATTR_NAME_SPARE_REBUILD_MODE";
constexpr const char* kSpareDedicated = "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED";
constexpr const char* kSpareRoaming = "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING";
// The unique ID is both the parameter name of a drive argument and the attribute by which the
// drive is looked up, so a value taken from the tree can be passed back unchanged.
constexpr const char* kSpareDrive = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kSpareReason = "ATTR_NAME_UNAVAILABLE_REASON";
// WriteSpareAssignment clears and sets this bit alone, so the other bits of the field go back to
// the controller as they were read.
constexpr std::uint64_t kSpareRoamingBit = 0x01;  // of bMoreUnitFlags

// Answers false for a null controller. The setting works in two directions: it admits RAID 0
// volumes and arrays that lack fault tolerance, but it bars drives that already predict a failure
// from becoming spares.
bool SparePredictiveRebuild(const Core::DevicePtr& controller)
{
    return controller && controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                           "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// A null controller counts as one without roaming spares. The answer decides the shape of the
// tree, so GetCapability and visit must ask it of the same controller, or the offered drives would
// be looked up at the wrong level.
bool RoamingSupported(const Core::DevicePtr& controller)
{
    return controller && controller->HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                                           "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE");
}

// Compares whole status strings, and a status that is not listed passes. A predicted failure
// counts against a drive only with predictive spare rebuild: ATTR_VALUE_STATUS_PREDICTIVE_FAILURE
// gives true with psr set and false without it.
bool IsExcludedCandidate(const std::string& status, bool psr)
{
    for (const char* excluded :
         {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA",
          "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
          "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED",
          "ATTR_VALUE_STATUS_REBUILDING"})
        if (status == excluded)
            return true;
    return psr && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
}

// The spares of every array of the controller, then its unassigned drives.
Core::DeviceList SpareCandidates(const Core::DevicePtr& controller)
{
    Core::DeviceList candidates;
    // The order of the two searches is the order in which the drives later appear in the tree.
    // Each type needs a new finder because criteria add up: two drive types on one finder would
    // ask for a drive that is both.
    for (const char* type : {"ATTR_VALUE_DRIVE_TYPE_SPARE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", type));
        Core::DeviceList found;
        finder.Find(found, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& drive : found)
            candidates.PushBack(drive);
    }
    return candidates;
}

// One RAID 0 volume is enough for GetCapability to withhold the roaming mode when predictive spare
// rebuild is off, so the search stops at the first.
bool SpareArrayHasRaid0Volume(const Core::DevicePtr& array)
{
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
    return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
}

// Searches by ID alone, without asking for a physical drive, so the caller must test the type of
// what comes back. visit does so with a cast that also catches a null result.
Core::DevicePtr FindSpareById(const Core::DevicePtr& controller, const std::string& id)
{
    if (!controller)
        return Core::DevicePtr();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute(kSpareDrive, id));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// Builds the failure with a reason code that visit returns for a locked controller or an
// unsuitable drive. An argument outside the tree is reported through SetArgumentStatus instead.
Core::OperationReturn SpareFailure(const char* reason)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
    return result;
}

// The drive class that the tree offers for `mode` (0 dedicated, 1 roaming);
// null when the mode offers no drive.
Common::shared_ptr<Core::Capability> OfferedSpareDrives(const Common::shared_ptr<Core::Capability>& root, bool roaming,
                                                   int mode)
{
    // Without roaming spares the tree has no mode level and the drive class hangs directly below
    // the root, so the root itself is where the drives are searched.
    if (!roaming)
        return root;
    return OfferedChoice(root, kSpareMode, mode == 1 ? kSpareRoaming : kSpareDedicated).Instance();
}

// Decides whether an array can take spares, from plain attribute tests up to building the whole
// tree. The first reason found is kept, so the order of the tests decides which one the user sees.
class WriteManageSpareDriveFilter : public Core::Filter {
public:
    explicit WriteManageSpareDriveFilter(const WriteManageSpareDrive* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        const Core::DevicePtr controller = Core::FindOwningController(device);
        if (!answer.IsAvailable())
            return answer;
        // The tests below dereference the array and rely on its blocks per drive, so a device that
        // lacks either, or has no controller, is turned away here.
        if (array == nullptr || !controller || !device->HasAttribute("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
            return answer;
        }
        answer = FilterControllerStatus().Apply(device);
        const bool psr = SparePredictiveRebuild(controller);
        // The condition is evaluated at the call even when the answer is already negative; the
        // lambda then merely keeps the first reason.
        auto unless = [&answer](bool refused, const char* reason) {
            if (answer.IsAvailable() && refused)
                answer.SetUnavailable(reason);
        };
        unless(device->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"),
               "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
        // An array with one data drive on a configured controller passes with predictive spare
        // rebuild on and is refused with it off. With two drives the question does not arise.
        if (answer.IsAvailable() && array->GetDataDriveMap().CountDrives() < 2) {
            // A single drive can still have a spare take over before it fails.
            const bool predictiveOnly = psr && FilterConfiguredController().Apply(device).IsAvailable();
            unless(!predictiveOnly, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ONE_PHYSICAL_DRIVE");
        }
        // All three parts must hold for a refusal. An array without volumes passes, since there is
        // no volume yet whose RAID level could rule out a spare.
        unless(array->GetLogicalDriveMap().CountDrives() != 0 &&
                   !device->HasAttributeWithValue("ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE",
                                                  "ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE") &&
                   !psr,
               "ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE");
        // A failed drive counts here only if it is also a data drive; a failed spare does not lead
        // to this refusal.
        unless(array->GetDataDriveMap().SharesDriveWith(array->GetFailedDriveMap()),
               "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE");
        unless(device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"),
               "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
        unless(device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"),
               "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
        // The assignment replaces the whole answer, so without the guard an earlier refusal would
        // be lost.
        if (answer.IsAvailable())
            answer = FilterArrayLDStatus().Apply(device->GetSharedThis());
        if (answer.IsAvailable()) {
            // GetCapability is not const while the filter holds a const pointer, hence the cast.
            // Nothing hangs below the root when no drive qualifies, so an empty root means that
            // there is no spare to assign.
            const Common::shared_ptr<Core::Capability> tree =
                const_cast<WriteManageSpareDrive*>(operation_)->GetCapability(device);
            unless(!tree || tree->SubCapabilitiesBegin() == tree->SubCapabilitiesEnd(),
                   "ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE");
        }
        unless(array->GetActiveSpareMap().CountDrives() != 0, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE");
        // Lockout is a state of the controller, so the filter is applied to it and not to the
        // array. visit asks again, so a lockout that arises after the operation was offered still
        // stops the change.
        if (answer.IsAvailable())
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        return answer;
    }

private:
    const WriteManageSpareDrive* operation_;
};

// Rewrites one volume's spare set (and, with roaming spares, its mode bit),
// storing the data-drive set back where the controller's limits place it.
void WriteSpareAssignment(const Core::DevicePtr& controller, Core::Device& array, Core::Device& volume,
                          const PhysicalDriveMap& spares, bool roamingSupported, int applied,
                          Core::OperationReturn& result)
{
    // A failed cast leaves result as it was. visit has already made the same cast and returned a
    // failure if it did not succeed, so its calls get past this point.
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return;
    const std::uint16_t number = Schema::GetLogicalDriveNumber(volume);
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
        return;
    // The whole record is sent back later, so the changes start from a copy of what the controller
    // just reported.
    Schema::LogicalDriveConfigBuffer record = sense.Data();
    // The data map is decoded from the record before anything is stored in it. The spare map comes
    // from the caller's set and takes nothing from the old record.
    DriveMaps::DriveAssignmentMap(*transport, record).StoreInto(record);
    DriveMaps::SpareAssignmentMap(*transport, spares).StoreInto(record);
    if (roamingSupported) {
        // A field that cannot be read counts as 0. The old bit is masked out before the new one is
        // merged in, so a change from roaming to dedicated really removes it: flags 0x05 become
        // 0x04 for applied 0 and stay 0x05 for applied 1.
        const std::uint64_t flags =
            Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bMoreUnitFlags", record.ByteSpan()).value_or(0);
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bMoreUnitFlags", record.ByteSpan(),
                               (flags & ~kSpareRoamingBit) | (applied == 1 ? kSpareRoamingBit : 0));
    }
    // Runs once the maps and the mode bit are in place, so that it gets the record with all
    // changes, and before the record is handed to the command.
    Schema::PrepareLogicalDriveConfig(controller, *transport, record);
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    SysMod::ExecuteBmicAndReportFailure(set, array, result);
}

} // namespace

// Splits the candidates into spares this array already holds and all others, and tests the others
// more strictly. GetCapability passes the same candidates for both lists, so they must stay
// unchanged here. A return of 0 tells the caller to leave driveClass out of the tree.
std::uint16_t WriteManageSpareDrive::AddSpareCandidates(Core::DeviceList& candidates,
                                                        Common::shared_ptr<Core::Capability> driveClass,
                                                        const PhysicalDriveMap& spareMap, bool psr,
                                                        bool roamingSupported, std::uint64_t blocksPerDrive,
                                                        const std::string& interface, bool dedicatedList)
{
    std::uint16_t count = 0;
    for (const Core::DevicePtr& drive : candidates) {
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        // The status test comes ahead of the split between current and new spares, so a spare of
        // this array that has failed drops out of the list too.
        if (physical == nullptr || IsExcludedCandidate(drive->GetValueFor("ATTR_NAME_STATUS"), psr))
            continue;
        const std::uint64_t size = NumericAttribute(*drive, "ATTR_NAME_TOTAL_BLOCKS");
        const Core::DeviceAssociationPtr sparing = drive->GetAssociation("ASSOCIATION_SPARE_DRIVE");
        const bool spare = drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE");
        bool current = false;
        // Membership is judged by drive number in the array's spare map, since the drive type
        // alone does not tell whose spare it is.
        if (spareMap.IsSet(physical->GetDriveNumber())) {
            // A current spare without a size stays offered.
            if (size != 0 && size < blocksPerDrive)
                continue;
            // More than one associated device means that the spare is shared, which rules it out
            // for roaming: a count of 1 stays, a count of 2 is left out.
            if (!dedicatedList && sparing && sparing->GetDeviceCount() > 1)
                continue;
            current = true;
        } else {
            // The limit is inclusive: with 1000 blocks per drive, a drive of 1000 blocks is taken
            // and one of 999 is not. Unlike a current spare, a drive of size 0 fails here as soon
            // as the array needs any blocks.
            if (size < blocksPerDrive || drive->GetValueFor("ATTR_NAME_INTERFACE") != interface)
                continue;
            // A roaming spare is never shared, so neither list takes a
            // spare that another array holds that way.
            if (!dedicatedList && spare)
                continue;
            // Looking at the first associated array is enough, because a roaming spare belongs to
            // a single one.
            if (dedicatedList && roamingSupported && spare && sparing && sparing->GetDeviceCount() != 0 &&
                (*sparing->DevicesBegin())->HasAttributeWithValue(kSpareMode, kSpareRoaming))
                continue;
        }
        // A spare the array holds now is both default and current, so accepting the defaults keeps
        // the present spares that are still offered.
        driveClass->AddSubCapability(Common::shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(drive->GetValueFor(kSpareDrive), current, current)));
        ++count;
    }
    if (count != 0) {
        // The upper limit is the number of drives offered. The lower limit of 0 makes naming no
        // drive a permitted choice; visit then writes an empty spare set.
        driveClass->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", std::to_string(count)));
        driveClass->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "0"));
    }
    return count;
}

// Builds root, mode and drives as three levels when roaming is supported, and root and drives as
// two when it is not. A node is attached only if it leads to at least one drive, which lets the
// filter read an empty root as nothing to assign.
Common::shared_ptr<Core::Capability> WriteManageSpareDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (array == nullptr || !controller)
        return root;
    Core::DeviceList candidates = SpareCandidates(controller);
    const std::uint64_t blocksPerDrive = NumericAttribute(*device, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::string interface = device->GetValueFor("ATTR_NAME_INTERFACE");
    const PhysicalDriveMap& spareMap = array->GetSpareDriveMap();
    const bool psr = SparePredictiveRebuild(controller);
    // Makes a new parameter at each call, because the two modes need drive classes of their own
    // with different drives and counts.
    auto driveClass = [] {
        return NewParameter(kSpareDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    };
    if (!RoamingSupported(controller)) {
        Common::shared_ptr<Core::Capability> drives = driveClass();
        if (AddSpareCandidates(candidates, drives, spareMap, psr, false, blocksPerDrive, interface, true) != 0)
            root->AddSubCapability(drives);
        return root;
    }
    Common::shared_ptr<Core::Capability> modes =
        NewParameter(kSpareMode, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    const bool isRoaming = device->HasAttributeWithValue(kSpareMode, kSpareRoaming);
    // Dedicated is the default whatever the array uses now; the present mode shows in the current
    // flag. For a roaming array, dedicated is default but not current, and roaming is current but
    // not default.
    Common::shared_ptr<Core::Capability> dedicated(new Core::CapabilityInstance(kSpareDedicated, true, !isRoaming));
    Common::shared_ptr<Core::Capability> roaming(new Core::CapabilityInstance(kSpareRoaming, false, isRoaming));
    Common::shared_ptr<Core::Capability> dedicatedDrives = driveClass();
    const std::uint16_t dedicatedCount =
        AddSpareCandidates(candidates, dedicatedDrives, spareMap, psr, true, blocksPerDrive, interface, true);
    if (dedicatedCount != 0) {
        dedicated->AddSubCapability(dedicatedDrives);
        modes->AddSubCapability(dedicated);
    }
    // A RAID 0 volume rebuilds onto a spare only before it fails, which a
    // roaming spare does not serve.
    std::uint16_t roamingCount = 0;
    // With predictive spare rebuild off, an array of one RAID 5 and one RAID 0 volume is not
    // offered roaming, while an array without volumes still can be.
    if (psr || array->GetLogicalDriveMap().CountDrives() == 0 || !SpareArrayHasRaid0Volume(device)) {
        Common::shared_ptr<Core::Capability> roamingDrives = driveClass();
        roamingCount =
            AddSpareCandidates(candidates, roamingDrives, spareMap, psr, true, blocksPerDrive, interface, false);
        if (roamingCount != 0) {
            roaming->AddSubCapability(roamingDrives);
            modes->AddSubCapability(roaming);
        }
    }
    if (dedicatedCount != 0 || roamingCount != 0)
        root->AddSubCapability(modes);
    return root;
}

// Works in two phases: the arguments are collected and checked in full, and only then are volumes
// written. A refused argument thus leaves the controller and the array unchanged.
Core::OperationReturn WriteManageSpareDrive::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (!controller || transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    // A locked controller takes no configuration at all.
    const Core::FilterReturn lockout = FilterEncryptionCheckControllerLockout().Apply(controller);
    if (!lockout.IsAvailable())
        return SpareFailure(lockout.GetValueFor(kSpareReason).c_str());

    // Starts empty instead of from the array's present spares, which makes the named drives a
    // replacement and not an addition.
    PhysicalDriveMap newSpares(*transport);
    const std::uint64_t blocksPerDrive = NumericAttribute(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::string interface = array.GetValueFor("ATTR_NAME_INTERFACE");
    const bool psr = SparePredictiveRebuild(controller);
    const bool roamingSupported = RoamingSupported(controller);
    // Without a mode argument the array keeps its present mode. The mode is settled in a pass of
    // its own because the drives on offer depend on it, whichever order the arguments come in. If
    // several modes are given, the last known one counts.
    int mode = array.GetSpareRebuildMode();
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kSpareMode)
            continue;
        const std::string value = argument->second.second.ToString();
        if (value == kSpareDedicated)
            mode = 0;
        else if (value == kSpareRoaming)
            mode = 1;
    }

    // The tree is built from the present state, so a drive that was offered earlier but no longer
    // qualifies is refused.
    const Common::shared_ptr<Core::Capability> offered = OfferedSpareDrives(GetCapability(self), roamingSupported, mode);
    std::vector<Core::DevicePtr> named;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kSpareDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        const Core::DevicePtr drive = FindSpareById(controller, id);
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        // Catches an ID that finds nothing as well as the ID of a device that is not a physical
        // drive.
        if (physical == nullptr) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSpareDrive, result);
            continue;
        }
        const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
        // A drive that predicts a failure is still accepted with predictive spare rebuild off;
        // with it on, OK is the one status that passes.
        if (status != "ATTR_VALUE_STATUS_OK" && (psr || status != "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE")) {
            result = SpareFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_STATUS_NOT_OK");
            continue;
        }
        // A drive without a size attribute skips this test, in line with the tree, which keeps a
        // current spare of unknown size. If the interface is wrong as well, the next test
        // overwrites this reason.
        if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") &&
            NumericAttribute(*drive, "ATTR_NAME_TOTAL_BLOCKS") < blocksPerDrive)
            result = SpareFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_SPARE_DRIVE_SIZE_TOO_SMALL");
        if (drive->GetValueFor("ATTR_NAME_INTERFACE") != interface)
            result = SpareFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");
        // Data drives, drives of other arrays and drives the mode cannot
        // take are never offered.
        if (result.IsSuccess() && !OffersValue(offered, kSpareDrive, id))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSpareDrive, result);
        named.push_back(drive);
        newSpares.SetDrive(physical->GetDriveNumber());
    }
    if (!result.IsSuccess())
        return result;

    // An array without spares is always dedicated.
    const int applied = newSpares.CountDrives() != 0 ? mode : 0;
    // With volumes, the controller's records are rewritten; without them there is no record to
    // write, so the map and the mode go into the array object. In both cases a request for roaming
    // that names no drive ends up with applied 0.
    if (array.GetLogicalDriveMap().CountDrives() != 0) {
        Core::DeviceFinder finder(self);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        Core::DeviceList volumes;
        finder.Find(volumes, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& volume : volumes) {
            // A failed write ends the loop, and the volumes written before it keep their new
            // records.
            if (!result.IsSuccess())
                break;
            // RAID 0 takes spares only for predictive spare rebuild.
            if (!psr && volume->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
                continue;
            WriteSpareAssignment(controller, array, *volume, newSpares, roamingSupported, applied, result);
        }
    } else {
        array.SetSpareDriveMap(newSpares);
        array.SetSpareRebuildMode(applied);
    }
    if (!result.IsSuccess())
        return result;
    // Lets later searches by drive type, such as SpareCandidates, find the new spares.
    for (const Core::DevicePtr& drive : named)
        drive->SetAttributeUnlessEmpty(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"));
    // The rescan follows the writes so that the bus is read in its new state. It goes through the
    // controller's SCSI interface, not the BMIC one used for the writes, and is skipped if the
    // controller does not have it.
    if (controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED") &&
        Schema::IsBusRescanEnabled() && Schema::IsDiscoveryBusRescanEnabled()) {
        if (auto* scsi = dynamic_cast<SysMod::SCSIDevice*>(controller.get()))
            scsi->RescanBus();
    }
    return result;
}

// The filter keeps a bare pointer to this operation and calls its GetCapability, so the operation
// has to outlive the filter.
Common::shared_ptr<Core::Filter> WriteManageSpareDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageSpareDriveFilter(this));
}

} // namespace Operations
