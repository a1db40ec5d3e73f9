#include "devicemodel/operations/create/CacheVolumeBinding.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/schema/SSDCacheCommands.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kRequest = "LU_CACHE_CREATE";
constexpr std::uint64_t kMinimumCacheVolumeBlocks = 0x2000000;
constexpr std::uint64_t kMaximumCommands = 64;

struct ValueCode {
    const char* text;
    std::uint32_t code;
};

constexpr ValueCode kAlgorithms[] = {
    {"ATTR_VALUE_CACHE_ALGORITHM_HASHING", 1},
    {"ATTR_VALUE_CACHE_ALGORITHM_HASHING2", 2},
    {"ATTR_VALUE_CACHE_ALGORITHM_REGIONAL", 3},
    {"ATTR_VALUE_CACHE_ALGORITHM_SIMPLE", 4},
};
constexpr ValueCode kLineSizes[] = {
    {"ATTR_VALUE_CACHE_LINE_SIZE_32", 32},   {"ATTR_VALUE_CACHE_LINE_SIZE_64", 64},
    {"ATTR_VALUE_CACHE_LINE_SIZE_128", 128}, {"ATTR_VALUE_CACHE_LINE_SIZE_256", 256},
    {"ATTR_VALUE_CACHE_LINE_SIZE_512", 512},
};
constexpr ValueCode kWritePolicies[] = {
    {"ATTR_VALUE_CACHE_WRITE_POLICY_READONLY", 1},
    {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH", 2},
    {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", 3},
};

void RefuseCacheArgument(Core::OperationReturn& result, const char* argument)
{
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", argument, result);
}

void PutRequestField(CacheCreateRequest& request, const char* field, std::uint64_t value)
{
    Structures::WriteField(kRequest, field, request.ByteSpan(), value);
}

// Stores the code of the argument's text; an unknown text is refused and
// the field keeps its value.
template <std::size_t N>
void ApplyChoice(CacheCreateRequest& request, const Core::DeviceOperation& operation, const char* argument,
                 const char* field, const ValueCode (&table)[N], Core::OperationReturn& result)
{
    if (!operation.HasArgument(argument))
        return;
    const std::string text = operation.GetArgument(argument);
    for (const ValueCode& row : table) {
        if (text == row.text) {
            PutRequestField(request, field, row.code);
            return;
        }
    }
    RefuseCacheArgument(result, argument);
}

void ApplyCommandCount(CacheCreateRequest& request, const Core::DeviceOperation& operation, const char* argument,
                       const char* field, Core::OperationReturn& result)
{
    if (!operation.HasArgument(argument))
        return;
    const std::string text = operation.GetArgument(argument);
    // Digits only: a sign or a wrapped 8-bit value would slip past the limit.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos ||
        Common::StringToUInt64(text) > kMaximumCommands) {
        RefuseCacheArgument(result, argument);
        return;
    }
    PutRequestField(request, field, Common::StringToUInt64(text));
}

std::uint64_t RequestField(const CacheCreateRequest& request, const char* field)
{
    return Structures::ReadField(kRequest, field, request.ByteSpan()).value_or(0);
}

// The primary volume served by the controller cache, all of it write cache,
// and no global disable left over.
void PrepareControllerCache(BMICDevice& transport, std::uint16_t primaryVolume, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, &transport, result) || !result.IsSuccess())
        return;
    CacheConfigStatus status = sense.Data();
    if (!SetVolumeCacheInConfiguration(status, transport, primaryVolume, true)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return;
    }
    Structures::WriteField("CACHE_CONFIG_STATUS", "wWriteCacheSize", status.ByteSpan(), CacheConfigField(status, "wTotalMemorySize"));
    Structures::WriteField("CACHE_CONFIG_STATUS", "wReadCacheSize", status.ByteSpan(), 0);
    SendCacheConfiguration(transport, status, result);

    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> again(0);
    if (!ExecuteBmicAndReportFailure(again, &transport, result) || !result.IsSuccess())
        return;
    CacheConfigStatus current = again.Data();
    if (CacheConfigField(current, "bDisableFlag") == 0)
        return;
    Structures::WriteField("CACHE_CONFIG_STATUS", "bDisableFlag", current.ByteSpan(), 0);
    SendCacheConfiguration(transport, current, result);
}

} // namespace

Common::shared_ptr<Core::Capability> CommandLimitParameter(const char* name, std::uint64_t current)
{
    using CapabilityPtr = Common::shared_ptr<Core::Capability>;
    CapabilityPtr parameter(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC",
                                                      "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                      "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", "0"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(kMaximumCommands)));
    parameter->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance("0", true, current == 0)));
    if (current != 0)
        parameter->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(std::to_string(current), false, true)));
    return parameter;
}

