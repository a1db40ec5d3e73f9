/*
 * Splits the mirrored logical drives of an array one at a time and decides whether that can be
 * offered. The filter runs its checks from general to specific and ends by building the same
 * capability tree that GetCapability publishes, so a refusal found there becomes the filter's
 * reason too. A request enters through visit, which passes the hide choice to SplitLogicalDrives.
 * That method resolves and checks all chosen drives before it sends a command, then for each
 * volume reads the configuration, takes a free number, sends the split and, for hidden or backup
 * volumes, writes the new volume's configuration once more. One OperationReturn runs through all
 * steps, and the loop ends as soon as it is no longer a success.
 */
#include "devicemodel/operations/transform/WriteSplitArray.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/ControllerFreeVolumeNumbers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSplitHide = "ATTR_NAME_HIDE_BACKUP_VOLUME";
constexpr const char* kSplitHideTrue = "ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE";
constexpr const char* kSplitHideFalse = "ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE";
// Serves twice: as the name of the argument that lists a drive to keep, and as the attribute by
// which SplitLogicalDrives looks that drive up.
constexpr const char* kSplitKeptDrive = "ATTR_NAME_UNIQUE_ID";

class WriteSplitArrayFilter : public Core::Filter {
public:
    explicit WriteSplitArrayFilter(const WriteSplitArray* operation) : operation_(operation) {}

    // The opening checks, the mirror support check and the offline check come first and return
    // early, so the array's details are looked at only when splitting is possible at all.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyDataArrayOpening(device);
        if (answer.IsAvailable())
            answer = FilterSplitMirrorSupported().Apply(device);
        if (answer.IsAvailable() && !Schema::IsOfflineCapabilityMaskEnabled())
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED");
        if (!answer.IsAvailable())
            return answer;
        // Each helper returns at once when the answer is already unavailable, so a later helper
        // cannot replace the reason given by an earlier one. A new check should start the same
        // way.
        CheckArrayStatus(*device, answer);
        CheckRoom(device, answer);
        const Core::DeviceList volumes = FindLogicalDrives(device);
        CheckLevels(volumes, answer);
        CheckVolatileKeys(volumes, answer);
        // The tree is built last, after all other checks have passed. The cast is needed because
        // GetCapability is not const while the filter holds a const pointer.
        if (answer.IsAvailable()) {
            const Common::shared_ptr<Core::Capability> tree =
                const_cast<WriteSplitArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"))
                answer.SetUnavailable(tree->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON").c_str());
        }
        return answer;
    }

