#include "devicemodel/schema/LogicalDriveDeletion.h"

#include "common/Map.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/schema/DevicesBelow.h"
#include "devicemodel/schema/DiskLabels.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/SSDCacheCommands.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace Schema {

namespace {

using Core::DeviceList;
using Core::DevicePtr;
using Interface::SysMod::ExecuteBmicAndReportFailure;

using ControllerParametersBuffer = Common::copy_ptr<Interface::SysMod::SenseControllerParametersTrait::Structure>;

constexpr const char* kSuccess = "ATTR_VALUE_STATUS_SUCCESS";
constexpr std::size_t kVolumeIdentifierBytes = 16;
constexpr const char* kBootSlots[] = {"sPrimaryBootLUN", "sSecondaryBootLUN"};

bool IsCacheLun(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
}

bool IsPrimaryLun(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
}

bool IsCachingArray(const Core::Device& array)
{
    return array.HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
}

// The logical drives in the subtree, the one that lies last on the disks
// first, so that the space each delete frees adjoins the free space behind.
DeviceList LogicalDrivesByDescendingOffset(const DevicePtr& root)
{
    DeviceList drives = DevicesBelow(root, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
    Core::DeviceIterator first = drives.Begin();
    Core::DeviceIterator end = drives.End();
    SortDevicesByNumericAttribute(first, end, MakeAttributeSortKey("ATTR_NAME_DATA_OFFSET", 1));
    return drives;
}

DeviceList CachingArraysBelow(const DevicePtr& root)
{
    return DevicesBelow(root, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                               {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
}

DevicePtr LogicalDriveNumbered(const DevicePtr& controller, const std::string& number)
{
    if (!controller)
        return DevicePtr();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", number));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// A controller's cache volumes can only be released from the end of its
// caching array: the array's last cache volumes must all belong to primary
// volumes of the drives being deleted. Then the primaries go first, in the
// order of their cache volumes, followed by the other drives. False when the
// caching array does not allow that, or when a primary's cache volume is not
// among those last cache volumes (it would stay configured).
bool OrderPrimariesByCacheVolumes(const DevicePtr& target, DeviceList& drives)
{
    Common::map<std::string, DevicePtr> primaries;
    DeviceList others;
    for (const DevicePtr& drive : drives) {
        if (IsPrimaryLun(*drive))
            primaries[drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")] = drive;
        else
            others.PushBack(drive);
    }
    if (primaries.Size() == 0)
        return true;

    DeviceList cachingArrays = CachingArraysBelow(GetOwningControllerOrHba(target));
    if (cachingArrays.Size() == 0)
        return false;
    DeviceList ordered;
    Common::map<std::string, bool> matched;
    for (const DevicePtr& cacheVolume : LogicalDrivesByDescendingOffset(*cachingArrays.Begin())) {
        if (matched.Size() == primaries.Size())
            break;
        const std::string primary = cacheVolume->GetValueFor("ATTR_NAME_PRIMARY_LUN");
        auto found = primaries.Find(primary);
        if (found == primaries.End() || matched.Find(primary) != matched.End())
            return false;
        matched[primary] = true;
        ordered.PushBack(found->second);
    }
    if (matched.Size() != primaries.Size())
        return false;
    for (const DevicePtr& drive : others)
        ordered.PushBack(drive);
    drives = ordered;
    return true;
}

// The disk labels one delete disabled, to put back when the delete fails.
struct DisabledLabels {
    bool bootSignature = false;
    GptHeaderBlocks gptHeaders;
};

DisabledLabels DisableDiskLabels(Core::Device& drive)
{
    DisabledLabels labels;
    labels.bootSignature = InvalidateMbrSignature(drive);
    labels.gptHeaders = InvalidateGptHeaders(drive);
    return labels;
}

void RestoreDiskLabels(Core::Device& drive, const DisabledLabels& labels)
{
    if (labels.bootSignature)
        RestoreMbrSignature(drive);
    if (!labels.gptHeaders.empty())
        RestoreGptHeaders(drive, labels.gptHeaders);
}

bool SendControllerParameters(const DevicePtr& controller, const ControllerParametersBuffer& parameters)
{
    Interface::SysMod::SetControllerCommand<Interface::SysMod::SetControllerParametersTrait> set(*parameters, 0);
    set.Data() = parameters;
    Core::OperationReturn result;
    return ExecuteBmicAndReportFailure(set, controller, result) && result.IsSuccess();
}

// Zeroes the controller's primary and secondary boot-volume slots that name
// the drive, with one Set Controller Parameters. Answers the parameters as
// they were before, to put back when the delete fails; empty when nothing
// was changed.
ControllerParametersBuffer FreeBootVolumeSlots(const DevicePtr& controller, Core::Device& drive)
{
    ControllerParametersBuffer freed;
    if (!controller ||
        !controller->HasAttributeWithValue("ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE") ||
        !drive.HasAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"))
        return freed;
    std::array<std::uint8_t, kVolumeIdentifierBytes> identifier{};
    ::CopyHexPairsToBuffer(drive.GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"), identifier.data(), identifier.size());
    // Unset slots are all zeros: an identifier of zeros names no volume.
    if (std::all_of(identifier.begin(), identifier.end(), [](std::uint8_t byte) { return byte == 0; }))
        return freed;

    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseControllerParametersTrait> sense(0);
    Core::OperationReturn senseResult;
    if (!ExecuteBmicAndReportFailure(sense, controller, senseResult) || !senseResult.IsSuccess())
        return freed;
    ControllerParametersBuffer parameters = sense.Data();
    bool changed = false;
    for (const char* slot : kBootSlots) {
        auto bytes = Structures::FieldBytes("CONTROLLER_PARAMETERS", slot, parameters.ByteSpan());
        if (bytes && bytes->size() == identifier.size() &&
            std::equal(bytes->begin(), bytes->end(), identifier.begin())) {
            std::fill(bytes->begin(), bytes->end(), std::uint8_t{0});
            changed = true;
        }
    }
    if (changed && SendControllerParameters(controller, parameters))
        freed = sense.Data();
    return freed;
}

} // namespace

Core::OperationReturn& ClearLogicalDriveConfiguration(Core::OperationReturn& result, DevicePtr logicalDrive)
{
    using namespace Interface::SysMod;
    result = Core::OperationReturn(kSuccess);
    const std::uint16_t number = logicalDrive ? GetLogicalDriveNumber(*logicalDrive) : 0;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    ExecuteBmicAndReportFailure(sense, logicalDrive, result);
    if (!result.IsSuccess())
        return result;
    // The whole record goes back as the controller gave it, with no drives.
    LogicalDriveConfigBuffer record = sense.Data();
    Structures::WriteField("LOGICAL_DRIVE_CONFIG", "wAssignedDrives", record.ByteSpan(), 0);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    ExecuteBmicAndReportFailure(set, logicalDrive, result);
    return result;
}

bool DestroySSDCacheAssociation(DevicePtr logicalDrive, bool forced)
{
    if (!logicalDrive)
        return false;
    const std::uint32_t operation = forced ? SetSSDCacheDestroy::kForced : SetSSDCacheDestroy::kSafe;
    Core::OperationReturn ignored;
    if (IsPrimaryLun(*logicalDrive)) {
        SetSSDCacheDestroy destroy(operation,
                                   Common::StringToUInt16(logicalDrive->GetValueFor("ATTR_NAME_CACHE_LUN")));
        ExecuteBmicAndReportFailure(destroy, logicalDrive, ignored);
        return true;
    }
    if (IsCacheLun(*logicalDrive)) {
        SetSSDCacheDestroy destroy(operation, GetLogicalDriveNumber(*logicalDrive));
        ExecuteBmicAndReportFailure(destroy, logicalDrive, ignored);
    }
    return false;
}

namespace {

Core::OperationReturn& DeleteDrivesOf(Core::OperationReturn& result, DevicePtr target, bool forced,
                                      bool pairingsEnded, GptHeaderBlocks* disabledGptHeaders = nullptr);

// A controller with caching arrays: their cache volumes go first, then the
// data arrays, whose pairings are gone by then.
Core::OperationReturn& DeleteCachingArraysFirst(Core::OperationReturn& result, const DevicePtr& controller,
                                                const DeviceList& cachingArrays, bool forced)
{
    for (const DevicePtr& cachingArray : cachingArrays) {
        if (!DeleteDrivesOf(result, cachingArray, forced, false).IsSuccess())
            return result;
    }
    for (const DevicePtr& child : controller->ChildrenSnapshot()) {
        if (!child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") || IsCachingArray(*child))
            continue;
        if (!DeleteDrivesOf(result, child, forced, true).IsSuccess())
            return result;
    }
    return result;
}

// Ends the pairing of every configured primary volume among `drives` and
// clears its cache volume.
void EndCachePairings(const DevicePtr& controller, const DeviceList& drives, bool forced)
{
    for (const DevicePtr& drive : drives) {
        if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"))
            continue;
        if (!DestroySSDCacheAssociation(drive, forced))
            continue;
        if (DevicePtr cacheVolume = LogicalDriveNumbered(controller, drive->GetValueFor("ATTR_NAME_CACHE_LUN"))) {
            Core::OperationReturn ignored;
            ClearLogicalDriveConfiguration(ignored, cacheVolume);
        }
    }
}

// Clears the drives in turn until one fails; that one keeps its labels and
// boot slots. `disabledGptHeaders`, when given, collects the GPT headers of
// the drives deleted.
void ClearDrivesInTurn(Core::OperationReturn& result, const DevicePtr& controller, const DeviceList& drives,
                       GptHeaderBlocks* disabledGptHeaders)
{
    for (const DevicePtr& drive : drives) {
        if (!result.IsSuccess())
            break;
        DisabledLabels labels;
        if (!IsCacheLun(*drive) && IsLogicalDriveAccessible(*drive))
            labels = DisableDiskLabels(*drive);
        const ControllerParametersBuffer bootSlots = FreeBootVolumeSlots(controller, *drive);
        ClearLogicalDriveConfiguration(result, drive);
        if (!result.IsSuccess()) {
            // The volume stays: it keeps its partitions and its boot slots.
            if (!bootSlots.IsNull())
                SendControllerParameters(controller, bootSlots);
            RestoreDiskLabels(*drive, labels);
        } else if (disabledGptHeaders != nullptr) {
            disabledGptHeaders->insert(disabledGptHeaders->end(), labels.gptHeaders.begin(), labels.gptHeaders.end());
        }
    }
}

// `pairingsEnded`: a data array deleted after the controller's caching
// arrays, whose pairings went with them.
Core::OperationReturn& DeleteDrivesOf(Core::OperationReturn& result, DevicePtr target, bool forced,
                                      bool pairingsEnded, GptHeaderBlocks* disabledGptHeaders)
{
    result = Core::OperationReturn(kSuccess);
    if (!target)
        return result;
    DeviceList drives = LogicalDrivesByDescendingOffset(target);
    DeviceList cachingArrays = CachingArraysBelow(target);

    if (cachingArrays.Size() != 0 &&
        target->GetValueFor("ATTR_NAME_UNIQUE_ID") != (*cachingArrays.Begin())->GetValueFor("ATTR_NAME_UNIQUE_ID"))
        return DeleteCachingArraysFirst(result, target, cachingArrays, forced);

    if (cachingArrays.Size() == 0 && !pairingsEnded &&
        target->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
        !OrderPrimariesByCacheVolumes(target, drives)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return result;
    }

    DevicePtr controller = Core::FindOwningController(target);
    if (!pairingsEnded)
        EndCachePairings(controller, drives, forced);
    ClearDrivesInTurn(result, controller, drives, disabledGptHeaders);
    RescanControllerBus(controller);
    return result;
}

} // namespace

Core::OperationReturn& DeleteLogicalDrive(Core::OperationReturn& result, DevicePtr target, bool forced)
{
    return DeleteDrivesOf(result, target, forced, false);
}

Core::OperationReturn& DeleteLogicalDrive(Core::OperationReturn& result, DevicePtr target, bool forced,
                                          GptHeaderBlocks& disabledGptHeaders)
{
    disabledGptHeaders.clear();
    return DeleteDrivesOf(result, target, forced, false, &disabledGptHeaders);
}

} // namespace Schema
