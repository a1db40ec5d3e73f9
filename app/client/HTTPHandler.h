#pragma once
// The request handler of every server: a file under the web root is sent
// with its content type and caching headers, a refused path answers 402,
// anything else goes to the application under the application lock, for a
// client with the token only. Application calls ("*.json", "*.zip") change
// storage and are POST only; methods other than GET, HEAD and POST answer
// 405. Every answer forbids framing and content sniffing.
#include "app/client/AccessGuard.h"
#include "app/client/MethodHandler.h"

#include <memory>
#include <string>

namespace VWDCLIENT_PRIVATE {

class HTTPHandler : public MethodHandler {
public:
    HTTPHandler(const std::string& applicationName, std::shared_ptr<const AccessGuard> guard);

    int HandleRequest(HttpRequest& request, HttpResponse& response,
                      Common::Synchronization::RecursiveProcessMutex& serverLock) override;
    // A request without the token, from another site, with a method the
    // path does not take or with a body for a file is refused before its
    // body is read.
    bool AcceptHead(const HttpRequest& request, HttpResponse& response,
                    Common::Synchronization::RecursiveProcessMutex& serverLock) override;
    // A request with the token.
    bool IsTrusted(const HttpRequest& request) const override;
    // A wrong token, or another host or origin than the server's own.
    bool IsStranger(const HttpRequest& request) const override;

private:
    // Where a request goes, from its head.
    struct Route {
        std::string path;
        std::string query;
        std::string translated;
        // The file to send; empty for the application.
        std::string file;
    };
    Route RouteOf(const HttpRequest& request) const;
    // False, with the refusal filled in, for a request that may not go on.
    bool Admit(const HttpRequest& request, const Route& route, HttpResponse& response) const;

    int AnswerStaticFile(HttpRequest& request, HttpResponse& response, const std::string& translated,
                         const std::string& contentType);
    int CallApplication(HttpRequest& request, HttpResponse& response, const std::string& path,
                        const std::string& parameters, const std::string& contentType);

    std::string applicationName_;
    std::shared_ptr<const AccessGuard> guard_;
};

// The file path of a request path under the web root (the web-root setting,
// else the root ResolveHtmlRoot gives). Targets that begin with
// "http://localhost" or "http://127.0.0.1" lose scheme, host and their first
// folder. Nothing is percent-decoded.
std::string TranslatePath(const std::string& applicationName, const std::string& path);

// Whether a request path must not be served or handed on: "..", ".tag." in
// any letter case, a backslash, a NUL, a percent-encoded dot, slash or
// backslash, or a translated path whose real path leaves the web root.
bool IsRefusedPath(const std::string& path, const std::string& translated, const std::string& root);

// An application call: a ".json" or ".zip" path outside "strings/".
bool IsApplicationCallPath(const std::string& path);

// The parameter text for the log: the values of "PV" fields and of "token"
// as "****".
std::string RedactParameters(const std::string& parameters);

} // namespace VWDCLIENT_PRIVATE
