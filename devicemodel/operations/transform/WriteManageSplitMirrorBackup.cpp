/*
 * Manages a split mirror backup: joins it to its primary array again, keeping the data of one side
 * or the other, or turns the backup into an ordinary array. The pairing is found anew by
 * FindSplitMirrorBackup, on which the filter, the capability tree and visit all rely. An array
 * typed as an orphaned backup needs no partner, and activation is its sole choice. Changes to a
 * volume follow one path: read its configuration, alter a copy, prepare it and send it back.
 */
#include "devicemodel/operations/transform/WriteManageSplitMirrorBackup.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/MirrorTwin.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// The action is the one argument visit reads. Its values are compared as exact strings, so they
// must be the same ones that GetCapability offers.
constexpr const char* kBackupAction = "ATTR_NAME_SPLIT_MIRROR_ACTION";
constexpr const char* kBackupRemirror = "ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR";
constexpr const char* kBackupRollback = "ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK";
constexpr const char* kBackupActivate = "ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP";
constexpr const char* kPrimaryArrayType = "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY";
constexpr const char* kOrphanArrayType = "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN";

// Strips a configuration record of what marks its volume as a backup. The two flag fields are
// masked so that their other bits survive, while the signature and the timestamp are set to 0
// outright. Only the record in memory changes; the caller still has to send it.
void ClearBackupMarks(Schema::LogicalDriveConfigBuffer& record)
{
    SetConfigField(record, "bBIOSDisableFlag", ConfigField(record, "bBIOSDisableFlag") & ~kHiddenFromHostBit);
    SetConfigField(record, "dwOtherVolumeSignature", 0);
    SetConfigField(record, "bLogicalDriveProperty", ConfigField(record, "bLogicalDriveProperty") & ~kSplitMirrorBackupBit);
    SetConfigField(record, "dwBackupTimestamp", 0);
}

// Used where a pair of volumes turns out unfit during the join; visit returns it in place of the
// running result.
Core::OperationReturn FailedWith(const char* reason)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILED");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
    return result;
}

// Named as the join's filter, whose tests it shares in part.
namespace ManageBackup {

// Admits a primary array whose backup can be found, and an orphaned backup without such a search.
// The general tests come first, so the other arrays are searched only for an array that has passed
// them.
class WriteJoinArrayFilter : public Core::Filter {
public:
    explicit WriteJoinArrayFilter(const WriteManageSplitMirrorBackup* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterControllerStatus().Apply(device);
        if (answer.IsAvailable())
            answer = FilterIsNotCaching().Apply(device);
        if (answer.IsAvailable())
            answer = FilterMirrorBackupAndRollbackSupported().Apply(device);
        if (!answer.IsAvailable())
            return answer;
        // Gives its verdict by changing answer, which therefore has to be tested again before the
        // array type is looked at.
        CheckJoinableArray(device, answer);
        if (!answer.IsAvailable())
            return answer;
        if (device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", kPrimaryArrayType)) {
            if (!operation_->FindSplitMirrorBackup(device))
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND");
        } else if (!device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", kOrphanArrayType)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
            answer.SetUnavailableComment("Array type is not Split Mirror Set Backup Orphan");
        }
        return answer;
    }

private:
    const WriteManageSplitMirrorBackup* operation_;
};

} // namespace ManageBackup

