// Static files, caching and what goes to the application.
#include "ServerFixture.h"

#include "app/client/HttpDate.h"
#include "app/client/HttpStatusTexts.h"
#include "app/client/MimeTypes.h"
#include "common/Time.h"

namespace {

using namespace VWDCLIENT_PRIVATE;
using testing_client::RawClient;
using testing_client::ServerFixture;

class RequestHandler : public ServerFixture {};

std::string HeaderValue(const std::string& answer, const std::string& name)
{
    auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return "<none>";
    at += name.size() + 4;
    return answer.substr(at, answer.find("\r\n", at) - at);
}

TEST(MimeTypes, TableAndLookup)
{
    EXPECT_EQ(kMimeTypeCount, 11u);
    EXPECT_STREQ(kMimeTypes[0].extension, ".png");
    EXPECT_STREQ(kMimeTypes[10].contentType, "application/font-woff");
    EXPECT_EQ(MimeTypeForPath("/x/y.json"), "application/json");
    EXPECT_EQ(MimeTypeForPath("/x/y.JSON"), "text/html");
    EXPECT_EQ(MimeTypeForPath("/x.js/readme"), "text/html");
    EXPECT_EQ(MimeTypeForPath("/ico.ico"), "image/vnd.microsoft.icon");
}

TEST(HttpStatusTexts, TableAndFallback)
{
    EXPECT_EQ(kHttpStatusTextCount, 13u);
    EXPECT_STREQ(StatusText(401), " Not Found");
    EXPECT_STREQ(StatusText(431), " Request Header Fields Too Large");
    EXPECT_STREQ(StatusText(405), " Method Not Allowed");
    EXPECT_STREQ(StatusText(505), " HTTP Version Not Supported");
    EXPECT_STREQ(StatusText(404), " Other");
}

TEST(HttpDate, FormatAndModifiedSince)
{
    const std::int64_t fileTime = 784111777; // Sun, 06 Nov 1994 08:49:37 GMT
    EXPECT_EQ(FormatHttpDate(fileTime), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_FALSE(IsModifiedSince("Sun, 06 Nov 1994 08:49:37 GMT", fileTime));
    EXPECT_FALSE(IsModifiedSince("Mon, 07 Nov 1994 09:50:38 GMT", fileTime));
    EXPECT_TRUE(IsModifiedSince("Sun, 06 Nov 1994 08:49:36 GMT", fileTime));
    // Field by field: later, but with an earlier day of the month.
    EXPECT_TRUE(IsModifiedSince("Thu, 01 Dec 1994 08:49:37 GMT", fileTime));
    EXPECT_TRUE(IsModifiedSince("Sun, 06 Nov 1994 08:49:3", fileTime)); // 24 characters
    EXPECT_TRUE(IsModifiedSince("Sunday, 06-Nov-94 08:49:37 GMT", fileTime));
}

TEST_F(RequestHandler, FilesCarryTheirTypeAndLifetime)
{
    WriteFile("img/logo.png", "PNG");
    WriteFile("main.css", "body{}");
    const std::string image = Exchange(Get("/img/logo.png"));
    EXPECT_EQ(HeaderValue(image, "Content-Type"), "image/png");
    EXPECT_EQ(HeaderValue(image, "Cache-Control"), "max-age=1209600, public");
    const std::int64_t before = Common::time::Now();
    const std::string style = Exchange(Get("/main.css"));
    EXPECT_EQ(HeaderValue(style, "Content-Type"), "text/css");
    EXPECT_EQ(HeaderValue(style, "Cache-Control"), "max-age=0, public");
    const std::string expires = HeaderValue(style, "Expires");
    EXPECT_TRUE(expires == FormatHttpDate(before) || expires == FormatHttpDate(before + 1)) << expires;
    EXPECT_TRUE(style.ends_with("\r\n\r\nbody{}"));

    // Asked again with the date it was sent with: not modified, no body.
    const std::string lastModified = HeaderValue(style, "Last-Modified");
    const std::string again = Exchange(Get("/main.css", "If-Modified-Since: " + lastModified + "\r\n"));
    EXPECT_EQ(again.substr(0, again.find("\r\n")), "HTTP/1.1 304 Not Modified");
    EXPECT_EQ(HeaderValue(again, "Content-Length"), "0");
    EXPECT_EQ(HeaderValue(again, "Cache-Control"), "<none>");
    EXPECT_TRUE(again.ends_with("\r\n\r\n"));
    EXPECT_TRUE(Exchange(Get("/main.css", "If-Modified-Since: garbage\r\n")).ends_with("body{}"));
}

TEST_F(RequestHandler, ApplicationPagesGoToTheApplication)
{
    WriteFile("index.htm", "file");
    for (const char* path : {"/", "/index.htm", "/sub/INDEX.HTM?x=1", "/Missing.htm"}) {
        SCOPED_TRACE(path);
        const std::string got = Exchange(Get(path, TokenHeader()));
        EXPECT_TRUE(got.ends_with(answer)) << got;
        EXPECT_EQ(HeaderValue(got, "Cache-Control"), "no-store");
        EXPECT_EQ(HeaderValue(got, "Content-Length"), std::to_string(answer.size()));
    }
    EXPECT_EQ(dispatched, 4);
    EXPECT_EQ(LastPath(), "/Missing.htm");
}

TEST_F(RequestHandler, ParametersAreTheBodyAndTheQuery)
{
    RawClient client(port);
    client.Send("POST /Do.json?PN1=b HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() +
                "Content-Length: 6\r\n\r\nPN0=a&");
    client.ReadAnswer();
    EXPECT_EQ(LastParameters(), "PN0=a&PN1=b");
}

TEST_F(RequestHandler, AnAbsoluteTargetDropsItsFirstFolder)
{
    WriteFile("file.js", "js");
    const std::string got = Exchange("GET http://localhost:" + port + "/folder/file.js HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(got.ends_with("\r\n\r\njs")) << got;
}

TEST(RequestHandlerRis, TheRootIsTheIndexFileAndAnswersAreJson)
{
    const auto root = std::filesystem::temp_directory_path() / "vw-client-ris";
    std::filesystem::create_directories(root);
    std::ofstream(root / "index.htm") << "ris index";
    Settings().webRoot = root.string();
    std::string recordedHost;
    SetRestBaseRecorder([&](const std::string& host) { recordedHost = host; });
    SetRestDispatcher([](HttpRequest&, const std::string&, HTTPOutputAcceptor& output) {
        output.Stream() << "{}";
        output.Flush();
        return 200;
    });
    {
        VWDCLIENT::Server server(0, "", "ris");
        char address[64];
        ASSERT_TRUE(server.Listen(address, sizeof address));
        const std::string port = std::string(address).substr(10);
        const std::string host = "Host: localhost:" + port + "\r\n";
        testing_client::RawClient first(port);
        first.Send("GET / HTTP/1.1\r\n" + host + "\r\n");
        EXPECT_TRUE(first.ReadUntilClosed().ends_with("ris index"));
        EXPECT_EQ(recordedHost, "localhost:" + port);
        testing_client::RawClient second(port);
        second.Send("GET /rest/v1 HTTP/1.1\r\n" + host + "X-VW-Token: " + GetAccessTokenText() + "\r\n\r\n");
        const std::string got = second.ReadUntilClosed();
        EXPECT_EQ(HeaderValue(got, "Content-Type"), "application/json");
        EXPECT_TRUE(got.ends_with("{}"));
    }
    SetRestDispatcher(nullptr);
    SetRestBaseRecorder(nullptr);
    ResetSettingsForTests();
    std::filesystem::remove_all(root);
}

} // namespace
