// A stand-in for the session server that the responder starts per browser
// session: it takes the server's arguments, publishes its port and key in
// its slot, answers one HTTP/1.0 request per connection and ends after
// "POST /ExitApplication.json". VW_TESTHOST_MODE picks its behaviour:
//   echo         answers every request with a JSON record of it
//   never-ready  keeps its slot without a port (for at most 30 s)
//   quit-unready frees its slot without publishing a port
//   dead-port    publishes a port that nobody listens on
//   arvo, ris    the library's own server on the simulated machine, reached
//                through the library's client (which shows this process's
//                token)
// Each run writes "host-<index>.json" (arguments and process id) into its
// working folder.
#include "app/client/ClientInterface.h"
#include "app/client/HTTPClient.h"
#include "app/client/RestResources.h"
#include "app/client/Server.h"
#include "app/webui/OperationLayer.h"
#include "platform/Random.h"
#include "platform/Sockets.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/arvorequestor/SharedSlotTable.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The host's slot: its in-use byte is cleared on every way out, signals
// included (a lock-free atomic store).
std::atomic<ArvoBridge::ServerSlot*> g_slot{nullptr};

void ClearInUse()
{
    // Taken, so that a signal during the normal way out finds nothing left.
    if (ArvoBridge::ServerSlot* slot = g_slot.exchange(nullptr))
        slot->SetInUse(false);
}

extern "C" void OnEndSignal(int)
{
    ClearInUse();
    ::_exit(0);
}

struct Request {
    std::string method;
    std::string target;
    std::string body;
};

constexpr std::size_t kMaxRequestBytes = 1 << 20;
// A host nobody talks to ends by itself, so no test leaves one behind.
constexpr int kIdleSeconds = 120;

std::string Mode()
{
    const char* mode = std::getenv("VW_TESTHOST_MODE");
    return mode != nullptr && *mode != '\0' ? mode : "echo";
}

int IndexArgument(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-index")
            return std::atoi(arguments[i + 1].c_str());
    }
    return -1;
}

void RecordArguments(const std::vector<std::string>& arguments, int index)
{
    nlohmann::json record;
    record["arguments"] = arguments;
    record["pid"] = ::getpid();
    std::ofstream("host-" + std::to_string(index) + ".json") << record.dump();
}

std::uint32_t RandomKey()
{
    std::uint32_t key = 0;
    while (key == 0)
        win::BCryptGenRandom(nullptr, reinterpret_cast<win::UCHAR*>(&key), sizeof key,
                             win::BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return key;
}

win::SOCKET ListenOnLoopback(std::uint16_t& port)
{
    win::SOCKET socket = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in address{};
    address.sin_family = win::AF_INET;
    address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    int length = sizeof address;
    if (socket == win::INVALID_SOCKET || win::bind(socket, reinterpret_cast<win::sockaddr*>(&address), length) != 0 ||
        win::listen(socket, 8) != 0 ||
        win::getsockname(socket, reinterpret_cast<win::sockaddr*>(&address), &length) != 0)
        return win::INVALID_SOCKET;
    port = win::ntohs(address.sin_port);
    return socket;
}

bool ReadRequest(win::SOCKET socket, Request& request)
{
    std::string text;
    std::size_t headEnd;
    char chunk[4096];
    while ((headEnd = text.find("\r\n\r\n")) == std::string::npos) {
        const int got = win::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0 || text.size() > kMaxRequestBytes)
            return false;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    const std::string line = text.substr(0, text.find("\r\n"));
    const std::size_t space = line.find(' ');
    const std::size_t second = line.find(' ', space + 1);
    if (space == std::string::npos || second == std::string::npos)
        return false;
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, second - space - 1);
    std::size_t length = 0;
    const std::size_t header = text.find("\r\nContent-Length: ");
    if (header != std::string::npos && header < headEnd)
        length = std::strtoul(text.c_str() + header + 18, nullptr, 10);
    request.body = text.substr(headEnd + 4);
    while (request.body.size() < length && request.body.size() < kMaxRequestBytes) {
        const int got = win::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        request.body.append(chunk, static_cast<std::size_t>(got));
    }
    request.body.resize(std::min(length, request.body.size()));
    return true;
}

// The reason phrase of the statuses the library answers with.
const char* ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Status";
    }
}

