/*
 * Recognises a cached volume by its caching association, then reads the reason recorded for its
 * missing delete operation.
 */
#include "devicemodel/schema/CacheArrayMembership.h"

namespace Schema {

bool IsCachedLunNotLastInCacheArray(Core::DevicePtr logicalDrive)
{
    static const char* const deleteOperation = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
    if (!logicalDrive)
        return false;
    if (!logicalDrive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                             "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
        return false;
    // An offered delete operation has nothing withheld, and without a recorded status there is no
    // reason to read, so both cases answer false before the status is fetched.
    if (logicalDrive->HasOperation(deleteOperation) || !logicalDrive->HasOperationStatus(deleteOperation))
        return false;
    const Core::OperationStatusPtr status = logicalDrive->GetOperationStatus(deleteOperation);
    return status &&
           status->HasAttributeWithValue("ATTR_NAME_UNAVAILABLE_REASON",
                                         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
}

} // namespace Schema
