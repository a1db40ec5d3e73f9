#include "devicemodel/operations/maintenance/PMSFieldNames.h"

namespace Operations {

namespace {

// The record's fields before its reserved bytes.
constexpr PMSFieldName kPhysicalFields[] = {
    {"dwReadRequests", "ATTR_NAME_READ_REQUESTS"},
    {"dwWriteRequests", "ATTR_NAME_WRITE_REQUESTS"},
    {"dwMaxQueueDepth", "ATTR_NAME_MAX_QUEUE_DEPTH"},
    {"dwAvgRequestLatency", "ATTR_NAME_AVG_REQUEST_LATENCY"},
    {"dwMaxRequestLatency", "ATTR_NAME_MAX_REQUEST_LATENCY"},
    {"dwMaxWaitTimeBetweenCompletions", "ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS"},
    {"dwPhysicalFlags", "ATTR_NAME_PHYSICAL_FLAGS"},
};

} // namespace

std::span<const PMSFieldName> PMSPhysicalFieldNames()
{
    return kPhysicalFields;
}

} // namespace Operations
