// Parameter decoding, tagged pages, the string-map path and forwarding of
// the application dispatcher.
#include "app/client/ApplicationRequests.h"
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/JsonWriter.h"
#include "app/client/tests/ServerFixture.h"

namespace {

using VWDCLIENT_PRIVATE::CommandParameters;

TEST(UrlDecode, DecodesOnlyThePunctuationCodesInUpperCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a+b%20c", "a b c"},
        {"%3D%26%2B%7E%5C", "=&+~\\"},
        {"%c3%A9", "%c3%A9"}, // neither lower case nor bytes outside the table
        {"%0A%0d%00", "%0A%0d%00"}, // control characters stay codes
        {"%2a%41", "%2a%41"},
        {"%zz%4%", "%zz%4%"}, // not a code: stays
    };
    // The result takes the place of what the buffer held.
    std::string decoded = "a longer text that was here before";
    for (const auto& [text, expected] : cases) {
        VWDCLIENT_PRIVATE::UrlDecode(text, decoded);
        EXPECT_EQ(decoded, expected) << text;
    }
}

// A character a code produced never starts another code: what the page
// sends for a typed "%26" or "%2B" comes back as typed.
TEST(UrlDecode, DecodesEachCodeOnceFromLeftToRight)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%2526", "%26"},
        {"%252B", "%2B"},
        {"%25", "%"},
        {"%2525", "%25"},
        {"%25%26", "%&"},
        {"C1%22q%5C%252B%26%3D%2BAb", "C1\"q\\%2B&=+Ab"},
        {"K2%22%3CMast%5Cer%3E%2526%26Key", "K2\"<Mast\\er>%26&Key"},
        {"Plain-Text_1", "Plain-Text_1"},
        {"%2", "%2"},
    };
    std::string decoded;
    for (const auto& [text, expected] : cases) {
        VWDCLIENT_PRIVATE::UrlDecode(text, decoded);
        EXPECT_EQ(decoded, expected) << text;
        // Typed text, whose letters beyond ASCII are decoded too, the same.
        VWDCLIENT_PRIVATE::UrlDecode(text, decoded, true);
        EXPECT_EQ(decoded, expected) << text;
    }
}

TEST(ParseRequestParameters, ReadsNumberedPairsAndTheAnswerKey)
{
    struct Case {
        const char* text;
        bool ok;
        CommandParameters parameters;
        const char* key;
    };
    const Case cases[] = {
        {"PROP=Vars", true, {}, "Vars"},
        {"", true, {}, "RequestResult"},
        {"PN0=a&PV0=b&PN1=c", true, {{"a", "b"}, {"c", ""}}, "RequestResult"},
        {"PV0=b&PN0=a", true, {{"a", "b"}}, "RequestResult"},
        {"PN1=x", true, {{"", ""}, {"x", ""}}, "RequestResult"},
        {"PN0=a&HTTP_Host=h&PN1=ignored", true, {{"a", ""}}, "RequestResult"},
        {"PN0=a%26b", true, {{"a&b", ""}}, "RequestResult"},
        {"PN0=a%2526b&PV0=%252B", true, {{"a%26b", "%2B"}}, "RequestResult"},
        {"PN0=a&_=123", false, {}, ""},
        {"PN01=a", false, {}, ""},
        {"PN-1=a", false, {}, ""},
        {"PROP=a&PROP=b", false, {}, ""},
        {"PN0=a&PN0=b", false, {}, ""},
        {"PN0=a&PN2=b", false, {}, ""},
        {"=x", false, {}, ""},
        // A control character is refused, a password's value included,
        // unless the method takes passwords (below).
        {"PN0=a\nb", false, {}, ""},
        {"PROP=k\r", false, {}, ""},
        {"PN0=name&PV0=a\x01", false, {}, ""},
        {"PN0=name&PV0=a\x7f", false, {}, ""},
        {"PN0=ATTR_NAME_NEW_PASSWORD&PV0=a\tb", false, {}, ""},
    };
    for (const Case& c : cases) {
        CommandParameters parameters;
        std::string key;
        EXPECT_EQ(VWDCLIENT_PRIVATE::ParseRequestParameters(c.text, parameters, key), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parameters, c.parameters) << c.text;
            EXPECT_EQ(key, c.key) << c.text;
        }
    }

    // A method that takes passwords exempts only the value of a password
    // control: not a label that merely says "Password", nor a name.
    CommandParameters parameters;
    std::string key;
    EXPECT_TRUE(VWDCLIENT_PRIVATE::ParseRequestParameters("PN0=ATTR_NAME_NEW_PASSWORD&PV0=a\tb", parameters, key,
                                                             {.passwords = true}));
    EXPECT_EQ(parameters, (CommandParameters{{"ATTR_NAME_NEW_PASSWORD", "a\tb"}}));
    for (const char* refused : {"PN0=Password&PV0=ab\ncd", "PN0=ATTR_NAME_LOGICAL_DRIVE_LABEL&PV0=ab\ncd",
                                "PN0=ATTR_NAME_NEW_PASSWORD\n&PV0=x", "PV0=ab\ncd"})
        EXPECT_FALSE(VWDCLIENT_PRIVATE::ParseRequestParameters(refused, parameters, key, {.passwords = true}))
            << refused;

    // Typed text gets its letters beyond ASCII, and keeps a typed code.
    EXPECT_TRUE(VWDCLIENT_PRIVATE::ParseRequestParameters("PV0=Donn%C3%A9es%2520%2526", parameters, key,
                                                             {.typedText = true}));
    EXPECT_EQ(parameters, (CommandParameters{{"", "Donn\xC3\xA9" "es%20%26"}}));
}