std::uint64_t KeptCommandLimit(std::uint64_t configured)
{
    return configured <= kMaximumCommands ? configured : 0;
}

bool FindNamedPrimaryVolume(Core::Device& controller, const Core::DeviceOperation& operation,
                            std::uint16_t& primaryVolume, Core::OperationReturn& result)
{
    Core::DeviceFinder finder(controller.GetSharedThis());
    finder.AddCriterion(
        Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", operation.GetArgument("ATTR_NAME_PRIMARY_LUN_TO_CACHE")));
    Core::DevicePtr volume = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!volume || !volume->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE") ||
        !volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA") ||
        volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN")) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "", result);
        return false;
    }
    primaryVolume = Common::StringToUInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    return true;
}

void ApplyCacheWritePolicyAndLimits(CacheCreateRequest& request, const Core::DeviceOperation& operation,
                                    Core::OperationReturn& result)
{
    ApplyChoice(request, operation, "ATTR_NAME_CACHE_WRITE_POLICY", "bWritePolicy", kWritePolicies, result);
    ApplyCommandCount(request, operation, "ATTR_NAME_MAX_LU_WRITE_COMMANDS", "bMaxWriteCommands", result);
    ApplyCommandCount(request, operation, "ATTR_NAME_MAX_LU_READ_COMMANDS", "bMaxReadCommands", result);
}

CacheCreateRequest BuildCacheCreateRequest(Core::Device& owningController, const Core::DeviceOperation& operation,
                                           std::uint16_t primaryVolume, Core::OperationReturn& result)
{
    // The limits are those of this controller, read under the same lock.
    SsdCachingTablesLock lock;
    LoadSsdCachingParameters(owningController.GetSharedThis());
    CacheCreateRequest request = CacheCreateRequest::Make();
    PutRequestField(request, "dwCacheLineSizeBlocks", 128);
    PutRequestField(request, "bWarmDepth", 3);
    PutRequestField(request, "bCachingAlgorithm", 1);
    PutRequestField(request, "bWritePolicy", 2);
    const bool version2 = !owningController.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1");
    if (version2)
        PutRequestField(request, "bCachingAlgorithm", 2);
    PutRequestField(request, "wPrimaryLUN", primaryVolume);

    ApplyChoice(request, operation, "ATTR_NAME_CACHE_ALGORITHM", "bCachingAlgorithm", kAlgorithms, result);
    if (operation.HasArgument("ATTR_NAME_CACHE_LINE_SIZE")) {
        ApplyChoice(request, operation, "ATTR_NAME_CACHE_LINE_SIZE", "dwCacheLineSizeBlocks", kLineSizes, result);
        const auto algorithm = static_cast<std::uint8_t>(RequestField(request, "bCachingAlgorithm"));
        if (RequestField(request, "dwCacheLineSizeBlocks") > MaxCacheLines(algorithm))
            RefuseCacheArgument(result, "ATTR_NAME_CACHE_LINE_SIZE");
    }
    ApplyCacheWritePolicyAndLimits(request, operation, result);

    const std::uint64_t size = Common::StringToUInt64(operation.GetArgument("ATTR_NAME_USEABLE_BLOCKS"));
    if (MaxCachingLunBlocks(version2 ? 2 : 1) < size || size < kMinimumCacheVolumeBlocks)
        RefuseCacheArgument(result, "ATTR_NAME_USEABLE_BLOCKS");
    return request;
}

bool CreateCachingLun(const Core::DeviceOperation& operation, Core::Device& array, std::uint16_t primaryVolume,
                      std::uint16_t cacheVolume, Core::OperationReturn& result)
{
    Core::DevicePtr owner = Core::FindOwningController(array.GetSharedThis());
    auto* transport = dynamic_cast<BMICDevice*>(&array);
    if (!owner || transport == nullptr) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return false;
    }
    CacheCreateRequest request = BuildCacheCreateRequest(*owner, operation, primaryVolume, result);
    if (!result.IsSuccess())
        return false;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(primaryVolume)));
    Core::DevicePtr primary = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!primary) {
        RefuseCacheArgument(result, "ATTR_NAME_PRIMARY_LUN_TO_CACHE");
        return false;
    }
    PrepareControllerCache(*transport, primaryVolume, result);
    Schema::SetSSDCacheConfigCreate pair(*request, cacheVolume);
    ExecuteBmicAndReportFailure(pair, primary, result);
    return result.IsSuccess();
}

} // namespace Operations
