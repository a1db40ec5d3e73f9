// Who may use the server: its own loopback names, the per-run token for
// application requests, and paths that stay inside the web root.
#include "ServerFixture.h"

#include "app/client/ClientInterface.h"
#include "app/client/WebRoot.h"
#include "common/RegularFile.h"

#include <sys/stat.h>

namespace {

using testing_client::RawClient;
using testing_client::ServerFixture;

class ServerSecurity : public ServerFixture {};

std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

TEST_F(ServerSecurity, OnlyItsOwnHostAndOriginAreServed)
{
    WriteFile("page.htm", "hello");
    const std::string request = "POST /Get.json HTTP/1.1\r\n" + TokenHeader() + "Content-Length: 0\r\n";
    struct Case {
        std::string headers;
        const char* status;
    } cases[] = {
        {"Host: evil.example:" + port + "\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: 127.0.0.1:1\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: localhost:" + port + "\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: localhost:" + port + "\r\nOrigin: null\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: localhost:" + port + "\r\nOrigin: http://localhost:" + port + "\r\n", "HTTP/1.1 200 OK"},
        {"Host: [::1]:" + port + "\r\n", "HTTP/1.1 200 OK"},
        // Names in any letter case are the same header.
        {"host: evil.example:" + port + "\r\n", "HTTP/1.1 403 Forbidden"},
        {"HOST: " + host + "\r\norigin: http://evil.example\r\n", "HTTP/1.1 403 Forbidden"},
        // A page on another port of this host is "same-site", not ours.
        {"Host: " + host + "\r\nSec-Fetch-Site: same-site\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: " + host + "\r\nsec-fetch-site: cross-site\r\n", "HTTP/1.1 403 Forbidden"},
        {"Host: " + host + "\r\nSec-Fetch-Site: same-origin\r\n", "HTTP/1.1 200 OK"},
        {"Host: " + host + "\r\nSec-Fetch-Site: none\r\n", "HTTP/1.1 200 OK"},
    };
    int expectedCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        EXPECT_EQ(StatusLine(Exchange(request + c.headers + "\r\n")), c.status);
        if (std::string(c.status).ends_with("OK"))
            ++expectedCalls;
        EXPECT_EQ(dispatched, expectedCalls);
    }
    // Files too: a page of another site must not read them.
    EXPECT_EQ(StatusLine(Exchange("GET /page.htm HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n")),
              "HTTP/1.1 403 Forbidden");
}

