#pragma once
// The command-line executor: a worker that runs one command turn each time
// it is handed one.
#include "app/client/ThreadHelpers.h"

#include <string>

namespace VWDCML_PRIVATE {

class CMLCommandExecutor : public VWDCOMMON::SynchronousProcess {
public:
    void Run() override;
    bool IsRunning() const { return running_; }

    std::string applicationName;
    bool offline = false;
    // Persists across command turns.
    bool exitOnError = false;

private:
    std::atomic<bool> running_{false};
};

CMLCommandExecutor& CommandExecutor();

// Stops the executor's thread when it runs, then shuts the operation layer
// down.
void StopCliExecutor();

} // namespace VWDCML_PRIVATE