    // An array without a status is refused like one with a bad status. A spare that is too small
    // does not stand in the way of a split.
    static void CheckArrayStatus(const Core::Device& array, Core::FilterReturn& answer)
    {
        if (!answer.IsAvailable())
            return;
        const std::string status = array.GetValueFor("ATTR_NAME_STATUS");
        if (!array.HasAttribute("ATTR_NAME_STATUS") ||
            (status != "ATTR_VALUE_STATUS_OK" && status != "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
        // This status also fails the test above, so the general reason is set first and the more
        // exact one follows.
        if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    }

    // Each logical drive of the array yields one new one, so the controller needs room for n more.
    // With a maximum of 64 and 40 in use, an array of 24 passes (64 is not above 64) and one of 25
    // is refused.
    static void CheckRoom(const Core::DevicePtr& array, Core::FilterReturn& answer)
    {
        if (!answer.IsAvailable())
            return;
        const Core::DevicePtr controller = Core::FindOwningController(array);
        auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
        const std::uint64_t maximum = transport != nullptr ? transport->GetMaxLogicalDevices() : 0;
        // An unknown count becomes one more than the maximum, so the comparison below fails
        // whatever n is.
        const std::uint64_t count = controller && controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT")
                                        ? NumericAttribute(*controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT")
                                        : maximum + 1;
        const std::uint64_t n = FindLogicalDrives(array).Size();
        if (n + count > maximum)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED");
        // An array without logical drives gives the split nothing to work on; this reason is set
        // after the room test and so follows it when both apply.
        if (n == 0)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
    }

    // The two flags last over the whole loop, because the levels must agree across volumes: RAID 1
    // beside RAID 10 passes, but RAID 1 followed by RAID 10KTW sets both flags and is refused as
    // mixed. A volume that publishes no RAID level must still have an OK status, but is then
    // skipped.
    static void CheckLevels(const Core::DeviceList& volumes, Core::FilterReturn& answer)
    {
        bool mirrored = false;
        bool triple = false;
        for (const Core::DevicePtr& volume : volumes) {
            if (!answer.IsAvailable())
                return;
            if (!volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
                return;
            }
            if (!volume->HasAttribute("ATTR_NAME_RAID"))
                continue;
            const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
            if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
                mirrored = true;
            else if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
                triple = true;
            else
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10");
            if (answer.IsAvailable() && mirrored && triple)
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS");
        }
    }

    // Enabled volatile keys are tested first; only without them does the status of a key operation
    // count. A volume that publishes neither attribute passes, and a published status must be
    // NO_OP.
    static void CheckVolatileKeys(const Core::DeviceList& volumes, Core::FilterReturn& answer)
    {
        for (const Core::DevicePtr& volume : volumes) {
            if (!answer.IsAvailable())
                return;
            if (volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE")) {
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE");
                answer.SetUnavailableComment("Cannot split an array if it has logical volumes with volatile keys enabled");
            } else if (volume->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS") &&
                       !volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                                                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP")) {
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
                answer.SetUnavailableComment("Volatile key operations are in progress");
            }
        }
    }

private:
    // Not owned: the operation must outlive the filter, which calls back into it for the
    // capability tree.
    const WriteSplitArray* operation_;
};

// Marks the new volume as the backup of `stamp`, keeping its drive set.
void MarkBackup(const Core::DevicePtr& controller, Schema::Array& array, std::uint16_t number, std::uint32_t stamp,
                Core::OperationReturn& result)
{
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    // The volume is new: an answer kept from before the split is stale.
    sense.SetNoCacheStore(true);
    // Nothing is written unless the read succeeded, since the record sent back is built from that
    // answer.
    if (transport == nullptr || !SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
        return;
    Schema::LogicalDriveConfigBuffer record = sense.Data();
    // The drive map is read out of the record and stored back into it before any field changes, so
    // the record that is written names the drives the controller gave the new volume.
    DriveMaps::DriveAssignmentMap drives(*transport, record);
    drives.StoreInto(record);
    // The bit is added with OR so that the other property bits of the volume stay as they were
    // read.
    SetConfigField(record, "bLogicalDriveProperty", ConfigField(record, "bLogicalDriveProperty") | kSplitMirrorBackupBit);
    SetConfigField(record, "dwBackupTimestamp", stamp);
    Schema::PrepareLogicalDriveConfig(controller, *transport, record);
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    // A failure goes into the caller's result, which ends the loop over the remaining volumes.
    SysMod::ExecuteBmicAndReportFailure(set, array, result);
}

// Writes the new volume's configuration back as the controller made it,
// which carries the hidden flag of the split request.
void RewriteHidden(const Core::DevicePtr& controller, Schema::Array& array, std::uint16_t number,
                   Core::OperationReturn& result)
{
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (transport == nullptr || !SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
        return;
    Schema::LogicalDriveConfigBuffer record = sense.Data();
    // No field is set by hand between the read and the write, unlike in MarkBackup; the record
    // only goes through the common preparation.
    Schema::PrepareLogicalDriveConfig(controller, *transport, record);
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    SysMod::ExecuteBmicAndReportFailure(set, array, result);
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSplitArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root = BuildSplitPairTree(device);
    // A tree that carries a reason goes back without the hide question; ApplyImpl looks for this
    // same attribute.
    if (root->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"))
        return root;
    // The two values get opposite first flags, so exactly one of them carries true: the FALSE
    // value in the offline environment, the TRUE value otherwise.
    const bool offline = Schema::IsOfflineCapabilityMaskEnabled();
    Common::shared_ptr<Core::Capability> hide =
        NewParameter(kSplitHide, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    hide->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kSplitHideFalse, offline, false)));
    hide->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kSplitHideTrue, !offline, false)));
    root->AddSubCapability(hide);
    return root;
}

// Hiding has to be asked for: a missing argument or the FALSE value both give false. No stamp is
// passed, so a plain split never marks a backup.
Core::OperationReturn WriteSplitArray::visit(Schema::Array& array)
{
    return SplitLogicalDrives(array, HasArgumentWithValue(kSplitHide, kSplitHideTrue), std::nullopt);
}

// Works in two phases: first all arguments are resolved and checked, then the volumes are split in
// the order of their numbers. A failure in the second phase stops the loop, and volumes split
// before it stay split.
Core::OperationReturn WriteSplitArray::SplitLogicalDrives(Schema::Array& array, bool hide,
                                                          std::optional<std::uint32_t> backupStamp)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    // Created once, outside the loop, so that a single object hands out all the new numbers of
    // this request.
    ControllerFreeVolumeNumbers freeNumbers(controller, *transport);