// The desktop start reaches the start page from a redirect page under
// file:, a navigation the browser calls "cross-site".
TEST_F(ServerSecurity, ATopLevelNavigationMayFetchAPageFromAnySite)
{
    WriteFile("arvo.htm", "start page");
    const std::string navigation = "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"page", Get("/arvo.htm?WLA=1", navigation + "Sec-Fetch-Dest: document\r\n"), "HTTP/1.1 200 OK"},
        {"page in a frame", Get("/arvo.htm", navigation + "Sec-Fetch-Dest: iframe\r\n"), "HTTP/1.1 403 Forbidden"},
        {"image",
         Get("/arvo.htm", "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: image\r\n"),
         "HTTP/1.1 403 Forbidden"},
        {"another host",
         "GET /arvo.htm HTTP/1.1\r\nHost: evil.example:" + port + "\r\n" + navigation +
             "Sec-Fetch-Dest: document\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
        // Calls stay same-origin, token or not.
        {"call", Post("/Get.json", "", navigation + "Sec-Fetch-Dest: document\r\n"), "HTTP/1.1 403 Forbidden"},
        {"form post to a page",
         "POST /arvo.htm HTTP/1.1\r\nHost: " + host + "\r\n" + navigation +
             "Sec-Fetch-Dest: document\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusLine(Exchange(c.request)), c.status);
    }
    EXPECT_EQ(dispatched, 0);
}

// Only the absolute form of a target names a host; "://" elsewhere in it is
// data, which must neither pass a foreign Host nor refuse an own one.
TEST_F(ServerSecurity, OnlyAnAbsoluteTargetNamesTheHost)
{
    WriteFile("page.htm", "hello");
    const std::string foreign = "Host: evil.example:" + port + "\r\n";
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {"GET /page.htm?u=://" + host + "/ HTTP/1.1\r\n" + foreign + "\r\n", "HTTP/1.1 403 Forbidden"},
        {Get("/page.htm?u=://x"), "HTTP/1.1 200 OK"},
        {"GET http://evil.example:" + port + "/page.htm HTTP/1.1\r\nHost: " + host + "\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusLine(Exchange(c.request)), c.status) << c.request;
}

TEST_F(ServerSecurity, ApplicationRequestsNeedTheTokenInItsHeader)
{
    WriteFile("arvo.htm", "start page");
    auto call = [&](const std::string& target, const std::string& headers) {
        return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + headers + "Content-Length: 0\r\n\r\n";
    };
    const std::string refused[] = {
        call("/GetDevices.json", ""),
        call("/GetDevices.json", "X-VW-Token: " + std::string(64, '0') + "\r\n"),
        // Browsers send a cookie to every port of the host: it never counts.
        call("/GetDevices.json", "Cookie: VWToken_" + port + "=" + token + "\r\n"),
        call("/GetDevices.json?token=" + token, ""),
    };
    for (const std::string& request : refused)
        EXPECT_EQ(StatusLine(Exchange(request)), "HTTP/1.1 403 Forbidden") << request;
    EXPECT_EQ(dispatched, 0);
    // Static files need no token.
    EXPECT_EQ(StatusLine(Exchange(Get("/arvo.htm"))), "HTTP/1.1 200 OK");

    EXPECT_EQ(StatusLine(Exchange(Post("/GetDevices.json"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(Exchange(call("/GetDevices.json", "x-vw-token: " + token + "\r\n"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(dispatched, 2);

    // The start address sets no cookie: the page keeps the token itself.
    const std::string start = Exchange(Get("/arvo.htm?WLA=1&token=" + token));
    EXPECT_EQ(StatusLine(start), "HTTP/1.1 200 OK");
    EXPECT_EQ(start.find("Set-Cookie"), std::string::npos) << start;
}

TEST_F(ServerSecurity, CallsRunOnPostOnlyAndUnknownMethodsAreRefused)
{
    WriteFile("page.htm", "hello");
    struct Case {
        std::string method;
        std::string target;
        const char* status;
        const char* allow;
    } cases[] = {
        // Any page can make a browser GET an address (an image, a link).
        {"GET", "/DeleteDrive.json", "405 Method Not Allowed", "POST"},
        {"HEAD", "/DeleteDrive.json", "405 Method Not Allowed", "POST"},
        {"GET", "/KDXReport.zip", "405 Method Not Allowed", "POST"},
        {"PUT", "/DeleteDrive.json", "405 Method Not Allowed", "GET, HEAD, POST"},
        {"DELETE", "/page.htm", "405 Method Not Allowed", "GET, HEAD, POST"},
        {"OPTIONS", "/page.htm", "405 Method Not Allowed", "GET, HEAD, POST"},
        {"get", "/page.htm", "405 Method Not Allowed", "GET, HEAD, POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        const std::string got = Exchange(c.method + " " + c.target + " HTTP/1.1\r\nHost: " + host + "\r\n" +
                                         TokenHeader() + "\r\n");
        EXPECT_EQ(StatusLine(got), std::string("HTTP/1.1 ") + c.status);
        EXPECT_NE(got.find(std::string("\r\nAllow: ") + c.allow + "\r\n"), std::string::npos) << got;
    }
    EXPECT_EQ(dispatched, 0);

    // HEAD has the head of GET and no body.
    const std::string head = Exchange("HEAD /page.htm HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(StatusLine(head), "HTTP/1.1 200 OK");
    EXPECT_NE(head.find("Content-Length: 5\r\n"), std::string::npos) << head;
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
}

TEST_F(ServerSecurity, ARefusedCallIsAnsweredWithoutWaitingForItsBody)
{
    RawClient client(port);
    client.Send("POST /Set.json HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 100000\r\n\r\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.ReadAnswer(3000).starts_with("HTTP/1.1 403 Forbidden\r\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(client.ServerClosed());
}

// A file takes nothing from a body: one sent with a page request is refused
// by its length alone (none of these bodies is ever sent), and nothing
// reaches the application.
TEST_F(ServerSecurity, ABodyForAPageIsRefusedByItsHead)
{
    WriteFile("page.htm", "hello");
    struct Case {
        std::string head;
        const char* status;
    };
    const Case cases[] = {
        {"POST /page.htm HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 8388608\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"GET /page.htm HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() + "Content-Length: 5\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        // An empty body is no body.
        {"POST /page.htm HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 00\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        RawClient client(port);
        client.Send(c.head);
        EXPECT_EQ(StatusLine(client.ReadAnswer(30000)), c.status);
    }
    EXPECT_EQ(dispatched, 0);
}

TEST_F(ServerSecurity, NoAnswerMayBeFramedSniffedOrNamedAsAReferrer)
{
    WriteFile("page.htm", "hello");
    for (const std::string& request : {Get("/page.htm"), Post("/Call.json"), Get("/Call.json"), Get("/../x")}) {
        const std::string got = Exchange(request);
        EXPECT_NE(got.find("\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos) << got;
        EXPECT_NE(got.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << got;
        // The start page's address holds the token.
        EXPECT_NE(got.find("\r\nReferrer-Policy: no-referrer\r\n"), std::string::npos) << got;
    }
}

TEST_F(ServerSecurity, PathsThatCouldLeaveTheRootAreRefused)
{
    WriteFile("a/b.htm", "inside");
    const std::filesystem::path outside = root_.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret.htm") << "secret";
    std::filesystem::create_directory_symlink(outside, root_ / "link");
    const std::vector<std::string> refused = {
        "/../x",     "/%2e%2e/x",   "/a%2F..%2Fb", "/a%2fb.htm",       "/a%5cb.htm",
        "/a\\b.htm", "/a%2E/b.htm", "/x.TAG.htm",  "/link/secret.htm", std::string("/a\0b", 4)};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        const std::string got = Exchange(Get(path, TokenHeader()));
        EXPECT_EQ(StatusLine(got), "HTTP/1.1 402 Forbidden");
        EXPECT_TRUE(got.ends_with("\r\n\r\nForbidden. Redirect to init page.")) << got;
    }
    EXPECT_EQ(dispatched, 0);
    EXPECT_TRUE(Exchange(Get("/a/b.htm")).ends_with("inside"));
    std::filesystem::remove_all(outside);
}

// A FIFO in the web root (or any file that is not a regular one) would
// block its reader: with the server lock held, every later request too.
TEST_F(ServerSecurity, OnlyRegularFilesAreRead)
{
    VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr); // the real one reads templates
    WriteFile("page.htm", "hello");
    ASSERT_EQ(::mkfifo((root_ / "pipe.htm").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root_ / "form.tag.htm").c_str(), 0600), 0);
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {Get("/pipe.htm"), "HTTP/1.1 401 Not Found"},
        {Get("/pipe.htm", TokenHeader()), "HTTP/1.1 401 Not Found"},
        {Get("/form.htm", TokenHeader()), "HTTP/1.1 401 Not Found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusLine(Exchange(c.request)), c.status) << c.request;
    EXPECT_TRUE(Exchange(Get("/page.htm")).ends_with("\r\n\r\nhello"));

    std::string content = "untouched";
    EXPECT_FALSE(Common::ReadRegularFile((root_ / "pipe.htm").string(), content));
    EXPECT_FALSE(Common::ReadRegularFile(root_.string(), content));
    EXPECT_EQ(content, "untouched");
    ASSERT_TRUE(Common::ReadRegularFile((root_ / "page.htm").string(), content));
    EXPECT_EQ(content, "hello");
}

TEST_F(ServerSecurity, TheTokenIsRandomAndCanBeShared)
{
    char buffer[129];
    ASSERT_TRUE(VWDCLIENT::GetAccessToken(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), token);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(VWDCLIENT::GetAccessToken(buffer, 64));

    // A new run draws a new token.
    VWDCLIENT_PRIVATE::ResetAccessTokenForTests();
    EXPECT_NE(VWDCLIENT_PRIVATE::GetAccessTokenText(), token);

    const std::string shared(40, 'k');
    EXPECT_FALSE(VWDCLIENT::SetAccessToken("short"));
    EXPECT_FALSE(VWDCLIENT::SetAccessToken((std::string(40, 'k') + ";x").c_str()));
    EXPECT_FALSE(VWDCLIENT::SetAccessToken(nullptr));
    ASSERT_TRUE(VWDCLIENT::SetAccessToken(shared.c_str()));
    token = shared;
    EXPECT_EQ(StatusLine(Exchange(Post("/GetDevices.json"))), "HTTP/1.1 200 OK");
    VWDCLIENT_PRIVATE::ResetAccessTokenForTests();
}

} // namespace
