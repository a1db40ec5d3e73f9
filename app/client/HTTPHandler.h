#pragma once
// The request handler of every server: a file under the web root is sent
// with its content type and caching headers, a refused path answers 402,
// anything else goes to the application under the application lock.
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

private:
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

// The parameter text for the log: the values of "PV" fields and of "token"
// as "****".
std::string RedactParameters(const std::string& parameters);

} // namespace VWDCLIENT_PRIVATE
