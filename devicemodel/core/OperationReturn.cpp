#include "devicemodel/core/OperationReturn.h"

namespace Core {

OperationReturn::OperationReturn() : OperationReturn("ATTR_VALUE_STATUS_SUCCESS") {}

OperationReturn::OperationReturn(const std::string& status)
{
    SetAttribute(NamedAttribute("ATTR_NAME_STATUS", status));
}

bool OperationReturn::IsSuccess() const
{
    return HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SUCCESS");
}

} // namespace Core
