#pragma once
// The library start-up pieces that Initialize and Uninitialize call in
// other parts of the application layer: the operation layer, the
// administrator check, the command-line executor, the display strings and
// the REST tree. Each hook does nothing until the part that owns it installs
// it; the administrator check, the display strings and the REST tree are
// this layer's own from the start.
#include <functional>
#include <string>

namespace VWDCOMMON {
class SynchronousProcess;
}

namespace VWDCLIENT_PRIVATE {

struct StartupHooks {
    // (application name, console flag, offline flag, browser interface)
    std::function<void(const std::string&, bool, bool, bool)> registerOPLOperations;
    std::function<void()> shutdownOPL;
    // The caller has administrator rights (tests replace the check).
    std::function<bool()> isUserAdmin;
    // The command-line executor, prepared for its start: application name
    // and offline flag set, its persistent session setting cleared; nullptr
    // when there is none.
    std::function<VWDCOMMON::SynchronousProcess*(const std::string&, bool)> prepareCliExecutor;
    std::function<void()> stopCliExecutor;
    std::function<void()> loadBaseStringTable;
    std::function<void()> initializeRestTree;
};

StartupHooks& GetStartupHooks();
// Tests: every hook back to its default.
void ResetStartupHooks();

} // namespace VWDCLIENT_PRIVATE
