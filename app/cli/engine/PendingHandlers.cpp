// The handlers whose commands this command line does not run yet: each
// reports its command word as an error. Each is replaced where its command
// is built.
#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/CommandUtilities.h"

namespace VWDCML_PRIVATE {

void StorageCLI::AutoConfig()
{
    ReportUnavailable("autoconfig");
}

void StorageCLI::SetCache()
{
    ReportUnavailable("setcache");
}

void StorageCLI::ReenableCache()
{
    ReportUnavailable("reenablecache");
}

void StorageCLI::SplitMirror()
{
    ReportUnavailable("splitmirror");
}

void StorageCLI::ShowMbr()
{
    ReportUnavailable("showmbr");
}

void StorageCLI::FixMbr()
{
    ReportUnavailable("fixmbr");
}

void StorageCLI::ExpressLocalEncryption()
{
    ReportUnavailable("expresslocalencryption");
}

void StorageCLI::Flash()
{
    ReportUnavailable("flash");
}

// The three report words share one handler.
void StorageCLI::Diag()
{
    ReportUnavailable(commandWords_.empty() ? "diag" : commandWords_.front());
}

} // namespace VWDCML_PRIVATE
