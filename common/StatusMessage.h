#pragma once
// One status message about a device: a display-string key (possibly with
// arguments behind "|"), its level, a numeric id (not unique per key) and the
// identifier of the device it belongs to. The REST health summary and the
// browser interface share this record.
#include <string>

namespace VWDCOMMON {

// Levels of a status message.
constexpr int StatusInfo = 0;
constexpr int StatusWarn = 1;
constexpr int StatusFail = 2;
constexpr int StatusFatal = 3;

struct _StatusMessage {
    _StatusMessage() = default;
    _StatusMessage(const std::string& deviceIdentifier, const char* messageKey, int messageLevel, int id)
        : key(messageKey), level(messageLevel), messageId(id), deviceId(deviceIdentifier)
    {}

    std::string key;
    int level = 0;
    int messageId = 0;
    std::string deviceId;
};

// "STATUS_INFO", "STATUS_WARN", "STATUS_FAIL", "STATUS_FATAL"; "NA" for any
// other level.
const char* StatusLevelName(int level);

} // namespace VWDCOMMON

namespace VWDOPL_PRIVATE {
using VWDCOMMON::_StatusMessage;
} // namespace VWDOPL_PRIVATE