// Rewrites each volume of the array as an ordinary volume.
void Activate(const Core::DevicePtr& controller, const Core::DevicePtr& array, Core::OperationReturn& result)
{
    // Serves both kinds of activation: visit passes the array itself for an orphan and the backup
    // it found for a primary. The loop ends at the first failed command, and volumes rewritten
    // before it stay that way.
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    for (const Core::DevicePtr& volume : SortedLogicalDrives(array)) {
        if (!result.IsSuccess() || transport == nullptr)
            break;
        const std::uint16_t number = Schema::GetLogicalDriveNumber(*volume);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer record = sense.Data();
        // The drive set is decoded from the record and stored again before the marks are cleared,
        // so the volume keeps its drives and loses its role as a backup.
        DriveMaps::DriveAssignmentMap drives(*transport, record);
        drives.StoreInto(record);
        ClearBackupMarks(record);
        Schema::PrepareLogicalDriveConfig(controller, *transport, record);
        SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*record, number);
        set.Data() = record;
        SysMod::ExecuteBmicAndReportFailure(set, array, result);
    }
    // Stands after the loop and so runs even if a volume failed, since others may have been
    // rewritten by then.
    Schema::RescanControllerBus(controller);
}

} // namespace

// Looks through the controller's other arrays for one whose volumes pair off with this array's,
// and returns the first that fits, or null. The test is one-sided: the candidate's volumes must be
// of the backup type, so the search runs from primary to backup.
Core::DevicePtr WriteManageSplitMirrorBackup::FindSplitMirrorBackup(const Core::DevicePtr& array) const
{
    const Core::DevicePtr controller = Core::FindOwningController(array);
    if (!array || !controller)
        return Core::DevicePtr();
    const bool nWay = IsNWayMirroringEnabled(controller);
    const std::vector<Core::DevicePtr> ours = (SortedLogicalDrives(array));
    for (const Core::DevicePtr& candidate : FindArrays(controller)) {
        if (candidate->GetValueFor("ATTR_NAME_ARRAY_NUMBER") == array->GetValueFor("ATTR_NAME_ARRAY_NUMBER"))
            continue;
        const std::vector<Core::DevicePtr> theirs = (SortedLogicalDrives(candidate));
        // The test for an empty list matters because match starts as true: two arrays without
        // volumes would pass the loop below without one comparison. The equal count lets that loop
        // use one index for both lists.
        if (!array->HasAttribute("ATTR_NAME_INTERFACE") || !candidate->HasAttribute("ATTR_NAME_INTERFACE") ||
            array->GetValueFor("ATTR_NAME_INTERFACE") != candidate->GetValueFor("ATTR_NAME_INTERFACE") ||
            ours.empty() || ours.size() != theirs.size())
            continue;
        bool match = true;
        // Volumes are paired by position in the sorted lists: with A, B here and C, D there, A is
        // compared with C and B with D. One pair that does not fit rules out the candidate.
        for (std::size_t i = 0; i < ours.size() && match; ++i) {
            const Core::Device& a = *ours[i];
            const Core::Device& b = *theirs[i];
            // A RAID 1 volume on either side needs n-way mirroring; the other conditions apply
            // with or without it.
            match = (nWay || (!IsRaidLevel(a, "ATTR_VALUE_RAID_1") && !IsRaidLevel(b, "ATTR_VALUE_RAID_1"))) &&
                    SignaturesCrossMatch(a, b) && a.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
                    b.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
                    Schema::IsMirrorTwinLogicalDrive(*ours[i], controller, *theirs[i]) &&
                    b.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE",
                                            "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
        }
        if (match)
            return candidate;
    }
    return Core::DevicePtr();
}

// Offers activation alone for an orphan and all three actions for an array with a matching backup,
// with re-mirroring as the default. For other arrays the action parameter is present but has no
// choices.
Common::shared_ptr<Core::Capability> WriteManageSplitMirrorBackup::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> actions =
        NewParameter(kBackupAction, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    auto add = [&actions](const char* value, bool isDefault) {
        actions->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, false)));
    };
    if (device && device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", kOrphanArrayType)) {
        add(kBackupActivate, true);
    } else if (FindSplitMirrorBackup(device)) {
        add(kBackupRemirror, true);
        add(kBackupRollback, false);
        add(kBackupActivate, false);
    }
    root->AddSubCapability(actions);
    return root;
}

