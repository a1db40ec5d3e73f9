// The handlers whose commands this command line does not run yet: each
// reports its command word as an error. Each is replaced where its command
// is built.
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

void StorageCLI::Create()
{
    ReportUnavailable("create");
}

void StorageCLI::Modify()
{
    ReportUnavailable("modify");
}

void StorageCLI::Heal()
{
    ReportUnavailable("heal");
}

void StorageCLI::Delete()
{
    ReportUnavailable("delete");
}

void StorageCLI::Add()
{
    ReportUnavailable("add");
}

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

void StorageCLI::Logout()
{
    ReportUnavailable("logout");
}

void StorageCLI::RecoverPassword()
{
    ReportUnavailable("recoverpassword");
}

void StorageCLI::SetMasterKey()
{
    ReportUnavailable("setmasterkey");
}

void StorageCLI::SetPassword()
{
    ReportUnavailable("setpasswd");
}

void StorageCLI::SetControllerPassword()
{
    ReportUnavailable("setctrlpasswd");
}

void StorageCLI::RemoveControllerPassword()
{
    ReportUnavailable("removectrlpasswd");
}

void StorageCLI::SetRecoveryParams()
{
    ReportUnavailable("setrecoveryparams");
}

void StorageCLI::ClearEncryptionConfig()
{
    ReportUnavailable("clearencryptionconfig");
}

void StorageCLI::EnableEncryption()
{
    ReportUnavailable("enableencryption");
}

void StorageCLI::Rekey()
{
    ReportUnavailable("rekey");
}

void StorageCLI::Encode()
{
    ReportUnavailable("encode");
}

void StorageCLI::RescanKeys()
{
    ReportUnavailable("rescankeys");
}

void StorageCLI::SetMasterKeyCache()
{
    ReportUnavailable("setmasterkeycache");
}

void StorageCLI::Import()
{
    ReportUnavailable("import");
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

void StorageCLI::ShowEula()
{
    ReportUnavailable("show eula");
}

void StorageCLI::Remove(bool, bool)
{
    ReportUnavailable("remove");
}

bool StorageCLI::Login(bool)
{
    ReportUnavailable("login");
    return false;
}

// The three report words share one handler.
void StorageCLI::Diag()
{
    ReportUnavailable(commandWords_.empty() ? "diag" : commandWords_.front());
}

} // namespace VWDCML_PRIVATE
