#pragma once
// The command line's encryption commands as data: for each command word the
// parameters it takes, whether it logs in on its own line first, which
// device it checks and the device operation it runs.
#include <span>
#include <string>

namespace VWDCML_PRIVATE {

struct EncryptionCommand {
    const char* word;
    // Its own parameters, blank-separated, in the order taken.
    const char* parameters;
    // It calls the login first, so user= and password= on its line log in.
    bool inlineLogin;
    // It checks the controller above its target rather than the target.
    bool onControllerAncestor;
    // Empty for a command that only reads attributes.
    const char* operation;
};

std::span<const EncryptionCommand> EncryptionCommands();

// The row of a command word, or null.
const EncryptionCommand* FindEncryptionCommand(const std::string& word);
// The device operation a command word runs; empty for any other word.
std::string EncryptionOperationOf(const std::string& word);

} // namespace VWDCML_PRIVATE
