#pragma once
// One accepted connection: reads its requests one after the other, has the
// handler answer each and frames the answers, keeping the connection open
// between requests when the client asks for it.
#include "app/client/MethodHandler.h"
#include "app/client/RequestReader.h"
#include "app/client/ThreadHelpers.h"
#include "platform/Sockets.h"

#include <atomic>
#include <chrono>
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
    // True while the connection waits for a request to begin: closing it
    // then loses nothing.
    bool IsIdle() const { return reader_.IsIdle(); }

private:
    // False when the connection must close after this request.
    bool ServeRequest();
    // Sends by the answer's deadline.
    bool SendAll(const std::string& bytes, const char* errorFormat);
    // Answers a request that cannot be read, or is refused by its head,
    // then closes gracefully so that the answer is not lost to a reset.
    void RefuseAndClose(HeadResult result);
    void RefuseAndClose(const std::string& version, HttpResponse& response);
    void DrainBeforeClose();

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET socket_;
    ServerLock& serverLock_;
    RequestReader reader_;
    std::chrono::steady_clock::time_point sendDeadline_;
    std::atomic<bool> open_{true};
    std::mutex closeMutex_;
    bool socketClosed_ = false;
};

} // namespace VWDCLIENT_PRIVATE
