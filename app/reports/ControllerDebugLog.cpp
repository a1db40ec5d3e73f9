/*
 * Reads one firmware debug log by running the controller's read operation. Each early return hands
 * back the default result, whose `read` is still false, so a caller can tell a failed read from an
 * empty log.
 */
#include "app/reports/ControllerDebugLog.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDRPL_PRIVATE {

ControllerDebugLog ReadControllerDebugLog(const Core::DevicePtr& controller, const char* logType,
                                          const char* clearCrashDump)
{
    ControllerDebugLog log;
    if (!controller || !controller->HasOperation("OPERATION_READ_DEBUG_LOG"))
        return log;
    const Core::DeviceOperationPtr operation = controller->GetOperation("OPERATION_READ_DEBUG_LOG");
    if (!operation)
        return log;
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_LOG_TYPE", Core::AttributeValue(logType));
    if (clearCrashDump != nullptr)
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CLEAR_CRASH_DUMP_LOG",
                               Core::AttributeValue(clearCrashDump));
    const Core::OperationReturn result = controller->PerformOperation(operation);
    // A success without a size counts as not read, since the size decides whether text is fetched
    // and where it is cut.
    if (!result.IsSuccess() || !result.HasAttribute("ATTR_NAME_DEBUG_LOG_SIZE"))
        return log;
    log.read = true;
    log.size = Common::DecimalTextToInt(result.GetValueFor("ATTR_NAME_DEBUG_LOG_SIZE"));
    if (log.size > 0) {
        // The read makes the text exactly the size; a shorter one is taken
        // as it is.
        log.text = result.GetValueFor("ATTR_NAME_DEBUG_LOG_TEXT");
        // With size 4096 and 5000 bytes of text, the last 904 are dropped. The size is positive
        // here, so both casts keep its value.
        if (log.text.size() > static_cast<unsigned long long>(log.size))
            log.text.resize(static_cast<std::size_t>(log.size));
    }
    return log;
}

} // namespace VWDRPL_PRIVATE
