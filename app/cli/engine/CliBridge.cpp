#include "app/cli/engine/CliBridge.h"

namespace VWDCML_PRIVATE {

bool BridgePrompt(int, const std::string&, std::string* answer, int* reason)
{
    if (answer != nullptr)
        answer->clear();
    if (reason != nullptr)
        *reason = 0;
    return false;
}

} // namespace VWDCML_PRIVATE
