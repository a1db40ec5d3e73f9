#include "app/cli/engine/CImplicitTarget.h"

namespace VWDCML_PRIVATE {

std::string CImplicitTarget::ApplyToCommandLine(const std::string& commandLine, bool*, bool*)
{
    return commandLine;
}

} // namespace VWDCML_PRIVATE
