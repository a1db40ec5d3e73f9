#include "devicemodel/operations/transform/SplitMirrorSupport.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PairedDriveWords.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <map>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSplitMirrorConfig = "LOGICAL_DRIVE_CONFIG";
constexpr const char* kMirrorSideDrive = "ATTR_NAME_UNIQUE_ID";
constexpr std::size_t kTripleMirrorGroups = 96;

bool OfflineOrScriptingSplitJoin()
{
    return Schema::IsOfflineCapabilityMaskEnabled() || Schema::IsScriptingSplitJoinCapabilityMaskEnabled();
}

bool IsTripleMirrorLevel(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1KTW") ||
           logicalDrive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10KTW");
}

// The logical drive's mirror pair answer; false when it cannot be read.
bool ReadMirrorPairInfo(const Core::DevicePtr& logicalDrive, Schema::PairInfoBuffer& answer)
{
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(logicalDrive.get());
    if (transport == nullptr)
        return false;
    SysMod::SenseLogicalDriveCommand<SysMod::MirrorDrivePairInfoTrait> pairs(
        Schema::GetLogicalDriveNumber(*logicalDrive));
    if (!pairs.SendWithRetry(transport))
        return false;
    answer = pairs.Data();
    return true;
}

Common::shared_ptr<Core::Capability> MirrorSideInstance(const std::string& value, bool isDefault)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, false));
}

SysMod::BMICDevice* SplitMirrorTransport(const Core::DevicePtr& controller)
{
    return dynamic_cast<SysMod::BMICDevice*>(controller.get());
}

} // namespace

Core::FilterReturn ApplyDataArrayOpening(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
    if (answer.IsAvailable())
        answer = FilterIsNotCaching().Apply(device);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(device);
    return answer;
}

Core::FilterReturn FilterSplitMirrorSupported::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    const bool offline = OfflineOrScriptingSplitJoin();
    if (controller &&
        controller->HasAttributeWithValue("ATTR_NAME_SPLIT_MIRROR_SUPPORTED", "ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE")) {
        if (!controller->HasAttributeWithValue("ATTR_NAME_SPLIT_MIRROR_ENABLED", "ATTR_VALUE_SPLIT_MIRROR_ENABLED_TRUE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED");
        else if (!offline && !controller->HasAttributeWithValue("ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED",
                                                                "ATTR_VALUE_ONLINE_SPLIT_MIRROR_ENABLED_TRUE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED");
        return answer;
    }
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (arrayController == nullptr || !arrayController->IsMirrorPairInfoSupported())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED");
    else if (!offline)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED");
    return answer;
}

Core::FilterReturn FilterMirrorBackupAndRollbackSupported::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller &&
        controller->HasAttributeWithValue("ATTR_NAME_IS_ROLLBACK_SUPPORTED", "ATTR_VALUE_IS_ROLLBACK_SUPPORTED_TRUE"))
        return FilterSplitMirrorSupported().Apply(controller);
    Core::FilterReturn answer;
    answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ROLLBACK_NOT_SUPPORTED");
    return answer;
}

std::string FindPhysicalDriveUniqueId(const Core::DevicePtr& controller, std::uint16_t number)
{
    if (!controller)
        return std::string();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt16ToString(number)));
    const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    return drive ? drive->GetValueFor(kMirrorSideDrive) : std::string();
}

