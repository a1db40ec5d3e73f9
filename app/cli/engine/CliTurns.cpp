// Stand-in until the command-line core is built: the executor executes no
// commands, so no turn can be handed out.
#include "app/cli/engine/CliTurns.h"

namespace VWDCML_PRIVATE {

namespace {

constexpr int kNoTurn = -1;

} // namespace

bool CanRunCommandTurns()
{
    return false;
}

int BeginCliCommand(const std::string&, Common::OutputStream&, int& result, std::string& prompt)
{
    result = 0;
    prompt.clear();
    return kNoTurn;
}

int ContinueCliCommand(const std::string&, Common::OutputStream&, int& result, std::string& prompt)
{
    result = 0;
    prompt.clear();
    return kNoTurn;
}

int AbortCliCommand(int, Common::OutputStream&, int& result, std::string& prompt)
{
    result = 0;
    prompt.clear();
    return kNoTurn;
}

} // namespace VWDCML_PRIVATE