// A finished answer handed over whole still lands after what was written
// before it, and before what is written after.
TEST(HTTPOutputAcceptor, HandedOverTextsKeepTheirPlaceAmongWrittenOnes)
{
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
    output.Append("a");
    output.Stream() << "b";
    output.Append("c");
    output.Stream() << "d";
    output.Flush();
    output.Flush();
    EXPECT_EQ(output.Text(), "abcd");
}

TEST(UrlDecode, TypedTextDecodesWholeCharactersBeyondAsciiToo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Donn%C3%A9es", "Donn\xC3\xA9" "es"},
        {"%E2%82%AC%F0%9F%98%80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // Nothing below 0x80 but the punctuation, lower-case digits,
        // broken, overlong or surrogate sequences, or a code cut short.
        {"%0A%41%c3%a9", "%0A%41%c3%a9"},
        {"%C3", "%C3"},
        {"%C3%41", "%C3%41"},
        {"%C0%AF%E0%80%AF", "%C0%AF%E0%80%AF"},
        {"%ED%A0%80", "%ED%A0%80"},
        {"%F4%90%80%80", "%F4%90%80%80"},
        {"%A9%C3%A9%", "%A9\xC3\xA9%"},
        // The codes of a letter typed as its codes stay as typed.
        {"%25C3%25A9", "%C3%A9"},
        {"%C3%A9%20%26", "\xC3\xA9 &"},
    };
    std::string decoded;
    for (const auto& [coded, expected] : cases) {
        VWDCLIENT_PRIVATE::UrlDecode(coded, decoded, true);
        EXPECT_EQ(decoded, expected) << coded;
    }
    // Other values keep those codes.
    VWDCLIENT_PRIVATE::UrlDecode("Donn%C3%A9es", decoded);
    EXPECT_EQ(decoded, "Donn%C3%A9es");
}

// An RPC stand-in: "Echo" answers its first parameter, "Fail" fails.
class TaggedPages : public testing_client::ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
        VWDCLIENT_PRIVATE::SetRpcMethodDispatcher([](const std::string& method, const CommandParameters& parameters,
                                                     const std::string& key, std::string& error,
                                                     VWDCOMMON::JSONObject& answer, Common::OutputStream&, bool&) {
            if (method != "Echo") {
                error = "STR_ERROR_COMMAND_NOT_FOUND";
                return false;
            }
            answer.Add(VWDCOMMON::JSONMember(
                key, VWDCOMMON::JSONConstant(parameters.empty() ? "" : parameters[0].value, true, false)));
            return true;
        });
    }
    void TearDown() override
    {
        VWDCLIENT_PRIVATE::SetRpcMethodDispatcher(nullptr);
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        ServerFixture::TearDown();
    }
    std::string Body(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

    std::mutex forwardedMutex_;
    std::vector<std::string> forwarded_;
};

TEST_F(TaggedPages, TagsExpandAndALineWhoseTagFailsDisappears)
{
    WriteFile("page.tag.htm", "<p>\r\n"
                              "<!.Echo?PROP=v&PN0=x&PV0=one>;\r\n"
                              "<!.Fail>\n"
                              "\n"
                              "<!.Fail>tail<!.Echo>\n"
                              "<!.Echo?PN0=unfinished\n"
                              "end<!.Echo>");
    const std::string answer = Exchange(Get("/page.htm", TokenHeader()));
    EXPECT_EQ(Body(answer), "<p>\r\n"
                            "{\"v\" : \"one\"};\r\n"
                            "\n"
                            "tail{\"RequestResult\" : \"\"}\n"
                            "<!.Echo?PN0=unfinished\n"
                            "end<!.Echo>");
    // The template itself is never served as a page.
    EXPECT_NE(Exchange(Get("/page.tag.htm", TokenHeader())).find(" 402 "), std::string::npos);
    // A ".htm" without file or template.
    EXPECT_NE(Exchange(Get("/none.htm", TokenHeader())).find(" 401 "), std::string::npos);
}