bool BuildMirrorPairCapabilities(const PhysicalDriveMap& dataDrives, const Core::DeviceList& logicalDrives,
                                 const Core::DevicePtr& controller, Core::Capability& root)
{
    std::map<std::uint16_t, std::uint16_t> partners;
    std::vector<Common::shared_ptr<Core::Capability>> waiting;
    bool first = true;
    for (const Core::DevicePtr& logicalDrive : logicalDrives) {
        Schema::PairInfoBuffer answer;
        auto* transport = dynamic_cast<SysMod::BMICDevice*>(logicalDrive.get());
        if (!ReadMirrorPairInfo(logicalDrive, answer))
            return false;
        const Schema::PairedDriveWords words(*transport, answer);
        PhysicalDriveMap bits = dataDrives;
        for (std::uint64_t k = 0; k < bits.GetEntryCount(); ++k) {
            if (!bits.IsSet(k))
                continue;
            const std::optional<std::uint16_t> partner = words.Get(k);
            if (!partner)
                return false;
            const auto drive = static_cast<std::uint16_t>(k);
            bits.ClearDrive(k);
            bits.ClearDrive(*partner);
            if (first) {
                partners[drive] = *partner;
                const std::string own = FindPhysicalDriveUniqueId(controller, drive);
                const std::string other = FindPhysicalDriveUniqueId(controller, *partner);
                if (own.empty() || other.empty())
                    continue;
                Common::shared_ptr<Core::Capability> pair =
                    NewParameter(kMirrorSideDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE");
                pair->AddSubCapability(MirrorSideInstance(own, true));
                pair->AddSubCapability(MirrorSideInstance(other, false));
                waiting.push_back(pair);
            } else if (partners[drive] != *partner) {
                return false;
            }
        }
        first = false;
    }
    if (waiting.empty())
        return false;
    for (const auto& pair : waiting)
        root.AddSubCapability(pair);
    return true;
}

bool BuildTripleMirrorGroupCapabilities(const PhysicalDriveMap& dataDrives, const Core::DeviceList& logicalDrives,
                                        const Core::DevicePtr& controller, Core::Capability& root)
{
    std::vector<std::vector<std::uint16_t>> groups(kTripleMirrorGroups);
    bool first = true;
    bool seen = false;
    for (const Core::DevicePtr& logicalDrive : logicalDrives) {
        Schema::PairInfoBuffer answer;
        auto* transport = dynamic_cast<SysMod::BMICDevice*>(logicalDrive.get());
        if (!ReadMirrorPairInfo(logicalDrive, answer))
            return false;
        const Schema::PairedDriveWords words(*transport, answer);
        for (std::uint64_t n = 0; n < dataDrives.GetEntryCount(); ++n) {
            if (!dataDrives.IsSet(n))
                continue;
            seen = true;
            const std::optional<std::uint16_t> group = words.Get(n);
            if (!group || *group >= kTripleMirrorGroups)
                return false;
            std::vector<std::uint16_t>& members = groups[*group];
            const auto drive = static_cast<std::uint16_t>(n);
            if (first)
                members.push_back(drive);
            else if (std::find(members.begin(), members.end(), drive) == members.end())
                return false;
        }
        first = false;
    }
    for (const auto& members : groups)
        if (!members.empty() && members.size() != 3)
            return false;
    if (!seen)
        return false;
    for (const auto& members : groups) {
        if (members.empty())
            continue;
        Common::shared_ptr<Core::Capability> group =
            NewParameter(kMirrorSideDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
        for (std::size_t i = 0; i < members.size(); ++i)
            group->AddSubCapability(MirrorSideInstance(FindPhysicalDriveUniqueId(controller, members[i]), i < 2));
        root.AddSubCapability(group);
    }
    return true;
}

Common::shared_ptr<Core::Capability> BuildSplitPairTree(const Core::DevicePtr& array)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    const Core::DevicePtr controller = Core::FindOwningController(array);
    bool ok = false;
    if (schemaArray != nullptr && controller) {
        Core::DeviceList logicalDrives;
        Core::DeviceFinder finder(array);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.Find(logicalDrives, Core::DeviceFinder::Subtree);
        const PhysicalDriveMap map = schemaArray->GetDataDriveMap();
        if (logicalDrives.Size() != 0 && map.CountDrives() != 0)
            ok = IsTripleMirrorLevel(**logicalDrives.Begin())
                     ? BuildTripleMirrorGroupCapabilities(map, logicalDrives, controller, *root)
                     : BuildMirrorPairCapabilities(map, logicalDrives, controller, *root);
    }
    if (!ok)
        root->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON",
                                                "ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH"));
    return root;
}

