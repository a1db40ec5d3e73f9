#include "app/client/Server.h"

#include "app/client/HTTPHandler.h"
#include "app/client/IPServer.h"

#include <cstring>

namespace VWDCLIENT {

Server::Server(int port, const char* bindAddress, const char* applicationName)
{
    auto guard = std::make_shared<VWDCLIENT_PRIVATE::AccessGuard>();
    impl_ = std::make_unique<VWDCLIENT_PRIVATE::IPServer>(port, bindAddress ? bindAddress : "", guard);
    impl_->SetHandler(
        std::make_shared<VWDCLIENT_PRIVATE::HTTPHandler>(applicationName ? applicationName : "", guard));
}

Server::Server(unsigned long long socket)
{
    auto guard = std::make_shared<VWDCLIENT_PRIVATE::AccessGuard>();
    impl_ = std::make_unique<VWDCLIENT_PRIVATE::IPServer>(static_cast<win::SOCKET>(socket), guard);
    impl_->SetHandler(std::make_shared<VWDCLIENT_PRIVATE::HTTPHandler>("arvo", guard));
}

Server::~Server() = default;

bool Server::Listen(char* buffer, unsigned long long size)
{
    const std::string address = impl_->Listen();
    if (address.empty() || buffer == nullptr || address.size() >= size)
        return false;
    std::memcpy(buffer, address.c_str(), address.size() + 1);
    return true;
}

void Server::Shutdown()
{
    impl_->Shutdown();
}

} // namespace VWDCLIENT
