#include "devicemodel/operations/settings/WriteFlushDisableCache.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

constexpr const char* kCacheFlag = "ATTR_NAME_CACHE_FLAG";
constexpr const char* kCacheFlagDisable = "ATTR_VALUE_CACHE_FLAG_DISABLE";
constexpr const char* kCacheFlagFlush = "ATTR_VALUE_CACHE_FLAG_FLUSH";

} // namespace

Core::FilterReturn FlushDisableCacheFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"))
        return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT");
}

Common::shared_ptr<Core::Capability> WriteFlushDisableCache::GetCapability(Core::DevicePtr)
{
    CapabilityPtr root(new Core::Capability);
    Core::AddToSubscriber(
        *root, SettingChoices(kCacheFlag, {{kCacheFlagDisable, false, false}, {kCacheFlagFlush, true, false}}));
    return root;
}

Core::OperationReturn WriteFlushDisableCache::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasChoiceArgument(*this, kCacheFlag, {kCacheFlagDisable, kCacheFlagFlush}, result))
        return result;
    using Trait = Interface::SysMod::FlushDisableCacheTrait;
    Interface::SysMod::SetControllerCommand<Trait> flush(Trait::Structure{}, 0);
    Structures::WriteField("FLUSH_DISABLE_CACHE", "wDisableFlag", flush.Data().ByteSpan(),
                           GetArgument(kCacheFlag) == kCacheFlagDisable ? 1 : 0);
    Interface::SysMod::ExecuteBmicAndReportFailure(flush, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlushDisableCache::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FlushDisableCacheFilter);
}

} // namespace Operations
