// Who may use the server: its own loopback names, the per-run token for
// application requests, and paths that stay inside the web root.
#include "ServerFixture.h"

#include "app/client/ClientInterface.h"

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
    const std::string request = "GET /Get.json HTTP/1.1\r\n" + TokenHeader();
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

TEST_F(ServerSecurity, ApplicationRequestsNeedTheToken)
{
    WriteFile("arvo.htm", "start page");
    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json"))), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json", "X-VW-Token: " + std::string(64, '0') + "\r\n"))),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json", "Cookie: VWToken_1=" + token + "\r\n"))),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(dispatched, 0);
    // Static files need no token.
    EXPECT_EQ(StatusLine(Exchange(Get("/arvo.htm"))), "HTTP/1.1 200 OK");

    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json", TokenHeader()))), "HTTP/1.1 200 OK");
    EXPECT_EQ(dispatched, 1);

    // The start URL sets the cookie, which then lets requests through.
    const std::string start = Exchange(Get("/arvo.htm?WLA=1&token=" + token));
    const std::string cookie = "VWToken_" + port + "=" + token;
    EXPECT_NE(start.find("Set-Cookie: " + cookie + "; Path=/; HttpOnly; SameSite=Strict\r\n"), std::string::npos)
        << start;
    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json", "Cookie: a=b; " + cookie + "\r\n"))),
              "HTTP/1.1 200 OK");
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(Exchange(Get("/arvo.htm?token=wrong")).find("Set-Cookie"), std::string::npos);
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
    EXPECT_EQ(StatusLine(Exchange(Get("/GetDevices.json", "X-VW-Token: " + shared + "\r\n"))), "HTTP/1.1 200 OK");
    VWDCLIENT_PRIVATE::ResetAccessTokenForTests();
}

} // namespace
