#pragma once
// What the server does with a request.
#include "app/client/HttpMessages.h"
#include "common/ProcessMutex.h"

namespace VWDCLIENT_PRIVATE {

// HandleRequest's answers.
constexpr int kAnswerIsBody = 0; // the response body is the answer
constexpr int kAnswerIsFile = 1; // the response body is the path of a file to send
constexpr int kAnswerHeadOnly = 2;

class MethodHandler {
public:
    virtual ~MethodHandler() = default;
    virtual int HandleRequest(HttpRequest& request, HttpResponse& response,
                              Common::Synchronization::RecursiveProcessMutex& serverLock) = 0;
    // Judges a request by its head alone, before its body is read: false
    // fills the response with the refusal, which is sent without reading
    // the body. The default lets every request on.
    virtual bool AcceptHead(const HttpRequest& request, HttpResponse& response,
                            Common::Synchronization::RecursiveProcessMutex& serverLock)
    {
        (void)request;
        (void)response;
        (void)serverLock;
        return true;
    }
    // Whether the request comes from a client the server trusts (one that
    // shows the token): its connection is never closed to make room for
    // others. Nobody by default.
    virtual bool IsTrusted(const HttpRequest& request) const
    {
        (void)request;
        return false;
    }
    // Whether the head is a stranger's, known without the server lock: it
    // shows a token that is not the server's, or comes from another site.
    // Refused, or at most handed a file, it gives way first when room runs
    // short, as a head that will only be refused does. Nobody by default.
    virtual bool IsStranger(const HttpRequest& request) const
    {
        (void)request;
        return false;
    }
};

} // namespace VWDCLIENT_PRIVATE
