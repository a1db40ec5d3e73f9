// The handlers whose commands this command line does not run yet: each
// reports its command word as an error. Each is replaced where its command
// is built.
#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/CommandUtilities.h"

namespace VWDCML_PRIVATE {

void StorageCLI::ExpressLocalEncryption()
{
    ReportUnavailable("expresslocalencryption");
}

} // namespace VWDCML_PRIVATE
