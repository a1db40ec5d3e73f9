#include "app/client/StartupHooks.h"

namespace VWDCLIENT_PRIVATE {

StartupHooks& GetStartupHooks()
{
    static auto* hooks = new StartupHooks;
    return *hooks;
}

void ResetStartupHooks()
{
    GetStartupHooks() = StartupHooks{};
}

} // namespace VWDCLIENT_PRIVATE
