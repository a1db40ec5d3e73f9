#include "devicemodel/core/FilterRefusal.h"

namespace Core {

OperationReturn RefusedByFilter(const FilterReturn& answer)
{
    OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    for (const char* name : {"ATTR_NAME_UNAVAILABLE_REASON", "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"})
        if (answer.HasAttribute(name))
            result.SetAttribute(NamedAttribute(name, answer.GetValueFor(name)));
    return result;
}

} // namespace Core
