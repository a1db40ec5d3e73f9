#pragma once
// A result as one comparable text: "ok", or the status followed by the first
// of the failure reason, the unavailable reason and the argument it names.
#include "devicemodel/core/OperationReturn.h"

#include <string>

namespace Operations::Test {

inline std::string StatusAndFirstReason(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    for (const char* name :
         {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_UNAVAILABLE_REASON", "ATTR_NAME_ARGUMENT_NAME"})
        if (result.HasAttribute(name))
            return result.GetValueFor("ATTR_NAME_STATUS") + " " + result.GetValueFor(name);
    return result.GetValueFor("ATTR_NAME_STATUS");
}

} // namespace Operations::Test
