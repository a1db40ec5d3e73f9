#include "devicemodel/operations/create/WriteManageSSDCaching.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/CacheVolumeBinding.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/SSDCacheCommands.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kSensedConfig = "LOGICAL_DRIVE_CONFIG";
constexpr const char* kCacheCreateRequest = "LU_CACHE_CREATE";
// The warm depth is the last byte of the algorithm details (bytes 288-299).
constexpr std::size_t kWarmDepthOffset = 299;

std::uint64_t ConfigField(const Schema::LogicalDriveConfigBuffer& config, const char* field)
{
    return Structures::ReadField(kSensedConfig, field, config.ByteSpan()).value_or(0);
}

void Put(CacheCreateRequest& request, const char* field, std::uint64_t value)
{
    Structures::WriteField(kCacheCreateRequest, field, request.ByteSpan(), value);
}

// The pairing as it stands: algorithm, policy, line size, command limits
// and warm depth of the sensed configuration. The limits are carried over
// too: a change of the policy alone would otherwise lift them.
CacheCreateRequest RequestFromConfiguration(const Schema::LogicalDriveConfigBuffer& config, std::uint16_t primary)
{
    CacheCreateRequest request = CacheCreateRequest::Make();
    Put(request, "bCachingAlgorithm", ConfigField(config, "bLUCacheCachingAlgorithm"));
    Put(request, "bWritePolicy", ConfigField(config, "bLUCacheWritePolicy"));
    Put(request, "wPrimaryLUN", primary);
    Put(request, "dwCacheLineSizeBlocks", ConfigField(config, "dwCacheLineSizeBlocks"));
    Put(request, "bMaxWriteCommands", KeptCommandLimit(ConfigField(config, "bLUMaxWriteCmds")));
    Put(request, "bMaxReadCommands", KeptCommandLimit(ConfigField(config, "bLUMaxReadCmds")));
    const auto bytes = config.ByteSpan();
    Put(request, "bWarmDepth", bytes.size() > kWarmDepthOffset ? bytes[kWarmDepthOffset] : 0);
    return request;
}

Core::DevicePtr FindLogicalDriveNumbered(const Core::DevicePtr& controller, const std::string& number)
{
    if (!controller)
        return Core::DevicePtr();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", number));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace

Common::shared_ptr<Core::Capability> WriteManageSSDCaching::GetCapability(Core::DevicePtr device)
{
    Core::DevicePtr controller = device ? Core::FindOwningController(device) : Core::DevicePtr();
    const std::string current = device ? device->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY") : std::string();
    const bool writeBack = !controller || !controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1");
    constexpr const char* kWriteBack = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK";
    constexpr const char* kWriteThrough = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH";
    Common::shared_ptr<Core::Capability> root =
        writeBack ? ChoiceCapability("ATTR_NAME_CACHE_WRITE_POLICY", {{kWriteBack, false, current == kWriteBack},
                                                                      {kWriteThrough, true, current == kWriteThrough}})
                  : ChoiceCapability("ATTR_NAME_CACHE_WRITE_POLICY", {{kWriteThrough, true, current == kWriteThrough}});
    // The visit takes the two command limits too; offered here, so that a
    // front end can say their range, start at the limits in force and send
    // them. The volume's configuration holds them; unread, they show as none.
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    if (auto* drive = dynamic_cast<Schema::LogicalDrive*>(device.get())) {
        Core::OperationReturn sensed("ATTR_VALUE_STATUS_SUCCESS");
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(Schema::GetLogicalDriveNumber(*drive));
        if (ExecuteBmicAndReportFailure(sense, *drive, sensed) && sensed.IsSuccess()) {
            reads = KeptCommandLimit(ConfigField(sense.Data(), "bLUMaxReadCmds"));
            writes = KeptCommandLimit(ConfigField(sense.Data(), "bLUMaxWriteCmds"));
        }
    }
    root->AddSubCapability(CommandLimitParameter("ATTR_NAME_MAX_LU_READ_COMMANDS", reads));
    root->AddSubCapability(CommandLimitParameter("ATTR_NAME_MAX_LU_WRITE_COMMANDS", writes));
    return root;
}

Core::OperationReturn WriteManageSSDCaching::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint16_t number = Schema::GetLogicalDriveNumber(drive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    ExecuteBmicAndReportFailure(sense, drive, result);

    std::uint16_t primary = 0;
    std::uint16_t cacheVolume = 0;
    Core::DevicePtr through;
    if (drive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN")) {
        primary = number;
        cacheVolume = Common::StringToUInt16(drive.GetValueFor("ATTR_NAME_CACHE_LUN"));
        through = drive.GetSharedThis();
    } else if (drive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN")) {
        cacheVolume = number;
        primary = Common::StringToUInt16(drive.GetValueFor("ATTR_NAME_PRIMARY_LUN"));
        // The controller takes the change only through the primary volume.
        through = FindLogicalDriveNumbered(Core::FindOwningController(drive.GetSharedThis()),
                                           drive.GetValueFor("ATTR_NAME_PRIMARY_LUN"));
    } else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "", result);
    }
    if (!result.IsSuccess() || !through)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");

    CacheCreateRequest request = RequestFromConfiguration(sense.Data(), primary);
    ApplyCacheWritePolicyAndLimits(request, *this, result);
    Schema::SetSSDCacheChangeParameters change(*request, cacheVolume);
    ExecuteBmicAndReportFailure(change, through, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteManageSSDCaching::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageSSDCachingFilter);
}

Core::FilterReturn WriteManageSSDCachingFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
        answer.SetUnavailableComment("The SSD Caching version is 1 - cannot change the write policy");
        return answer;
    }
    if (!device->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") &&
        !device->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_VOLUME");
        answer.SetUnavailableComment("The volume is not a primary or cache LUN");
        return answer;
    }
    if (!device->HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD") &&
        !device->HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_FLUSHING")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
        answer.SetUnavailableComment("The cache state is not good and is not flushing");
    }
    return answer;
}

} // namespace Operations
