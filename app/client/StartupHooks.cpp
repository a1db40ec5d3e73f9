#include "app/client/StartupHooks.h"

#include "app/client/DisplayStrings.h"
#include "app/client/RestResources.h"
#include "app/startup/HostInformation.h"

namespace VWDCLIENT_PRIVATE {

namespace {

StartupHooks DefaultHooks()
{
    StartupHooks hooks;
    hooks.isUserAdmin = VWDCOMMON::IsUserAdmin;
    hooks.loadBaseStringTable = LoadBaseStringTable;
    hooks.initializeRestTree = ARVORIS::InitializeRestTree;
    return hooks;
}

} // namespace

StartupHooks& GetStartupHooks()
{
    static auto* hooks = new StartupHooks(DefaultHooks());
    return *hooks;
}

void ResetStartupHooks()
{
    GetStartupHooks() = DefaultHooks();
}

} // namespace VWDCLIENT_PRIVATE
