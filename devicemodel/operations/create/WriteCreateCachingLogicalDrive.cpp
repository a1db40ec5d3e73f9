#include "devicemodel/operations/create/WriteCreateCachingLogicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/CacheableDataVolumes.h"
#include "devicemodel/operations/create/CachingVolumeCapability.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"

namespace Operations {

namespace {

constexpr const char* kPrimaryArgument = "ATTR_NAME_PRIMARY_LUN_TO_CACHE";

std::uint64_t BlocksOf(const Core::Device& device, const char* name)
{
    return Common::StringToUInt64(device.GetValueFor(name));
}

// The checks of a data volume offered the operation directly.
void CheckPrimaryVolume(const Core::Device& drive, Core::FilterReturn& answer)
{
    if (answer.IsAvailable() && !drive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    if (answer.IsAvailable() &&
        !drive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CACHED");
    if (answer.IsAvailable() && !drive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_PRIMARY_VOLUME");
    if (answer.IsAvailable() &&
        drive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED_WITH_IO_BYPASS");
}

// Whether some data volume of the controller suits a cache volume made on
// the cache array.
bool HasCacheableVolume(const Core::DevicePtr& controller)
{
    const std::uint64_t limit = MaxCacheableDataBlocks();
    for (const Core::DevicePtr& drive : FindLogicalDrives(controller)) {
        const std::uint64_t total = BlocksOf(*drive, "ATTR_NAME_TOTAL_BLOCKS");
        if (drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE") &&
            drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA") &&
            total >= kMinimumCachedDataBlocks && total <= limit && IsCacheableSize(*drive, limit))
            return true;
    }
    return false;
}

} // namespace

WriteCreateCachingLogicalDrive::WriteCreateCachingLogicalDrive()
{
    caching_ = true;
    cachedDriveNamedByArgument_ = false;
}

Common::shared_ptr<Core::Filter> WriteCreateCachingLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCreateCachingLogicalDriveFilter);
}

Common::shared_ptr<Core::Capability>
WriteCreateCachingLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    return BuildCachingVolumeCapability(device);
}

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::Array& array)
{
    cachedDriveNamedByArgument_ = true;
    primaryId_ = GetArgument(kPrimaryArgument);
    return WriteCreateLogicalDrive::visit(array);
}

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::LogicalDrive& drive)
{
    cachedDriveNamedByArgument_ = false;
    cachedDriveNumber_ = Schema::GetLogicalDriveNumber(drive);
    primaryId_ = drive.GetValueFor("ATTR_NAME_UNIQUE_ID");
    auto* cacheArray = dynamic_cast<Schema::Array*>(
        FindCacheArray(Core::FindOwningController(drive.GetSharedThis())).get());
    if (cacheArray == nullptr) {
        // Nothing to put the cache volume on: refuse before anything is sent.
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }
    return WriteCreateLogicalDrive::visit(*cacheArray);
}

std::unique_ptr<WriteCreateLogicalDrive> WriteCreateCachingLogicalDrive::NewUndoRecord() const
{
    auto record = std::make_unique<WriteCreateCachingLogicalDrive>();
    record->primaryId_ = primaryId_;
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
        const std::string& name = it->second.first;
        if (name != kPrimaryArgument && name != "ATTR_NAME_SKIP_UNDO")
            record->redoArguments_.emplace_back(name, it->second.second.ToString());
    }
    return record;
}

bool WriteCreateCachingLogicalDrive::Redo()
{
    const Core::DevicePtr primary = FindUniqueDevice(primaryId_);
    Core::DeviceOperationPtr create = primary ? primary->GetOperation(GetOperationName()) : Core::DeviceOperationPtr();
    auto* creation = dynamic_cast<WriteCreateCachingLogicalDrive*>(create.get());
    // Performing skips the filter: the volume may be cached or gone by now.
    if (creation == nullptr || !create->pFilterImpl()->Apply(primary).IsAvailable())
        return false;
    create->ClearArguments();
    for (const auto& [name, value] : redoArguments_)
        create->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
    create->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SKIP_UNDO",
                        Core::AttributeValue("ATTR_VALUE_SKIP_UNDO_TRUE"));
    if (!primary->PerformOperation(create).IsSuccess())
        return false;
    AdoptCreatedVolumes(creation->GetCreatedVolumes(), creation->GetCreatedSignatures());
    return true;
}

Core::FilterReturn WriteCreateCachingLogicalDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    SsdCachingTablesLock lock;
    Core::FilterReturn answer;
    if (controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    if (answer.IsAvailable()) {
        SelectCachingAlgorithmTypes(*controller);
        answer = FilterCacheStatus().Apply(device);
    }
    if (answer.IsAvailable() && controller->HasAttributeWithValue("ATTR_NAME_BATTERY_PACK_COUNT", "0"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
    // Whatever was found before: more than one cache array is a state the
    // user has to resolve first.
    if (controller->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT") &&
        Common::StringToUInt16(controller->GetValueFor("ATTR_NAME_CACHE_ARRAY_COUNT")) > 1) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_MULTIPLE_CACHE_ARRAYS");
        answer.SetUnavailableComment("The array controller currently has more than one OrrinCache array");
        answer.SetFixAdvice("Delete one or more OrrinCaches on this controller");
    }
    const bool isArray = device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY");
    if (answer.IsAvailable() && isArray && !device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_ARRAY");
    if (answer.IsAvailable()) {
        LoadSsdCachingParameters(device);
        if (MaxCachingLunBlocks(1) < GetMinimumCachingVolumeBlocks())
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_MEMORY_EXHAUSTED");
    }
    if (!answer.IsAvailable())
        return answer;

    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        Core::DevicePtr cacheArray = FindCacheArray(controller);
        if (!cacheArray)
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHING_ARRAY");
        answer = FilterCreateLogicalDrive(false, true).Apply(cacheArray);
        CheckPrimaryVolume(*device, answer);
        if (!answer.IsAvailable())
            return answer;
        LoadSsdCachingParameters(controller);
        const std::uint64_t size = BlocksOf(*device, "ATTR_NAME_USEABLE_BLOCKS");
        if (MaxCacheableDataBlocks() < size)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_BIG");
        if (size < kMinimumCachedDataBlocks)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_SMALL");
        return answer;
    }
    if (!isArray)
        return answer;
    LoadSsdCachingParameters(controller);
    if (!HasCacheableVolume(controller)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHEABLE_VOLUMES");
        answer.SetUnavailableComment("No data volumes found to cache - may be too big or too small to cache");
        return answer;
    }
    return FilterCreateLogicalDrive::ApplyImpl(device);
}

} // namespace Operations
