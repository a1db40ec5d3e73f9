#include "devicemodel/operations/create/WriteDeleteSSDCaching.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/SSDCacheCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

constexpr const char* kCacheLun = "ATTR_NAME_CACHE_LUN";

} // namespace

Common::shared_ptr<Core::Capability> WriteDeleteSSDCaching::GetCapability(Core::DevicePtr)
{
    return ChoiceCapability("ATTR_NAME_CACHE_DESTROY_TYPE", {{"ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED", false, false},
                                                             {"ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE", false, false}});
}

Core::OperationReturn WriteDeleteSSDCaching::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Without it the command would name volume 0 and end another pairing.
    if (!drive.HasAttribute(kCacheLun)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kCacheLun, result);
        return result;
    }
    Schema::SetSSDCacheDestroy destroy(Schema::SetSSDCacheDestroy::kForced,
                                       Common::StringToUInt16(drive.GetValueFor(kCacheLun)));
    Interface::SysMod::ExecuteBmicAndReportFailure(destroy, drive, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteDeleteSSDCaching::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeleteSSDCachingFilter);
}

Core::FilterReturn WriteDeleteSSDCachingFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // A cache volume names itself as its cache volume: it is no primary.
    if (!device->HasAttribute(kCacheLun) || device->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                                                          "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME");
    if (device->HasAttributeWithValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK") &&
        !device->HasAttributeWithValue("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
    return Core::FilterReturn();
}

} // namespace Operations
