#pragma once
// One accepted connection: reads its requests one after the other, has the
// handler answer each and frames the answers, keeping the connection open
// between requests when the client asks for it.
#include "app/client/MethodHandler.h"
#include "app/client/RequestReader.h"
#include "app/client/ThreadHelpers.h"
#include "platform/Sockets.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace VWDCLIENT_PRIVATE {

class IPMessageThread : public VWDCOMMON::Threadable {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    IPMessageThread(std::shared_ptr<MethodHandler> handler, win::SOCKET socket, ServerLock& serverLock);
    ~IPMessageThread() override;

    void Run() override;
    // Shuts the socket down both ways and closes it; only the first call
    // does anything, whichever thread makes it.
    void CloseSocket();
    // True from creation until the connection's socket is closed at the end
    // of Run.
    bool IsOpen() const { return open_; }

private:
    // False when the connection must close after this request.
    bool ServeRequest(RequestReader& reader);
    bool SendAll(const std::string& bytes, const char* errorFormat);
    // Answers a request that cannot be read, then closes gracefully so that
    // the answer is not lost to a reset.
    void RefuseAndClose(HeadResult result);

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET socket_;
    ServerLock& serverLock_;
    std::atomic<bool> open_{true};
    std::mutex closeMutex_;
    bool socketClosed_ = false;
};

} // namespace VWDCLIENT_PRIVATE
