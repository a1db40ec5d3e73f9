// The command words of the command line (37).
#include "app/cli/grammar/CommandWordTables.h"

namespace VWDCML_PRIVATE {

namespace {

// clang-format off
constexpr const char* kCommandWords[] = {
    "create",
    "modify",
    "delete",
    "add",
    "remove",
    "heal",
    "help",
    "rescan",
    "show",
    "diag",
    "genkdxrep",
    "genssdrep",
    "target",
    "set",
    "setcache",
    "reenablecache",
    "autoconfig",
    "login",
    "logout",
    "recoverpassword",
    "clearencryptionconfig",
    "setmasterkey",
    "setctrlpasswd",
    "removectrlpasswd",
    "setpasswd",
    "enableencryption",
    "rekey",
    "encode",
    "rescankeys",
    "setrecoveryparams",
    "import",
    "setmasterkeycache",
    "expresslocalencryption",
    "splitmirror",
    "showmbr",
    "fixmbr",
    "flash",
};
// clang-format on

} // namespace

std::span<const char* const> CommandWords()
{
    return kCommandWords;
}

} // namespace VWDCML_PRIVATE
