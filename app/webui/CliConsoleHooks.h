#pragma once
// How the console's RPC methods reach the command-line executor, which sits
// above this layer: the executor installs these when the library's host
// sets it up. Until then no turn can run and no file is kept.
#include <functional>
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCLIENT_PRIVATE {

struct CliConsoleHooks {
    // An executor runs that takes turns.
    std::function<bool()> canRunTurns;
    // (line or answer, sink, result out, prompt out): the last completed
    // turn's error flag.
    std::function<int(const std::string&, Common::OutputStream*, int*, std::string*)> beginCommand;
    std::function<int(const std::string&, Common::OutputStream*, int*, std::string*)> continueCommand;
    // (reason, sink): the same flag.
    std::function<int(int, Common::OutputStream*)> abortCommand;
    // The browser's text of an abort reason as its number.
    std::function<int(const std::string&)> abortReason;
    // (name out, bytes out): the file the last file turn kept; false when
    // there is none.
    std::function<bool(std::string*, std::string*)> keptFile;
};

CliConsoleHooks& GetCliConsoleHooks();
// Tests: no executor reachable.
void ResetCliConsoleHooks();

} // namespace VWDCLIENT_PRIVATE
