#include "common/StatusMessage.h"

namespace VWDCOMMON {

const char* StatusLevelName(int level)
{
    switch (level) {
    case StatusInfo:
        return "STATUS_INFO";
    case StatusWarn:
        return "STATUS_WARN";
    case StatusFail:
        return "STATUS_FAIL";
    case StatusFatal:
        return "STATUS_FATAL";
    default:
        return "NA";
    }
}

} // namespace VWDCOMMON