bool KeepsOneSideOfEachMirror(const Common::shared_ptr<Core::Capability>& pairTree, const std::vector<std::string>& ids)
{
    if (!pairTree || pairTree->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"))
        return false;
    std::size_t matched = 0;
    for (auto set = pairTree->SubCapabilitiesBegin(); set != pairTree->SubCapabilitiesEnd(); ++set) {
        if (!(*set)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", kMirrorSideDrive))
            continue;
        std::size_t members = 0;
        std::size_t kept = 0;
        for (auto it = (*set)->SubCapabilitiesBegin(); it != (*set)->SubCapabilitiesEnd(); ++it, ++members)
            kept += static_cast<std::size_t>(
                std::count(ids.begin(), ids.end(), (*it)->GetValueFor(kMirrorSideDrive)));
        if (kept + 1 != members)
            return false;
        matched += kept;
    }
    return matched == ids.size();
}

std::vector<Core::DevicePtr> SortedLogicalDrives(const Core::DevicePtr& array)
{
    Core::DeviceList volumes;
    if (!array)
        return {};
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.Find(volumes, Core::DeviceFinder::Subtree);
    Core::DeviceIterator first = volumes.Begin();
    Core::DeviceIterator end = volumes.End();
    Schema::SortDevicesByNumericAttribute32(first, end, Schema::MakeAttributeSortKey("ATTR_NAME_DATA_OFFSET", 0));
    return std::vector<Core::DevicePtr>(volumes.Begin(), volumes.End());
}

bool IsRaidLevel(const Core::Device& volume, const char* level)
{
    return volume.HasAttributeWithValue("ATTR_NAME_RAID", level);
}

bool IsTwoWayMirrorLevel(const Core::Device& volume)
{
    return IsRaidLevel(volume, "ATTR_VALUE_RAID_1") || IsRaidLevel(volume, "ATTR_VALUE_RAID_10");
}

bool IsNWayMirroringEnabled(const Core::DevicePtr& controller)
{
    return controller &&
           controller->HasAttributeWithValue("ATTR_NAME_NWAY_MIRRORING_ENABLED", "ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE");
}

bool SignaturesCrossMatch(const Core::Device& a, const Core::Device& b)
{
    return a.GetValueFor("ATTR_NAME_SIGNATURE_OTHER") == b.GetValueFor("ATTR_NAME_SIGNATURE") &&
           b.GetValueFor("ATTR_NAME_SIGNATURE_OTHER") == a.GetValueFor("ATTR_NAME_SIGNATURE");
}

std::uint64_t ConfigField(const Schema::LogicalDriveConfigBuffer& record, const char* field)
{
    return Structures::ReadField(kSplitMirrorConfig, field, record.ByteSpan()).value_or(0);
}

void SetConfigField(Schema::LogicalDriveConfigBuffer& record, const char* field, std::uint64_t value)
{
    Structures::WriteField(kSplitMirrorConfig, field, record.ByteSpan(), value);
}

void FillSplitRequest(const Core::DevicePtr& controller, Schema::LogicalDriveConfigBuffer& record,
                      std::uint16_t newNumber, bool hide, const DriveMap& kept)
{
    SetConfigField(record, "wOtherVolumeDriveNumber", newNumber);
    if (hide)
        SetConfigField(record, "bBIOSDisableFlag", ConfigField(record, "bBIOSDisableFlag") | kHiddenFromHostBit);
    SetConfigField(record, "wFaultToleranceMode", ConfigField(record, "wFaultToleranceMode") == 6 ? 2 : 0);
    SetConfigField(record, "wAssignedDrives", kept.CountDrives());
    if (SysMod::BMICDevice* transport = SplitMirrorTransport(controller)) {
        DriveMaps::DriveAssignmentMap(*transport, kept).StoreInto(record);
        DriveMaps::SpareAssignmentMap(*transport).StoreInto(record);
    }
    SetConfigField(record, "bBreakUpFlags", kBreakUpSplit);
    SetConfigField(record, "dwOtherVolumeSignature", Schema::MakePackedTimeStamp(newNumber));
}

void FillJoinRequest(const Core::DevicePtr& controller, Schema::LogicalDriveConfigBuffer& record,
                     std::uint16_t otherNumber, bool tripleMirror, const DriveMap& joined, std::uint8_t action)
{
    const std::uint64_t count = joined.CountDrives();
    SetConfigField(record, "wOtherVolumeDriveNumber", otherNumber);
    if (tripleMirror) {
        SetConfigField(record, "wFaultToleranceMode", 6);
        SetConfigField(record, "wDrivesConsumedForFaultTolerance", count * 2 / 3);
    } else {
        SetConfigField(record, "wFaultToleranceMode", 2);
    }
    SetConfigField(record, "wAssignedDrives", count);
    if (SysMod::BMICDevice* transport = SplitMirrorTransport(controller))
        DriveMaps::DriveAssignmentMap(*transport, joined).StoreInto(record);
    SetConfigField(record, "bBreakUpFlags", action);
    SetConfigField(record, "dwOtherVolumeSignature", 0);
}

void CheckJoinableArray(const Core::DevicePtr& array, Core::FilterReturn& answer)
{
    const std::string status = array->GetValueFor("ATTR_NAME_STATUS");
    if (!array->HasAttribute("ATTR_NAME_STATUS") ||
        (status != "ATTR_VALUE_STATUS_OK" && status != "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    if (answer.IsAvailable() && (schemaArray == nullptr || schemaArray->GetLogicalDriveMap().CountDrives() == 0))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
    const Core::DevicePtr controller = Core::FindOwningController(array);
    const bool nWaySupported = controller && controller->HasAttributeWithValue("ATTR_NAME_NWAY_MIRRORING_SUPPORTED",
                                                                               "ATTR_VALUE_NWAY_MIRRORING_SUPPORTED_TRUE");
    for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
        if (!answer.IsAvailable())
            return;
        if (!volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
        else if (!IsRaidLevel(*volume, "ATTR_VALUE_RAID_0") && !(nWaySupported && IsTwoWayMirrorLevel(*volume)))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0");
    }
}

} // namespace Operations
