#include "programs/arvoresponder/PQDResponderMonitor.h"

#include "app/client/LibLog.h"
#include "platform/DeviceIo.h"
#include "platform/NamedPipe.h"
#include "programs/arvorequestor/PipeRequest.h"
#include "programs/arvoresponder/ServerLauncher.h"
#include "programs/arvoresponder/SharedSlots.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/WebAppDeployment.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace ARVORESPONDER {

namespace {

using VWDCLIENT_PRIVATE::LibLog;

// One message of exactly `length` bytes.
bool ReadMessage(win::HANDLE pipe, void* buffer, std::size_t length)
{
    win::DWORD received = 0;
    return win::ReadFile(pipe, buffer, static_cast<win::DWORD>(length), &received, nullptr) && received == length;
}

// Up to the first NUL.
std::string TextOf(const char* bytes, std::size_t length)
{
    return std::string(bytes, strnlen(bytes, length));
}

void ServeClient(win::HANDLE pipe, ArvoBridge::SharedSlotTable& table)
{
    BrokerRequest request;
    if (!ReadBrokerRequest(pipe, request))
        return;
    const std::optional<std::uint16_t> index = AssignSlot(table);
    if (!index)
        return;
    // A server that did not start would hold its slot for ever: nothing
    // else frees it.
    if (!LaunchServer(*index, request.language, request.timeoutText))
        table.Slot(*index).SetInUse(false);
    LibLog("PQD Responder: New Client Request Received. Lang requested: %s, Timeout: %s, Index assigned: %d",
           request.language.c_str(), request.timeoutText.c_str(), *index);
    const unsigned char reply[ArvoBridge::kReplyBytes] = {static_cast<unsigned char>(*index & 0xFF),
                                                          static_cast<unsigned char>(*index >> 8)};
    win::DWORD written = 0;
    win::WriteFile(pipe, reply, sizeof reply, &written, nullptr);
}

void ServeUntilStopped(win::HANDLE pipe, ArvoBridge::SharedSlotTable& table)
{
    VWDCOMMON::Event& stop = ResponderStopEvent();
    while (!stop.IsSet()) {
        if (win::WaitForPipeClient(pipe, kClientWaitMilliseconds)) {
            ServeClient(pipe, table);
            win::DisconnectNamedPipe(pipe);
            continue;
        }
        if (win::GetLastError() == win::ERROR_PIPE_LISTENING)
            continue;
        // Neither spin on a failing wait nor stop watching the stop event.
        win::DisconnectNamedPipe(pipe);
        std::this_thread::sleep_for(std::chrono::milliseconds(kClientWaitMilliseconds));
    }
}

} // namespace

bool ReadBrokerRequest(win::HANDLE pipe, BrokerRequest& request)
{
    win::SetPipeReadTimeout(pipe, kClientSilenceMilliseconds);
    unsigned char lengthBytes[ArvoBridge::kLengthMessageBytes] = {};
    if (!ReadMessage(pipe, lengthBytes, sizeof lengthBytes))
        return false;
    const std::uint32_t length = static_cast<std::uint32_t>(lengthBytes[0]) | (lengthBytes[1] << 8) |
                                 (lengthBytes[2] << 16) | (static_cast<std::uint32_t>(lengthBytes[3]) << 24);
    if (length < ArvoBridge::kLanguageBytes || length - ArvoBridge::kLanguageBytes > ArvoBridge::kMaxTimeoutTextBytes)
        return false;
    char language[ArvoBridge::kLanguageBytes] = {};
    if (!ReadMessage(pipe, language, sizeof language))
        return false;
    request.language = TextOf(language, sizeof language);
    const std::size_t timeoutLength = length - ArvoBridge::kLanguageBytes;
    request.timeoutText.clear();
    if (timeoutLength > 0) {
        std::vector<char> timeout(timeoutLength);
        if (!ReadMessage(pipe, timeout.data(), timeout.size()))
            return false;
        const std::string text = TextOf(timeout.data(), timeout.size());
        request.timeoutText = text.substr(0, text.find('&'));
    }
    return true;
}

std::optional<std::uint16_t> AssignSlot(ArvoBridge::SharedSlotTable& table)
{
    const std::uint64_t count = table.Count();
    std::size_t index = 0;
    while (index < count && index < ArvoBridge::kSlotCount && table.Slot(index).InUse())
        ++index;
    if (index >= ArvoBridge::kSlotCount)
        return std::nullopt;
    if (index >= count)
        table.SetCount(index + 1);
    table.Slot(index).MarkAssigned();
    return static_cast<std::uint16_t>(index);
}

void PQDResponderMonitor::Run()
{
    ArvoBridge::SharedSlotMapping mapping = CreateSharedSlots();
    LibLog("PQD Responder Monitor Started");
    ArvoBridge::SharedSlotTable* table = mapping.Table();
    if (table == nullptr)
        LibLog("PQD Responder Monitor could not allocate global shared memory.");
    DeployWebApp();
    if (table != nullptr) {
        // Owner-only, as the table: the requestor runs as the responder's user.
        win::HANDLE pipe = win::CreateNamedPipeA(ArvoBridge::kBrokerPipeName, win::PIPE_ACCESS_DUPLEX,
                                                 win::PIPE_TYPE_MESSAGE | win::PIPE_READMODE_MESSAGE | win::PIPE_WAIT,
                                                 1, 0, 0, 0, nullptr);
        if (pipe == win::INVALID_HANDLE_VALUE) {
            LibLog("Error Creating PQD Responder Named Pipe: %d", static_cast<int>(win::GetLastError()));
        } else {
            ServeUntilStopped(pipe, *table);
            StopServers(*table);
            win::CloseHandle(pipe);
        }
    }
    LibLog("PQD Responder Monitor Stopped");
}

PQDResponderMonitor& ResponderMonitor()
{
    static PQDResponderMonitor monitor;
    return monitor;
}

} // namespace ARVORESPONDER