TEST_F(TaggedPages, RpcCallsAnswerWithTheirStatusAndBadParametersGive402)
{
    EXPECT_EQ(Body(Exchange(Post("/Echo.json?PROP=k&PN0=n&PV0=a"))), "{\"k\" : \"a\",\"RequestStatus\" : 0}");
    EXPECT_EQ(Body(Exchange(Post("/Nope.json"))),
              "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_COMMAND_NOT_FOUND\"}");
    for (const char* query : {"?_=1", "?PN01=a", "?PROP=a&PROP=b"})
        EXPECT_NE(Exchange(Post(std::string("/Echo.json") + query)).find(" 402 "), std::string::npos) << query;
}

TEST_F(TaggedPages, AnyStringMapPathAnswersTheLibraryLanguageTable)
{
    // The strings folder lies beside the web root.
    VWDCLIENT_PRIVATE::Settings().webRoot = (root_ / "VWD1").string();
    const std::filesystem::path strings = root_ / "strings";
    std::filesystem::create_directories(strings / "base");
    std::ofstream(strings / "base" / "StringMap_en.json") << "{\n\"STR_B\":\"b\",\n\"STR_A\":\"a \\\"q\\\"\"\n}\n";
    for (const char* path : {"/strings/StringMap_ja.json", "/x/strings/StringMap_en.json"}) {
        const std::string body = Body(Exchange(Get(path, TokenHeader())));
        EXPECT_EQ(body, "\xEF\xBB\xBF{\n\"STR_A\":\"a \\\"q\\\"\",\n\"STR_B\":\"b\"\n}\n") << path;
    }
    EXPECT_EQ(Body(Exchange(Get("/strings/Other.json", TokenHeader()))), "");
}

TEST_F(TaggedPages, ForwardingPassesCallsOnAndPagesAsPostsOfTheirTemplate)
{
    // This server stands for the other one: its recording dispatcher answers.
    VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
    answer = "forwarded";
    VWDCLIENT_PRIVATE::SetApplicationDispatcher([this](VWDCLIENT_PRIVATE::HttpRequest& request, const std::string& path,
                                                       const std::string&, const std::string& parameters,
                                                       VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output) {
        std::lock_guard<std::mutex> lock(forwardedMutex_);
        forwarded_.push_back(request.method + " " + path + " " + parameters);
        output.Stream() << answer;
        output.Flush();
        return 200;
    });
    VWDCLIENT_PRIVATE::Settings().forwardTarget = host;
    WriteFile("form.tag.htm", "<!.Echo>\n");

    VWDCLIENT_PRIVATE::HttpRequest get;
    get.method = "GET";
    VWDCLIENT_PRIVATE::HttpRequest post;
    post.method = "POST";
    // Without the other server's token nothing is sent; with another token
    // than its own, it refuses: this run's token never goes with a call.
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor tokenless;
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(post, "/Call.json", "", "PN0=a", tokenless), 502);
    ASSERT_TRUE(VWDCLIENT::SetForwardToken(std::string(64, 'f').c_str()));
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(post, "/Call.json", "", "PN0=a", tokenless), 403);
    EXPECT_FALSE(VWDCLIENT::SetForwardToken("short"));
    ASSERT_TRUE(VWDCLIENT::SetForwardToken(token.c_str()));
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(post, "/Call.json", "", "PROP=k&PN0=a", output), 200);
    EXPECT_EQ(output.Text(), "forwarded");
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor page;
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(get, "/form.htm", "", "", page), 200);
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor missing;
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(get, "/gone.htm", "", "", missing), 401);
    // The other server's refusal reaches the caller as it is: a call by GET.
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor refused;
    EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(get, "/Call.json", "", "PN0=b", refused), 405);
    // Parameters, passwords among them, never leave this machine.
    for (const char* target : {"192.0.2.1:80", "example.test:80"}) {
        VWDCLIENT_PRIVATE::Settings().forwardTarget = target;
        VWDCLIENT_PRIVATE::HTTPOutputAcceptor away;
        EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchApplicationRequest(post, "/Call.json", "", "PN0=c", away), 502) << target;
    }

    std::lock_guard<std::mutex> lock(forwardedMutex_);
    EXPECT_EQ(forwarded_, (std::vector<std::string>{"POST /Call.json PROP=k&PN0=a", "POST /form.htm <!.Echo>\n"}));
}

} // namespace
