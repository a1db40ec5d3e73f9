/*
 * Routes, judges and answers HTTP requests under the server lock. RouteOf turns the target into a
 * Route, Admit decides from that Route and the headers, and HandleRequest passes an admitted
 * request to AnswerStaticFile when route.file is set, else to CallApplication. AcceptHead applies
 * the same two steps before the body is there, and HandleRequest applies them again, so a change
 * to Admit affects both. Where locks nest, the server lock comes first and ApplicationMutex
 * second.
 */
#include "app/client/HTTPHandler.h"

#include "app/client/ApplicationDispatch.h"
#include "app/client/ClientSettings.h"
#include "app/client/HttpDate.h"
#include "app/client/HttpText.h"
#include "app/client/LibLog.h"
#include "app/client/MimeTypes.h"
#include "app/client/PathHelpers.h"
#include "app/client/WebRoot.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"
#include "common/Time.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace VWDCLIENT_PRIVATE {

namespace {

using ServerLock = Common::Synchronization::RecursiveProcessMutex;

// 402 answers a path that IsRefusedPath turns down, 403 a request the guard turns down for its
// origin or its lack of a token, so the logged status tells the two apart.
constexpr int kForbiddenPath = 402;
constexpr int kNotAllowed = 403;
constexpr int kMethodNotAllowed = 405;
constexpr int kPayloadTooLarge = 413;
constexpr std::int64_t kImageLifetimeSeconds = 1209600; // 14 days
const char kRefusedText[] = "Forbidden. Redirect to init page.";
const char kRedacted[] = "****";

// Falls back to ResolveHtmlRoot when the setting is empty. TranslatePath and Admit both ask here,
// so a path is checked against the root it was built on.
std::string WebRootFor(const std::string& applicationName)
{
    const std::string& setting = Settings().webRoot;
    return setting.empty() ? ResolveHtmlRoot(applicationName, "") : setting;
}

// Headers whose values are secrets.
bool IsSecretHeader(const std::string& name)
{
    return HeaderNameIs(name, "Cookie") || HeaderNameIs(name, "Set-Cookie") || HeaderNameIs(name, "X-VW-Token");
}

void DumpHeaders(const char* begin, const HeaderMap& headers, const char* end)
{
    // Tested first so that the map is not walked when nothing would be logged.
    if (!LibLogIsOn(3))
        return;
    LibLogAtLevel(3, "%s", begin);
    for (const auto& [name, value] : headers)
        LibLogAtLevel(3, "* %s : %s", name.c_str(), IsSecretHeader(name) ? kRedacted : value.c_str());
    LibLogAtLevel(3, "%s", end);
}

// No other site may frame the interface (a click on a hidden frame would
// run an operation), no browser may read an answer as another type, and no
// request names the page it came from: the start page's address holds the
// token.
void AddProtectionHeaders(HeaderMap& headers)
{
    headers["Content-Security-Policy"] = "frame-ancestors 'none'";
    headers["X-Content-Type-Options"] = "nosniff";
    headers["Referrer-Policy"] = "no-referrer";
}

// Compares real paths: weakly_canonical follows symbolic links in the part that exists and accepts
// a tail that does not, which application paths need because no file has to stand behind them. A
// path that cannot be resolved counts as outside.
bool IsInsideRoot(const std::string& root, const std::string& path)
{
    std::error_code error;
    std::string base = std::filesystem::weakly_canonical(root, error).lexically_normal().string();
    if (error)
        return false;
    std::string real = std::filesystem::weakly_canonical(path, error).lexically_normal().string();
    if (error)
        return false;
    // A trailing slash goes because the prefix test below adds its own; a root of "/" keeps its
    // one character and is handled next.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (base == "/")
        return true;
    // The slash belongs to the prefix: with the root "/srv/web", "/srv/web/a.png" is inside and
    // "/srv/web2/a.png" is not.
    return real == base || real.compare(0, base.size() + 1, base + "/") == 0;
}

// Last-write time in seconds since 1970; false when it cannot be read.
bool FileTime(const std::string& path, std::int64_t& seconds)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return false;
    // The file clock may count from another epoch, so the time is converted to the system clock
    // before its seconds are taken.
    auto system = std::chrono::file_clock::to_sys(written);
    seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    return true;
}

// A "Content-Length" other than zero (the reader has checked it is a number).
bool HasBody(const HeaderMap& headers)
{
    auto length = headers.find("Content-Length");
    // One character other than a zero or a blank is enough: "0" and "00" mean no body, "10" means
    // one because of its 1.
    return length != headers.end() && length->second.find_first_not_of("0 \t") != std::string::npos;
}

