#pragma once
// The server behind VWDCLIENT::Server: a listening socket on loopback and
// the listener thread that serves it.
#include "app/client/AccessGuard.h"
#include "app/client/IPListenThread.h"

#include <memory>
#include <string>

namespace VWDCLIENT_PRIVATE {

class ServerImpl {
public:
    virtual ~ServerImpl() = default;
    // "address:port", or empty when the server cannot listen.
    virtual std::string Listen() = 0;
    virtual void Shutdown() = 0;
    void SetHandler(std::shared_ptr<MethodHandler> handler) { handler_ = std::move(handler); }

protected:
    std::shared_ptr<MethodHandler> handler_;
};

class IPServer : public ServerImpl {
public:
    // Port 0 lets the system choose. The bind address must be empty (which
    // means 127.0.0.1) or a 127.x.x.x address; any other makes Listen fail.
    IPServer(int port, const std::string& bindAddress, std::shared_ptr<AccessGuard> guard);
    // Over a listening socket the caller made; the server closes it at
    // Shutdown. It must be bound to a loopback address.
    IPServer(win::SOCKET givenSocket, std::shared_ptr<AccessGuard> guard);
    ~IPServer() override;

    std::string Listen() override;
    // Closes the listening socket and waits until the listener and every
    // connection have ended.
    void Shutdown() override;

private:
    // The socket bound as asked, or INVALID_SOCKET.
    win::SOCKET BindSocket();

    bool useGivenSocket_ = false;
    int port_ = 0;
    std::string bindAddress_;
    win::SOCKET socket_ = win::INVALID_SOCKET;
    std::unique_ptr<IPListenThread> listener_;
    Common::Synchronization::ThreadHolder listenerThread_;
    std::string portText_;
    std::string addressText_;
    Common::Synchronization::RecursiveProcessMutex serverLock_;
    std::shared_ptr<AccessGuard> guard_;
};

} // namespace VWDCLIENT_PRIVATE