// Checks the argument, the kind of array and the transport before the first join command goes out.
// The volumes are then joined pair by pair.
Core::OperationReturn WriteManageSplitMirrorBackup::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    const bool nWay = IsNWayMirroringEnabled(controller);
    if (!HasArgument(kBackupAction)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kBackupAction, result);
        return result;
    }
    const bool orphan = array.HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", kOrphanArrayType);
    const Core::DevicePtr backup = FindSplitMirrorBackup(self);
    const std::string action = GetArgument(kBackupAction);
    // Handled ahead of the test for a backup, because an orphan is activated without one.
    if (orphan) {
        if (action != kBackupActivate) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kBackupAction, result);
            return result;
        }
        Activate(controller, self, result);
        return result;
    }
    // Neither a backup of its own nor one to manage: nothing to work on.
    if (!backup)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    // Works on the backup and not on the array visited, whose own volumes are not rewritten.
    if (action == kBackupActivate) {
        Activate(controller, backup, result);
        return result;
    }
    if (action != kBackupRemirror && action != kBackupRollback) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kBackupAction, result);
        return result;
    }
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const bool rollBack = action == kBackupRollback;
    // The joined volumes span the drives of both arrays: primary drives 0 and 1 with backup drives
    // 2 and 3 give 0 to 3. The union is built in a copy, so the array's own map stays as it is.
    PhysicalDriveMap joined = array.GetDataDriveMap();
    joined.OrWith(dynamic_cast<Schema::Array&>(*backup).GetDataDriveMap());
    const std::vector<Core::DevicePtr> primaries = (SortedLogicalDrives(self));
    const std::vector<Core::DevicePtr> backups = (SortedLogicalDrives(backup));
    // Pairs by position as FindSplitMirrorBackup does, and tests signatures and RAID levels again
    // just before each command.
    for (std::size_t i = 0; i < primaries.size() && i < backups.size() && result.IsSuccess(); ++i) {
        const Core::Device& primary = *primaries[i];
        const Core::Device& copy = *backups[i];
        if (!SignaturesCrossMatch(primary, copy))
            return FailedWith("ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH");
        if (!nWay && (IsRaidLevel(primary, "ATTR_VALUE_RAID_1") || IsRaidLevel(copy, "ATTR_VALUE_RAID_1")))
            return FailedWith("ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED");
        // Re-mirror keeps the primary's data, roll back the backup's.
        const Core::DevicePtr& target = rollBack ? backups[i] : primaries[i];
        // The request is built on the target's record and sent to its number; the other side
        // enters by number alone. With primary volume 1 and backup volume 5, a re-mirror addresses
        // 1 and names 5, a rollback addresses 5 and names 1.
        const Core::DevicePtr& other = rollBack ? primaries[i] : backups[i];
        const std::uint16_t number = Schema::GetLogicalDriveNumber(*target);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer record = sense.Data();
        FillJoinRequest(controller, record, Schema::GetLogicalDriveNumber(*other),
                        nWay && (IsTwoWayMirrorLevel(primary) || IsTwoWayMirrorLevel(copy)), joined,
                        rollBack ? kBreakUpRollback : kBreakUpJoin);
        // In a rollback the record is the backup's own, whose marks would otherwise go along into
        // the joined volume.
        ClearBackupMarks(record);
        Schema::PrepareLogicalDriveConfig(controller, *transport, record);
        // The record goes out with the join command and not with the plain configuration command
        // that Activate uses.
        SysMod::SetLogicalDriveCommand<SysMod::JoinSplitLogicalDriveTrait> join(*record, number);
        join.Data() = record;
        SysMod::ExecuteBmicAndReportFailure(join, array, result);
    }
    return result;
}

// The filter searches for the backup through a bare pointer to this operation, which must
// therefore outlive it.
Common::shared_ptr<Core::Filter> WriteManageSplitMirrorBackup::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ManageBackup::WriteJoinArrayFilter(this));
}

} // namespace Operations
