// The options that may stand without a value (26).
#include "app/cli/grammar/CommandWordTables.h"

namespace VWDCML_PRIVATE {

namespace {

// clang-format off
constexpr const char* kFlagOptions[] = {
    "forced",
    "reenable",
    "shorthand",
    "detail",
    "failpd",
    "disablepd",
    "clearconfigdata",
    "config",
    "enableeraseddrive",
    "stoperase",
    "erase",
    "instantsecureerase",
    "status",
    "summary",
    "view",
    "ssdinfo",
    "pdrescan",
    "ldrefresh",
    "consolidatespace",
    "lockup",
    "eula",
    "override",
    "pdctrlinfo",
    "unlockvolumes",
    "exitonerror",
    "startrebuild",
};
// clang-format on

} // namespace

std::span<const char* const> FlagOptions()
{
    return kFlagOptions;
}

} // namespace VWDCML_PRIVATE
