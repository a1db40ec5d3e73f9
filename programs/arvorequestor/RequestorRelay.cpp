/*
 * Relays one browser request to the session server it belongs to and hands the answer back as a
 * frame. RunRequestor checks the method and target and opens the slot table; ChoosePort then
 * reuses the session named in the token, or has RequestSlot ask the broker for a slot and polls
 * that slot until a port appears. The request goes out only after the listener on that port was
 * checked. Failures end as an error frame, as a line on the error sink or, for instance when the
 * broker's pipe cannot be had, as neither.
 */
#include "programs/arvorequestor/RequestorRelay.h"

#include "common/TextConversion.h"
#include "platform/DeviceIo.h"
#include "platform/NamedPipe.h"
#include "platform/StorageIoctl.h"
#include "platform/SystemServices.h"
#include "programs/arvorequestor/ClientSocket.h"
#include "programs/arvorequestor/PipeRequest.h"
#include "programs/arvorequestor/SharedSlotTable.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

namespace ArvoRequestor {

namespace {

constexpr std::size_t kLeastArguments = 10;
constexpr std::size_t kArgumentsWithQuery = 11;
constexpr const char* kTimeoutMarker = "&PN1=STO&PV1=";
constexpr const char* kExitRequestName = "ExitApplication.json";

// Letters only, so the method cannot bring a blank or a line break into the request line.
bool IsMethod(const std::string& method)
{
    if (method.empty())
        return false;
    for (unsigned char c : method) {
        if (!std::isalpha(c))
            return false;
    }
    return true;
}

// A request line must not be split or extended by what the browser sent.
bool IsRequestTarget(const std::string& target)
{
    if (target.empty())
        return false;
    for (unsigned char c : target) {
        // Blanks, control characters and DEL are refused; bytes from 0x80 upwards pass.
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void WriteFrame(const RequestorOutput& output, const std::string& contentType, const std::string& token,
                const std::string& body)
{
    WriteReplyFrame(contentType, token, body, output.frame);
}

// Asks the broker for a slot; nothing when the pipe cannot be had.
// `failure` receives the line to report when the broker's answer is unusable.
std::optional<std::uint16_t> RequestSlot(const std::string& language, const std::string& timeoutText,
                                         std::string& failure)
{
    win::HANDLE pipe = win::INVALID_HANDLE_VALUE;
    // A busy pipe is waited for up to two seconds and then opened again, in a loop because another
    // client may take the free instance first. Other errors, or a wait that runs out, return
    // nothing and leave `failure` empty.
    for (;;) {
        pipe = win::CreateFileA(ArvoBridge::kBrokerPipeName, win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                win::OPEN_EXISTING, 0, nullptr);
        if (pipe != win::INVALID_HANDLE_VALUE)
            break;
        if (win::GetLastError() != win::ERROR_PIPE_BUSY ||
            !win::WaitNamedPipeA(ArvoBridge::kBrokerPipeName, kPipeBusyWaitMilliseconds))
            return std::nullopt;
    }
    // The length covers both texts: "en" with "30" gives 4, sent as 04 00 00 00. Without a
    // time-out text it is 2 and the third message is left out.
    const auto length = static_cast<std::uint32_t>(language.size() + timeoutText.size());
    const unsigned char lengthBytes[4] = {
        static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>((length >> 8) & 0xFF),
        static_cast<unsigned char>((length >> 16) & 0xFF), static_cast<unsigned char>((length >> 24) & 0xFF)};
    win::DWORD done = 0;
    bool sent = win::WriteFile(pipe, lengthBytes, sizeof lengthBytes, &done, nullptr) &&
                win::WriteFile(pipe, language.data(), static_cast<win::DWORD>(language.size()), &done, nullptr);
    if (sent && !timeoutText.empty())
        sent = win::WriteFile(pipe, timeoutText.data(), static_cast<win::DWORD>(timeoutText.size()), &done, nullptr);
    unsigned char reply[ArvoBridge::kReplyBytes] = {};
    win::DWORD received = 0;
    const bool answered =
        sent && win::ReadFile(pipe, reply, sizeof reply, &received, nullptr) && received == ArvoBridge::kReplyBytes;
    win::CloseHandle(pipe);
    // Low byte first: 05 00 is slot 5. The buffer starts as zeros, so this is defined even when no
    // reply came; `answered` decides whether the value counts.
    const std::uint16_t index = static_cast<std::uint16_t>(reply[0] | (reply[1] << 8));
    // Without a valid index there is no slot of ours to look at.
    if (!answered || index >= ArvoBridge::kSlotCount) {
        failure = "Error: the responder gave no session slot\n";
        return std::nullopt;
    }
    return index;
}

struct PortChoice {
    std::uint16_t port = 0;
    std::string token;
};

// The reused or new session's port; port 0 when there is none. `failure`
// receives the line of a road that writes no frame.
PortChoice ChoosePort(ArvoBridge::SharedSlotTable& table, const std::string& tokenText, bool exitRequest,
                      const std::string& language, const std::string& timeoutText, std::string& failure)
{
    SessionToken token;
    // A token such as "3:50123:77" is reused only while slot 3 still holds the text "50123:77"; a
    // slot since assigned anew holds another text or none. A negative index turns into a huge
    // unsigned number and fails the range checks, which must come before Slot().
    if (ParseSessionToken(tokenText, token)) {
        const auto index = static_cast<std::uint64_t>(token.index);
        if (index < table.Count() && index < ArvoBridge::kSlotCount &&
            table.Slot(index).EndpointText() == token.endpoint)
            return {token.port, tokenText};
    }
    // An exit request stops here, since asking the broker would start a new server merely to end
    // it.
    if (exitRequest)
        return {};
    const std::optional<std::uint16_t> index = RequestSlot(language, timeoutText, failure);
    if (!index)
        return {};
    ArvoBridge::ServerSlot slot = table.Slot(*index);
    const win::ULONGLONG deadline = win::GetTickCount64() + kSlotPollLimitMilliseconds;
    // An assigned slot is in use with port 0 until its server publishes. The loop therefore ends
    // when the port appears or when the slot is freed, and the deadline covers a server that does
    // neither.
    while (slot.InUse() && slot.Port() == 0) {
        if (win::GetTickCount64() >= deadline) {
            failure = "Error: the session server did not start within 60 seconds\n";
            return {};
        }
        win::Sleep(kSlotPollMilliseconds);
    }
    // Read again because the loop may also have ended on a freed slot. The key may be read below
    // only after a non-zero port was seen, as the server stores the port last.
    const std::uint16_t port = slot.Port();
    if (port == 0) {
        // The broker frees the slot of a server it could not start, and a
        // server may end before it is ready: either way nobody answers.
        failure = "Error: no session server started for slot " + std::to_string(*index) +
                  " (the responder's log tells why)\n";
        return {};
    }
    return {port, std::to_string(*index) + ":" + std::to_string(port) + ":" + std::to_string(slot.Key())};
}

} // namespace

// Splits at the first two colons. "port:key" is kept as given because ChoosePort compares it as
// text with the slot's endpoint; further colons stay in it and make that comparison fail. `token`
// is untouched when a colon is missing.
bool ParseSessionToken(const std::string& text, SessionToken& token)
{
    const std::size_t first = text.find(':');
    if (first == std::string::npos)
        return false;
    const std::string rest = text.substr(first + 1);
    const std::size_t second = rest.find(':');
    if (second == std::string::npos)
        return false;
    long long index = 0;
    token.index = Common::ParseInt64(text.substr(0, first), index);
    token.port = Common::StringToUInt16(rest.substr(0, second));
    token.endpoint = rest;
    return true;
}

// The rest is not cut at the next "&": "a=1&PN1=STO&PV1=30&x=2" gives "30&x=2".
std::string TimeoutTextOf(const std::string& query)
{
    const std::size_t marker = query.find(kTimeoutMarker);
    return marker == std::string::npos ? std::string() : query.substr(marker + std::strlen(kTimeoutMarker));
}

int RunRequestor(const std::vector<std::string>& arguments, const RequestorOutput& output)
{
    if (arguments.size() < kLeastArguments)
        return 0;
    const std::string& tokenText = arguments[2];
    std::string path = arguments[3];
    // The broker takes letters only; anything else is the default language.
    const std::string language =
        arguments[5].size() == 2 && std::isalpha(static_cast<unsigned char>(arguments[5][0])) &&
                std::isalpha(static_cast<unsigned char>(arguments[5][1]))
            ? arguments[5]
            : "en";
    const std::string& method = arguments[6];
    const std::string query = arguments.size() == kArgumentsWithQuery ? arguments[10] : std::string();
    // Looked up before the query is appended, so a query that merely mentions the name does not
    // turn the request into an exit request.
    const bool exitRequest = path.find(kExitRequestName) != std::string::npos;
    if (method == "GET" && !query.empty())
        path += "?" + query;
    // Checked after the query joined the path, so a GET query must pass the same test. For other
    // methods the query is handed on as the request body and is not checked here.
    if (!IsMethod(method) || !IsRequestTarget(path)) {
        output.error(!IsMethod(method) ? "Error: the request method is not valid\n"
                                       : "Error: the request path is not valid\n");
        return 0;
    }

    PortChoice choice;
    std::string failure;
    {
        // The mapping lives only in this block. `choice` holds copies, so the table is already
        // unmapped while the HTTP exchange waits for its answer.
        ArvoBridge::SharedSlotMapping mapping = ArvoBridge::OpenSharedSlots();
        if (mapping.Table() == nullptr) {
            output.error("Error: the responder is not running\n");
            WriteFrame(output, "text/html", "", "Error:1");
            return 0;
        }
        choice = ChoosePort(*mapping.Table(), tokenText, exitRequest, language, TimeoutTextOf(query), failure);
    }
    if (!failure.empty()) {
        output.error(failure);
        return 0;
    }
    // No port and no failure line: an exit request for a session that is gone is answered with
    // status 0, while other requests end without a frame.
    if (choice.port == 0) {
        if (exitRequest)
            WriteFrame(output, "application/json", "", "{ 'RequestStatus' : 0 }");
        return 0;
    }
    // This line is written on the successful road too, so text on the error sink does not by
    // itself mean failure.
    output.error("Port: " + std::to_string(choice.port) + "\n");
    VWDCOMMON::IPClientSocket socket("127.0.0.1", choice.port);
    socket.Connect();
    // Another user's listener on a port our server gave up is no server of
    // ours: it gets nothing, as if nobody listened.
    if (!socket.PeerIsTrusted()) {
        WriteFrame(output, "text/html", "", "Error:2");
        return 0;
    }
    std::string statusLine;
    VWDCOMMON::HeaderMap headers;
    std::string body;
    // The result is not needed: without a whole answer `body` is empty, and the frame still goes
    // out with the token and an empty body.
    socket.SendHttpRequest(method, path, query, statusLine, headers, body);
    socket.Close();
    auto contentType = headers.find("Content-Type");
    // The header is found only in this exact spelling, otherwise "text/html" stands in. An exit
    // request gets no token back, since its session is ending.
    WriteFrame(output, contentType != headers.end() ? contentType->second : "text/html",
               exitRequest ? std::string() : choice.token, body);
    return 0;
}

int RequestorMain(int argc, char** argv)
{
    RequestorOutput output;
    output.frame = StandardOutputSink();
    output.error = [](const std::string& line) { std::fputs(line.c_str(), stderr); };
    return RunRequestor(std::vector<std::string>(argv, argv + argc), output);
}

} // namespace ArvoRequestor
