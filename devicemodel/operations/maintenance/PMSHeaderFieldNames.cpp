#include "devicemodel/operations/maintenance/PMSFieldNames.h"

namespace Operations {

namespace {

// In the structure's order; the length and offset fields are not published.
constexpr PMSFieldName kHeaderFields[] = {
    {"dwSampleInterval", "ATTR_NAME_SAMPLE_INTERVAL"},
    {"dwStructureVersion", "ATTR_NAME_STRUCTURE_VERSION"},
    {"dwVolumeMask", "ATTR_NAME_VOLUME_MASK"},
    {"dwPercentBusy", "ATTR_NAME_PERCENT_BUSY"},
    {"dwCommandListCount", "ATTR_NAME_COMMAND_LIST_COUNT"},
    {"dwAvgCommandListLatency", "ATTR_NAME_COMMAND_LIST_LATENCY"},
    {"dwPercentActive", "ATTR_NAME_PERCENT_ACTIVE"},
    {"dwLogicalRequestCount", "ATTR_NAME_LOGICAL_REQUEST_COUNT"},
    {"dwMaxOutstandingCmdLists", "ATTR_NAME_MAX_OUTSTANDING_CMD_LISTS"},
    {"dwAvgFreePhysicalRequests", "ATTR_NAME_AVG_FREE_PHYSICAL_REQUESTS"},
    {"dwAvgFreeLogicalRequests", "ATTR_NAME_AVG_FREE_LOGICAL_REQUESTS"},
    {"dwAvgFreeTotalXbufSectors", "ATTR_NAME_AVG_FREE_TOTAL_XBUF_SECTORS"},
    {"dwAvgFreeLargestXbufSectors", "ATTR_NAME_AVG_FREE_LARGEST_XBUF_SECTORS"},
    {"dwAvgFreeProcessorRAM", "ATTR_NAME_AVG_FREE_PROCESSOR_RAM"},
    {"dwAvgLockedStripes", "ATTR_NAME_AVG_LOCKED_STRIPES"},
    {"dwAvgLockedStripesWaiting", "ATTR_NAME_AVG_LOCKED_STRIPES_WAITING"},
    {"dwMaxDMAXferQueueDepth", "ATTR_NAME_MAX_DMA_XFER_QUEUE_DEPTH"},
    {"dwPercentTimeWaitingForDMA", "ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA"},
    {"dwAvgWriteCacheSectorsAvailable", "ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE"},
    {"dwAvgDirtyCacheLines", "ATTR_NAME_AVG_DIRTY_CACHE_LINES"},
};

} // namespace

std::span<const PMSFieldName> PMSHeaderFieldNames()
{
    return kHeaderFields;
}

} // namespace Operations
