#include "devicemodel/operations/maintenance/ReadDebugLog.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/maintenance/SenseDebugLogInfo.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

constexpr const char* kLogType = "ATTR_NAME_LOG_TYPE";
constexpr const char* kCurrentState = "ATTR_VALUE_LOG_TYPE_CURRENT_STATE";
constexpr const char* kLastCrashDump = "ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP";
constexpr const char* kShimLog = "ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG";
constexpr const char* kClear = "ATTR_NAME_CLEAR_CRASH_DUMP_LOG";
constexpr const char* kClearTrue = "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE";
constexpr const char* kClearFalse = "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE";

// The request's log selector for the arguments; the argument status is set
// when they are missing or not allowed.
std::uint32_t LogSelector(const Core::DeviceOperation& operation, Core::OperationReturn& result)
{
    if (!operation.HasArgument(kLogType)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kLogType, result);
        return 0;
    }
    const std::string type = operation.GetArgument(kLogType);
    if (type == kCurrentState)
        return SenseDebugLogInfo::kCurrentState;
    if (type == kShimLog)
        return SenseDebugLogInfo::kShimLog;
    if (type != kLastCrashDump) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kLogType, result);
        return 0;
    }
    if (!operation.HasArgument(kClear)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kClear, result);
        return 0;
    }
    const std::string clear = operation.GetArgument(kClear);
    if (clear != kClearTrue && clear != kClearFalse) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kClear, result);
        return 0;
    }
    return SenseDebugLogInfo::kLastCrashDump | (clear == kClearTrue ? SenseDebugLogInfo::kClear : 0);
}

Common::shared_ptr<Core::Capability> StringClass(const char* name)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

Common::shared_ptr<Core::Capability> Instance(const char* value, bool isDefault)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, false));
}

} // namespace

Core::OperationReturn ReadDebugLog::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint32_t selector = LogSelector(*this, result);
    if (!result.IsSuccess())
        return result;

    SenseDebugLogInfo query = SenseDebugLogInfo::SizeQuery(selector);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(query, controller, result))
        return result;
    const std::uint32_t size = query.AnsweredSize();
    if (size > kMaxLogSize)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    std::string log(size, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(log.data());
    for (std::uint32_t offset = 0; offset < size; offset += SenseDebugLogInfo::kChunkSize) {
        const std::uint32_t length = std::min(size - offset, SenseDebugLogInfo::kChunkSize);
        SenseDebugLogInfo chunk = SenseDebugLogInfo::Chunk(selector, offset, bytes + offset, length);
        if (!Interface::SysMod::ExecuteBmicAndReportFailure(chunk, controller, result))
            return result;
    }
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_DEBUG_LOG_SIZE", std::to_string(size)));
    if (size != 0)
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_DEBUG_LOG_TEXT", log));
    return result;
}

Common::shared_ptr<Core::Capability> ReadDebugLog::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> type = StringClass(kLogType);
    type->AddSubCapability(Instance(kCurrentState, false));
    Common::shared_ptr<Core::Capability> crashDump = Instance(kLastCrashDump, true);
    Common::shared_ptr<Core::Capability> clear = StringClass(kClear);
    clear->AddSubCapability(Instance(kClearTrue, false));
    clear->AddSubCapability(Instance(kClearFalse, true));
    crashDump->AddSubCapability(clear);
    type->AddSubCapability(crashDump);
    type->AddSubCapability(Instance(kShimLog, false));
    root->AddSubCapability(type);
    return root;
}

Common::shared_ptr<Core::Filter> ReadDebugLog::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadDebugLogFilter);
}

Core::FilterReturn ReadDebugLogFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const char* families[] = {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK",
                              "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW",
                              "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW"};
    for (const char* family : families)
        if (device && device->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family))
            return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace Operations
