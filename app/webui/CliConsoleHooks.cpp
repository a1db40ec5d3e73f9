/*
 * Keeps one process-wide hook set, built on first use and never destroyed.
 */
#include "app/webui/CliConsoleHooks.h"

namespace VWDCLIENT_PRIVATE {

CliConsoleHooks& GetCliConsoleHooks()
{
    static auto* hooks = new CliConsoleHooks;
    return *hooks;
}

// Assigns over the same object, so references already handed out stay valid and see the emptied
// hooks.
void ResetCliConsoleHooks()
{
    GetCliConsoleHooks() = CliConsoleHooks();
}

} // namespace VWDCLIENT_PRIVATE
