#pragma once
// One of a controller's firmware debug logs, read for an archive member.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

struct ControllerDebugLog {
    bool read = false; // false: not offered, failed, or no size answered
    long long size = 0;
    std::string text; // `size` bytes; empty for size 0
};

// Runs "OPERATION_READ_DEBUG_LOG" with the log type and, when given, the
// crash-dump clear argument.
ControllerDebugLog ReadControllerDebugLog(const Core::DevicePtr& controller, const char* logType,
                                          const char* clearCrashDump = nullptr);

} // namespace VWDRPL_PRIVATE