bool IsLongLivedType(const std::string& contentType)
{
    // Searched for anywhere in the text, so a type followed by parameters still matches.
    for (const char* type : {"image/png", "image/gif", "image/jpeg", "application/font-woff"})
        if (contentType.find(type) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string TranslatePath(const std::string& applicationName, const std::string& path)
{
    const std::string root = WebRootFor(applicationName);
    if (path.compare(0, 16, "http://localhost") == 0 || path.compare(0, 16, "http://127.0.0.1") == 0) {
        std::string::size_type slash = 0;
        for (int count = 0; count < 4; ++count) {
            slash = path.find('/', count == 0 ? 0 : slash + 1);
            if (slash == std::string::npos)
                return "";
        }
        return root + path.substr(slash);
    }
    // The paths of this platform keep "/" as their separator.
    return !path.empty() && path.front() == '/' ? root + path : root + "/" + path;
}

bool IsRefusedPath(const std::string& path, const std::string& translated, const std::string& root)
{
    // Lower case catches "%2E" along with "%2e". One match anywhere refuses the path, even inside
    // a file name such as "a..b".
    const std::string lower = Common::ToLower(path);
    for (const char* part : {"..", ".tag.", "\\", "%2e", "%2f", "%5c"})
        if (lower.find(part) != std::string::npos)
            return true;
    // Needs its own search: the C strings in the list above end at a NUL and so cannot contain
    // one.
    if (path.find('\0') != std::string::npos)
        return true;
    // The text checks cannot see a symbolic link that leads out of the root; the resolved path
    // shows it.
    return !IsInsideRoot(root, translated);
}

bool IsApplicationCallPath(const std::string& path)
{
    // Matches at any place in the path, in lower case only, while the extension below may have any
    // case: "/data/list.JSON" is a call, "/strings/de.json" is not, so Admit does not insist on
    // POST for it.
    if (path.find("strings/") != std::string::npos)
        return false;
    const std::string extension = Common::ToLower(PathExtension(path));
    return extension == ".json" || extension == ".zip";
}

std::string RedactParameters(const std::string& parameters)
{
    // Read where the fields lie: a copy of a value would leave a password
    // behind.
    std::string result;
    // Walks the text field by field: "PVa=1&x=2&token=3" becomes "PVa=****&x=2&token=****". A
    // field without "=" is copied whole.
    std::string_view rest = parameters;
    for (bool first = true;; first = false) {
        const std::size_t end = rest.find('&');
        const std::string_view field = rest.substr(0, end);
        // The separator goes before each field but the first, so empty fields and a closing "&"
        // come out as they went in.
        if (!first)
            result += "&";
        const std::size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        if (equals != std::string_view::npos && (name.starts_with("PV") || name == "token")) {
            result += name;
            result += "=";
            result += kRedacted;
        } else {
            result += field;
        }
        // Must come before the step below: for the last field end is npos, and npos + 1 wraps to
        // 0, which would repeat the field forever.
        if (end == std::string_view::npos)
            return result;
        rest.remove_prefix(end + 1);
    }
}

HTTPHandler::HTTPHandler(const std::string& applicationName, std::shared_ptr<const AccessGuard> guard)
    : applicationName_(applicationName), guard_(std::move(guard))
{
}

HTTPHandler::Route HTTPHandler::RouteOf(const HttpRequest& request) const
{
    Route route;
    const std::vector<std::string> fields = SplitString(request.target, "?");
    // SplitString gives at least one field, even for an empty target, so the first can be read
    // unchecked.
    route.path = fields[0];
    route.query = fields.size() > 1 ? fields[1] : "";
    route.translated = TranslatePath(applicationName_, route.path);
    const std::string lower = Common::ToLower(route.path);
    // These pages are left to the application: route.file stays empty for them even when such a
    // file exists under the root.
    const bool applicationPage =
        lower.find("index.htm") != std::string::npos || (applicationName_ == "arvo" && route.path == "/");
    if (!applicationPage) {
        std::string file = route.translated;
        if (applicationName_ == "ris" && route.path == "/")
            file += "index.htm";
        // Without a file the request counts as the application's, and Admit then asks for the
        // token.
        if (FileExists(file))
            route.file = file;
    }
    return route;
}

// Returns at the first check that fails, with the status set; on success the status stays as it
// was. The path is judged before file and application part ways, so neither is handed a refused
// path.
bool HTTPHandler::Admit(const HttpRequest& request, const Route& route, HttpResponse& response) const
{
    // Set before the first check so that refusals carry these headers too.
    AddProtectionHeaders(response.headers);
    const std::string& method = request.method;
    if (method != "GET" && method != "HEAD" && method != "POST") {
        response.status = kMethodNotAllowed;
        response.headers["Allow"] = "GET, HEAD, POST";
        return false;
    }
    // Only a page may be fetched by a navigation from another site; calls
    // stay same-origin.
    const bool pageNavigation =
        !route.file.empty() && (method == "GET" || method == "HEAD") && IsTopLevelNavigation(request.headers);
    if (!guard_->IsOwnRequest(request.headers, pageNavigation)) {
        response.status = kNotAllowed;
        return false;
    }
    if (IsRefusedPath(route.path, route.translated, WebRootFor(applicationName_))) {
        response.status = kForbiddenPath;
        response.body.Stream() << kRefusedText;
        // Moves the text from the stream into Text(), where the answer is read.
        response.body.Flush();
        return false;
    }
    // A file is sent without the token; the checks after this branch are for application requests
    // alone.
    if (!route.file.empty()) {
        // A file takes nothing from its request: a body would be read and
        // held only to be dropped, so it is refused by its length alone.
        if (HasBody(request.headers)) {
            response.status = kPayloadTooLarge;
            return false;
        }
        return true;
    }
    if (!guard_->CarriesToken(request.headers)) {
        response.status = kNotAllowed;
        return false;
    }
    // A GET can be sent by any page (an image, a link); only a script of
    // the server's own page can POST with the token.
    if (applicationName_ != "ris" && IsApplicationCallPath(route.path) && method != "POST") {
        response.status = kMethodNotAllowed;
        response.headers["Allow"] = "POST";
        return false;
    }
    return true;
}

bool HTTPHandler::AcceptHead(const HttpRequest& request, HttpResponse& response, ServerLock& serverLock)
{
    Common::Synchronization::ScopedMutexLock<ServerLock> lock(serverLock);
    if (Admit(request, RouteOf(request), response))
        return true;
    // Only the part before "?" is logged, since the query may hold the token.
    LibLogAtLevel(1, "%s %d", SplitString(request.target, "?")[0].c_str(), response.status);
    return false;
}

// Reads only the headers and takes no lock, so it can be asked before the body has come.
bool HTTPHandler::IsTrusted(const HttpRequest& request) const
{
    return guard_->CarriesToken(request.headers);
}

bool HTTPHandler::IsStranger(const HttpRequest& request) const
{
    // Any site may navigate to a page: a head that fails even that check is
    // refused whatever it asks for. A wrong token is refused on every call;
    // only a file may still be sent for it.
    return !guard_->IsOwnRequest(request.headers, true) || guard_->CarriesWrongToken(request.headers);
}

int HTTPHandler::HandleRequest(HttpRequest& request, HttpResponse& response, ServerLock& serverLock)
{
    response.status = 200;
    // Held until the return, across the application call as well, so requests that share this lock
    // are answered one after another.
    Common::Synchronization::ScopedMutexLock<ServerLock> lock(serverLock);
    SetLastRequestTime(Common::time::Now());

    const Route route = RouteOf(request);
    // Body and query are two field lists; joined, they stay apart. Room for
    // both from the start: a text that grows leaves its first buffer, a
    // password in it, behind.
    std::string parameters;
    parameters.reserve(request.body.Text().size() + 1 + route.query.size());
    parameters = request.body.Text();
    // Body "a=1" and query "b=2" give "a=1&b=2", which fills the seven characters reserved. An
    // empty body, or one that already ends in "&", gets no separator.
    if (!parameters.empty() && parameters.back() != '&' && !route.query.empty())
        parameters += "&";
    parameters += route.query;

    DumpHeaders("Request Header Dump: Begin", request.headers, "Request Header Dump: End");
    const std::string contentType = MimeTypeForPath(route.translated);
    // Without this test RedactParameters would build its text even when the level is off.
    if (LibLogIsOn(2)) {
        LibLogAtLevel(2, "Requested Path : %s", route.path.c_str());
        LibLogAtLevel(2, "Translated Path: %s", route.translated.c_str());
        LibLogAtLevel(2, "Request        : %s", RedactParameters(parameters).c_str());
        LibLogAtLevel(2, "Content Type   : %s", contentType.c_str());
    }

    // A refused request keeps this value, so whatever Admit wrote into the body is its answer.
    int result = kAnswerIsBody;
    bool applicationAnswer = false;
    if (Admit(request, route, response)) {
        // Comes after Admit so that the Host header of a refused request is never recorded as the
        // REST base.
        if (applicationName_ == "ris") {
            auto host = request.headers.find("Host");
            if (host != request.headers.end())
                RecordRestBase(host->second);
        }
        if (!route.file.empty()) {
            result = AnswerStaticFile(request, response, route.file, contentType);
        } else {
            applicationAnswer = true;
            result = CallApplication(request, response, route.path, parameters, contentType);
        }
    }
    // A password typed into a form is among the parameters.
    Common::SecureClear(parameters);

    LibLogAtLevel(1, "%s %d", route.path.c_str(), response.status);
    LibLogAtLevel(2, "Return Code: %d", response.status);
    // Application answers may carry device secrets; they are not dumped.
    if (!applicationAnswer)
        HexDumpLog(response.body.Text().data(), response.body.Text().size());
    DumpHeaders("Response Header Dump: Begin", response.headers, "Response Header Dump: End");
    return result;
}

// Does not open the file to send it: the body receives the path, and kAnswerIsFile marks it as a
// file name rather than content.
int HTTPHandler::AnswerStaticFile(HttpRequest& request, HttpResponse& response, const std::string& translated,
                                  const std::string& contentType)
{
    response.body.Stream() << translated;
    response.body.Flush();
    response.headers["Content-Type"] = contentType;
    LibLogAtLevel(2, "Translated Path: Found");

    std::int64_t fileTime = 0;
    // Without a file time there is nothing to compare a later request with, so the file is still
    // sent but must not be stored by the browser.
    if (!FileTime(translated, fileTime)) {
        response.headers["Cache-Control"] = "no-store";
        return kAnswerIsFile;
    }
    auto since = request.headers.find("If-Modified-Since");
    // The path is still in the body at this point, so it is the result kAnswerHeadOnly that says
    // no file follows.
    if (since != request.headers.end() && !IsModifiedSince(since->second, fileTime)) {
        response.status = 304;
        response.headers["Content-Length"] = "0";
        return kAnswerHeadOnly;
    }
    // With a lifetime of zero the browser may keep its copy but must ask again before using it,
    // which is when the If-Modified-Since test above applies.
    const std::int64_t lifetime = IsLongLivedType(contentType) ? kImageLifetimeSeconds : 0;
    response.headers["Cache-Control"] = "max-age=" + Common::UInt64ToString(lifetime) + ", public";
    // Names the same moment as max-age, for caches that go by Expires.
    response.headers["Expires"] = FormatHttpDate(Common::time::Now() + lifetime);
    response.headers["Last-Modified"] = FormatHttpDate(fileTime);
    return kAnswerIsFile;
}

int HTTPHandler::CallApplication(HttpRequest& request, HttpResponse& response, const std::string& path,
                                 const std::string& parameters, const std::string& contentType)
{
    LibLogAtLevel(2, "Calling App    : %s", path.c_str());
    std::string headerParameters;
    // Each header becomes a field of its own: "Host: a" turns into "HTTP_Host=a", with "&" between
    // fields. Only CallApplicationDispatcher receives this text; the "ris" dispatcher takes the
    // request itself.
    for (const auto& [name, value] : request.headers) {
        if (!headerParameters.empty())
            headerParameters += "&";
        headerParameters += "HTTP_" + name + "=" + value;
    }
    // Gives the dispatcher an empty body, so nothing written earlier stands before its answer.
    response.body.Reset();
    {
        // Covers the window and the dispatch together: if it were released between them, another
        // thread could set its own window before this call runs. The block ends the lock before
        // the headers are made.
        Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(ApplicationMutex());
        auto window = request.headers.find("X-VW-Window");
        // Set on every call: without the header it becomes empty instead of keeping the previous
        // caller's window.
        SetCallingWindow(window == request.headers.end() ? std::string() : window->second);
        if (applicationName_ == "ris")
            response.status = CallRestDispatcher(request, path, response.body);
        else
            response.status = CallApplicationDispatcher(request, path, headerParameters, parameters, response.body);
    }
    // The token is among them.
    Common::SecureClear(headerParameters);
    response.body.Flush();
    // Other statuses get no type and no caching headers here.
    if (response.status == 200) {
        response.headers["Cache-Control"] = "no-store";
        // An hour in the past, so the answer counts as expired even for a client whose clock is
        // some minutes slow.
        response.headers["Expires"] = FormatHttpDate(Common::time::Now() - 3600);
        response.headers["Content-Type"] = applicationName_ == "ris" ? "application/json" : contentType;
    }
    // Relies on the Flush above: before it, Text() may lack the end of the answer. An empty body
    // gets no length here.
    if (!response.body.Text().empty())
        response.headers["Content-Length"] = Common::UInt64ToString(response.body.Text().size());
    return kAnswerIsBody;
}

} // namespace VWDCLIENT_PRIVATE