void Answer(win::SOCKET socket, const std::string& contentType, const std::string& body, int status = 200)
{
    const std::string text = "HTTP/1.0 " + std::to_string(status) + " " + ReasonOf(status) +
                             "\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
    win::send(socket, text.data(), static_cast<int>(text.size()), 0);
}

// The library's answer, relayed through its own client.
void Relay(const std::string& backAddress, const Request& request, win::SOCKET socket)
{
    const std::size_t colon = backAddress.rfind(':');
    VWDCLIENT_PRIVATE::HTTPClient client(backAddress.substr(0, colon), std::atoi(backAddress.c_str() + colon + 1));
    VWDCLIENT_PRIVATE::HttpRequest forwarded;
    forwarded.method = request.method;
    forwarded.target = request.target;
    forwarded.body.Text() = request.body;
    VWDCLIENT_PRIVATE::HttpResponse answer;
    client.Connect();
    client.SendRequest(forwarded, answer);
    auto type = answer.headers.find("Content-Type");
    // The library's own status goes on, so that the tests see its refusals.
    Answer(socket, type != answer.headers.end() ? type->second : "text/html", answer.body.Text(), answer.status);
}

void Serve(win::SOCKET listener, const std::string& mode, const std::vector<std::string>& arguments,
           const std::string& backAddress)
{
    for (;;) {
        win::WSAPOLLFD wait{listener, win::POLLIN, 0};
        if (win::WSAPoll(&wait, 1, kIdleSeconds * 1000) <= 0)
            return;
        win::SOCKET client = win::accept(listener, nullptr, nullptr);
        if (client == win::INVALID_SOCKET)
            continue;
        Request request;
        const bool read = ReadRequest(client, request);
        const bool exit = read && request.method == "POST" && request.target == "/ExitApplication.json";
        if (exit) {
            Answer(client, "application/json", "{ 'RequestStatus' : 0 }");
        } else if (read && mode == "echo") {
            nlohmann::json echo;
            echo["method"] = request.method;
            echo["target"] = request.target;
            echo["body"] = request.body;
            echo["arguments"] = arguments;
            Answer(client, "application/json", echo.dump());
        } else if (read) {
            Relay(backAddress, request, client);
        }
        win::closesocket(client);
        if (exit)
            return;
    }
}

int Run(const std::vector<std::string>& arguments)
{
    const std::string mode = Mode();
    const int index = IndexArgument(arguments);
    RecordArguments(arguments, index);
    ArvoBridge::SharedSlotMapping mapping = ArvoBridge::OpenSharedSlots();
    if (mapping.Table() == nullptr || index < 0 || index >= static_cast<int>(ArvoBridge::kSlotCount))
        return 1;
    ArvoBridge::ServerSlot slot = mapping.Table()->Slot(static_cast<std::size_t>(index));
    g_slot = &slot;
    std::signal(SIGTERM, OnEndSignal);
    std::signal(SIGINT, OnEndSignal);
    struct ClearOnReturn {
        ~ClearOnReturn() { ClearInUse(); }
    } clearOnReturn;

    if (mode == "quit-unready")
        return 0;
    if (mode == "never-ready") {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    std::uint16_t port = 0;
    win::SOCKET listener = ListenOnLoopback(port);
    if (listener == win::INVALID_SOCKET)
        return 1;
    if (mode == "dead-port") {
        win::closesocket(listener);
        slot.Publish(port, RandomKey());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return 0;
    }
    if (mode == "echo") {
        slot.Publish(port, RandomKey());
        Serve(listener, mode, arguments, "");
        win::closesocket(listener);
        return 0;
    }
    if (mode != "arvo" && mode != "ris")
        return 1;
    Sim::InstallAsDefaultMachine();
    if (mode == "arvo")
        VWDOPL::InstallStartupHooks();
    VWDCLIENT::Initialize(mode.c_str(), "", "", false, "en", "", false);
    int result = 1;
    {
        VWDCLIENT::Server server(0, "", mode.c_str());
        std::array<char, 64> address{};
        if (server.Listen(address.data(), address.size())) {
            // Relayed requests carry no Host: the REST base is the one a
            // browser's first request would have set.
            if (mode == "ris")
                ARVORIS::RecordRestBaseFromHost(address.data());
            slot.Publish(port, RandomKey());
            Serve(listener, mode, arguments, address.data());
            result = 0;
        }
        server.Shutdown();
    }
    VWDCLIENT::Uninitialize();
    win::closesocket(listener);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Run(arguments);
}
