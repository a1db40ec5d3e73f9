#include "devicemodel/operations/encryption/KeySecretArgument.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

bool TakeKeySecretArgument(const Core::DeviceOperation& operation, const char* name, std::size_t minimum,
                           std::size_t maximum, std::string& text, Core::OperationReturn& result)
{
    if (!operation.HasArgument(name)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
        return false;
    }
    text = operation.GetArgument(name);
    if (text.size() >= minimum && text.size() <= maximum)
        return true;
    Common::SecureZero(text.data(), text.size());
    text.clear();
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
    return false;
}

} // namespace Operations
