#pragma once
// The library's HTTP server as the host program sees it.
#include <memory>

namespace VWDCLIENT_PRIVATE {
class ServerImpl;
}

namespace VWDCLIENT {

class Server {
public:
    // A server for one application ("arvo", "ris"). An empty address means
    // 127.0.0.1; only loopback addresses are served.
    Server(int port, const char* bindAddress, const char* applicationName);
    // Over a listening socket the caller made (for "arvo"); the server
    // closes it at the end.
    explicit Server(unsigned long long socket);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Copies "address:port" with its terminating zero into the buffer; false,
    // buffer untouched, when the server cannot listen or the text does not fit.
    bool Listen(char* buffer, unsigned long long size);
    void Shutdown();

private:
    std::unique_ptr<VWDCLIENT_PRIVATE::ServerImpl> impl_;
};

} // namespace VWDCLIENT