    PhysicalDriveMap kept(*transport);
    std::vector<std::string> keptIds;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        // Other arguments, such as the hide choice, share the list and are passed over here.
        if (argument->first != ActionSet || argument->second.first != kSplitKeptDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        // The search covers the whole controller, so a drive of another array is found as well;
        // whether it belongs here is settled by the mirror check after the loop.
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kSplitKeptDrive, id));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (!drive || !drive->HasAttribute("ATTR_NAME_DEVICE_NUMBER")) {
            // The loop goes on after an unknown drive, but the failed result prevents any command
            // from being sent.
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSplitKeptDrive, result);
            continue;
        }
        // Only the low 16 bits of the device number are used: 0x10005 would select drive 5. The
        // map goes into the split request and the list of ids into the mirror check, so both must
        // be filled together.
        kept.SetDrive(NumericAttribute(*drive, "ATTR_NAME_DEVICE_NUMBER") & 0xFFFF);
        keptIds.push_back(id);
    }
    // The controller would split whatever it is sent; only one side of
    // each mirror of this array makes two whole copies.
    if (result.IsSuccess() && !KeepsOneSideOfEachMirror(BuildSplitPairTree(self), keptIds))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSplitKeptDrive, result);
    // Last point at which the request can be turned down with the array untouched.
    if (!result.IsSuccess())
        return result;

    const LogicalDriveMap& volumes = array.GetLogicalDriveMap();
    for (std::uint64_t i = 0; i < volumes.GetEntryCount() && result.IsSuccess(); ++i) {
        if (!volumes.IsSet(i))
            continue;
        // The position in the map is the logical drive number.
        const auto number = static_cast<std::uint16_t>(i);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer record = sense.Data();
        std::uint16_t newNumber = 0;
        if (!freeNumbers.Take(array, newNumber, result))
            break;
        // A stamp implies hiding, even when hide is false. The record just read is turned into the
        // request, so it no longer describes the existing volume afterwards.
        FillSplitRequest(controller, record, newNumber, hide || backupStamp.has_value(), kept);
        // Addressed to the existing volume; the new number was handed to the request above.
        SysMod::SetLogicalDriveCommand<SysMod::JoinSplitLogicalDriveTrait> split(*record, number);
        split.Data() = record;
        if (!SysMod::ExecuteBmicAndReportFailure(split, array, result) || !result.IsSuccess())
            break;
        // The follow-up is addressed to the new volume, so it can only run after the split
        // succeeded. A stamp takes precedence: with both a stamp and hide, only MarkBackup runs,
        // and with neither there is no second write.
        if (backupStamp)
            MarkBackup(controller, array, newNumber, *backupStamp, result);
        else if (hide)
            RewriteHidden(controller, array, newNumber, result);
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteSplitArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSplitArrayFilter(this));
}

} // namespace Operations
