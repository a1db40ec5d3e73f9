#include "programs/arvoresponder/ServerLauncher.h"

#include "app/client/LibLog.h"
#include "common/OutputStreamToBuffer.h"
#include "programs/arvo/ProcessLauncher.h"
#include "programs/arvorequestor/ClientSocket.h"
#include "programs/arvoresponder/ModulePath.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ARVORESPONDER {

namespace {

std::atomic<bool>& TestMode()
{
    static std::atomic<bool> testMode{false};
    return testMode;
}

} // namespace

void SetServerTestMode(bool testMode)
{
    TestMode() = testMode;
}

bool ServerTestMode()
{
    return TestMode();
}

std::vector<std::string> ServerArguments(std::uint16_t slotIndex, const std::string& language,
                                         const std::string& timeoutText)
{
    std::vector<std::string> arguments;
    if (ServerTestMode())
        arguments.push_back("-v");
    arguments.insert(arguments.end(), {"-lang", language, "-pqd", "-index", std::to_string(slotIndex)});
    if (!timeoutText.empty())
        arguments.insert(arguments.end(), {"-timeout", timeoutText});
    return arguments;
}

bool LaunchServer(std::uint16_t slotIndex, const std::string& language, const std::string& timeoutText,
                  int* processId)
{
    // An argument vector, no command line: nothing the browser sent is
    // interpreted on the way.
    const std::string folder = ModuleRelativePath("");
    const unsigned result = ArvoHost::LaunchProcess(kSessionServerProgram, folder,
                                                    ServerArguments(slotIndex, language, timeoutText), processId);
    if (result == ArvoHost::kLaunched)
        return true;
    VWDCLIENT_PRIVATE::LibLog("PQD Responder: the session server %s/%s could not be started: %s", folder.c_str(),
                              kSessionServerProgram, std::strerror(static_cast<int>(result)));
    return false;
}

bool ServerPortAccepts(std::uint16_t port)
{
    if (port == 0)
        return false;
    VWDCOMMON::IPClientSocket socket("127.0.0.1", port);
    socket.Connect();
    const bool accepted = socket.PeerIsTrusted();
    socket.Close();
    return accepted;
}

void StopServers(ArvoBridge::SharedSlotTable& table)
{
    const std::uint64_t count = std::min<std::uint64_t>(table.Count(), ArvoBridge::kSlotCount);
    for (std::size_t index = 0; index < count; ++index) {
        ArvoBridge::ServerSlot slot = table.Slot(index);
        if (!slot.InUse() || slot.Port() == 0)
            continue;
        VWDCOMMON::IPClientSocket socket("127.0.0.1", slot.Port());
        socket.Connect();
        if (!socket.PeerIsTrusted())
            continue;
        socket.SetAnswerWaitSeconds(kExitAnswerWaitSeconds);
        std::string statusLine;
        VWDCOMMON::HeaderMap headers;
        Common::OutputStreamToBuffer answer;
        socket.SendHttpRequest("POST", "/ExitApplication.json", "", statusLine, headers, answer);
        socket.Close();
    }
}

} // namespace ARVORESPONDER
