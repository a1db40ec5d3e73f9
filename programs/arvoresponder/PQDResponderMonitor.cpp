#include "programs/arvoresponder/PQDResponderMonitor.h"

#include "app/client/LibLog.h"
#include "platform/DeviceIo.h"
#include "platform/Directories.h"
#include "platform/LockDirectory.h"
#include "platform/NamedPipe.h"
#include "platform/ServiceProcess.h"
#include "programs/arvorequestor/PipeRequest.h"
#include "programs/arvoresponder/ServerLauncher.h"
#include "programs/arvoresponder/SharedSlots.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/WebAppDeployment.h"

#include <array>
#include <cctype>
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

bool IsLetters(const std::string& text)
{
    for (unsigned char c : text) {
        if (!std::isalpha(c))
            return false;
    }
    return !text.empty();
}

bool IsDigits(const std::string& text)
{
    for (unsigned char c : text) {
        if (!std::isdigit(c))
            return false;
    }
    return true;
}

// The process ids of the servers this broker started, by slot (0: none
// known, as for the servers of an earlier responder).
using ServerProcesses = std::array<int, ArvoBridge::kSlotCount>;

// A server has ended when the process this broker started for it is gone,
// or when the port it published no longer accepts a connection.
bool ServerEnded(const ArvoBridge::SharedSlotTable& table, const ServerProcesses& processes, std::size_t index)
{
    if (processes[index] > 0 && !Platform::ProcessAlive(processes[index]))
        return true;
    const std::uint16_t port = table.Slot(index).Port();
    return port != 0 && !ServerPortAccepts(port);
}

void ServeClient(win::HANDLE pipe, ArvoBridge::SharedSlotTable& table, ServerProcesses& processes)
{
    BrokerRequest request;
    if (!ReadBrokerRequest(pipe, request))
        return;
    const std::optional<std::uint16_t> index =
        AssignSlot(table, [&](std::size_t slot) { return ServerEnded(table, processes, slot); });
    if (!index) {
        LibLog("PQD Responder: no session slot is free; the request is refused.");
        return;
    }
    // A server that did not start would hold its slot for ever: nothing
    // else frees it.
    if (!LaunchServer(*index, request.language, request.timeoutText, &processes[*index]))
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
    ServerProcesses processes{};
    VWDCOMMON::Event& stop = ResponderStopEvent();
    while (!stop.IsSet()) {
        if (win::WaitForPipeClient(pipe, kClientWaitMilliseconds)) {
            ServeClient(pipe, table, processes);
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
    // Both texts become arguments of the server: only what they can mean
    // passes, so that nothing the browser sent reads as an option there.
    if (!IsLetters(request.language))
        return false;
    const std::size_t timeoutLength = length - ArvoBridge::kLanguageBytes;
    request.timeoutText.clear();
    if (timeoutLength > 0) {
        std::vector<char> timeout(timeoutLength);
        if (!ReadMessage(pipe, timeout.data(), timeout.size()))
            return false;
        const std::string text = TextOf(timeout.data(), timeout.size());
        request.timeoutText = text.substr(0, text.find('&'));
        if (!IsDigits(request.timeoutText))
            return false;
    }
    return true;
}

std::optional<std::uint16_t> AssignSlot(ArvoBridge::SharedSlotTable& table, const SlotEnded& ended)
{
    const std::uint64_t count = table.Count();
    std::size_t index = 0;
    while (index < count && index < ArvoBridge::kSlotCount && table.Slot(index).InUse())
        ++index;
    if (index >= ArvoBridge::kSlotCount && ended) {
        // A server killed outright never clears its slot: take back every
        // slot whose server has gone, then the lowest of them.
        for (std::size_t slot = ArvoBridge::kSlotCount; slot-- > 0;) {
            if (table.Slot(slot).InUse() && ended(slot)) {
                table.Slot(slot).SetInUse(false);
                index = slot;
            }
        }
    }
    if (index >= ArvoBridge::kSlotCount)
        return std::nullopt;
    if (index >= count)
        table.SetCount(index + 1);
    table.Slot(index).MarkAssigned();
    return static_cast<std::uint16_t>(index);
}

PQDResponderMonitor::~PQDResponderMonitor()
{
    Release();
}

void PQDResponderMonitor::Release()
{
    if (pipe_ != nullptr && pipe_ != win::INVALID_HANDLE_VALUE)
        win::CloseHandle(pipe_);
    pipe_ = nullptr;
    mapping_.Release();
}

bool PQDResponderMonitor::Prepare(std::string& reason)
{
    Release();
    prepared_ = true;
    const std::string lockFolder = Platform::GetLockDirectory();
    failure_ = Platform::LockDirectoryRefusal(lockFolder);
    if (failure_.empty()) {
        // Owner-only, as the table: the requestor runs as the responder's user.
        pipe_ = win::CreateNamedPipeA(ArvoBridge::kBrokerPipeName, win::PIPE_ACCESS_DUPLEX,
                                      win::PIPE_TYPE_MESSAGE | win::PIPE_READMODE_MESSAGE | win::PIPE_WAIT, 1, 0, 0,
                                      0, nullptr);
        if (pipe_ == win::INVALID_HANDLE_VALUE) {
            const win::DWORD pipeError = win::GetLastError();
            failure_ = pipeError == win::ERROR_PIPE_BUSY
                           ? "another responder serves the lock folder " + lockFolder
                           : "its pipe could not be made in the lock folder " + lockFolder + " (error " +
                                 std::to_string(pipeError) + ")";
        } else {
            mapping_ = CreateSharedSlots();
            failure_ = mapping_.Table() != nullptr
                           ? std::string()
                           : "its slot table could not be made in the lock folder " + lockFolder;
        }
    }
    if (!failure_.empty())
        Release();
    reason = failure_;
    return failure_.empty();
}

void PQDResponderMonitor::Run()
{
    if (!prepared_) {
        std::string reason;
        Prepare(reason);
    }
    LibLog("PQD Responder Monitor Started");
    ArvoBridge::SharedSlotTable* table = mapping_.Table();
    // The real reason alone: without the pipe there is no table either.
    if (table == nullptr)
        LibLog("PQD Responder Monitor cannot serve: %s.", failure_.c_str());
    DeployWebApp();
    if (table != nullptr) {
        ServeUntilStopped(pipe_, *table);
        StopServers(*table);
    }
    Release();
    prepared_ = false;
    LibLog("PQD Responder Monitor Stopped");
}

PQDResponderMonitor& ResponderMonitor()
{
    static PQDResponderMonitor monitor;
    return monitor;
}

} // namespace ARVORESPONDER
