// The server over raw sockets: framing, protocol rules, keep-alive, the
// connection slots and shutdown.
#include "ServerFixture.h"

#include "app/client/HTTPHandler.h"
#include "app/client/IPListenThread.h"
#include "app/client/IPServer.h"
#include "platform/DescriptorLimit.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <set>
#include <sys/resource.h>

namespace {

using testing_client::RawClient;
using testing_client::ServerFixture;

class ServerProtocol : public ServerFixture {
protected:
    void HoldSlots(std::vector<std::unique_ptr<RawClient>>& owners, std::size_t count);
    std::string NewcomerAmongStrangers(const std::string& opening, std::size_t first, int more,
                                       std::chrono::milliseconds pause, std::chrono::milliseconds silence);
    // From here on a call for "/Hold.json" holds the server until
    // ReleaseHold; HoldBegan waits until one does.
    void HoldCalls();
    bool HoldBegan();
    void ReleaseHold();
    // A request that will only be refused: a page takes no body.
    std::string RefusedRequest() const
    {
        return "POST /page.htm HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 64\r\n\r\n";
    }

private:
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool holding_ = false;
    bool released_ = false;
};

void ServerProtocol::HoldCalls()
{
    VWDCLIENT_PRIVATE::SetApplicationDispatcher(
        [this](VWDCLIENT_PRIVATE::HttpRequest&, const std::string& path, const std::string&, const std::string&,
               VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output) {
            if (path == "/Hold.json") {
                std::unique_lock<std::mutex> lock(holdMutex_);
                holding_ = true;
                holdChanged_.notify_all();
                holdChanged_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
            }
            output.Stream() << answer;
            output.Flush();
            return 200;
        });
}

bool ServerProtocol::HoldBegan()
{
    std::unique_lock<std::mutex> lock(holdMutex_);
    return holdChanged_.wait_for(lock, std::chrono::seconds(30), [this] { return holding_; });
}

void ServerProtocol::ReleaseHold()
{
    std::lock_guard<std::mutex> lock(holdMutex_);
    released_ = true;
    holdChanged_.notify_all();
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(ServerListen, AnswersItsLoopbackAddressAndRefusesOthers)
{
    VWDCLIENT::Server server(0, "", "arvo");
    char tiny[8] = "unset";
    EXPECT_FALSE(server.Listen(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "unset");
    char address[64];
    ASSERT_TRUE(server.Listen(address, sizeof address));
    EXPECT_TRUE(StartsWith(address, "127.0.0.1:"));
    EXPECT_GT(std::stoi(std::string(address).substr(10)), 0);

    for (const char* bind : {"0.0.0.0", "192.168.1.7", "localhost", "127.0.0.1.5"}) {
        SCOPED_TRACE(bind);
        VWDCLIENT::Server other(0, bind, "arvo");
        EXPECT_FALSE(other.Listen(address, sizeof address));
    }
}

// Every answer names the server's own version; versions it does not speak
// are refused, and 1.0 is answered without the rules 1.1 added.
TEST_F(ServerProtocol, VersionAndHostRules)
{
    WriteFile("page.htm", "hello");
    const std::string notSpoken = "HTTP/1.1 505 HTTP Version Not Supported\r\nConnection: close\r\n";
    const std::string badRequest = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n";
    auto withVersion = [&](const std::string& version) {
        return "GET /page.htm HTTP/" + version + "\r\nHost: " + host + "\r\n\r\n";
    };
    struct Case {
        const char* name;
        std::string request;
        std::string expected; // the beginning of what comes back
    } cases[] = {
        {"0.9", "GET /page.htm HTTP/0.9\r\n\r\n", notSpoken},
        {"2.0", withVersion("2.0"), notSpoken},
        {"9.9", withVersion("9.9"), notSpoken},
        {"no version", "GET /page.htm\r\nHost: " + host + "\r\n\r\n", badRequest},
        {"no digits", withVersion("x.y"), badRequest},
        {"two-digit minor", withVersion("1.10"), badRequest},
        {"text after it", withVersion("1.1 x"), badRequest},
        {"1.1 without Host", "GET /page.htm HTTP/1.1\r\n\r\n",
         "HTTP/1.1 400 Host: header missing\r\nConnection: close\r\n\r\n"},
        {"1.0 without headers", "GET /page.htm HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"},
        {"a later 1.x", withVersion("1.7"), "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = Exchange(c.request);
        EXPECT_TRUE(StartsWith(got, c.expected)) << got;
    }
    EXPECT_TRUE(Exchange("GET /page.htm HTTP/1.0\r\n\r\n").ends_with("\r\n\r\nhello"));
}

TEST_F(ServerProtocol, MalformedAndOversizedRequestsGetAnEmptyAnswerAndClose)
{
    const std::string longHeader = "X-Fill: " + std::string(8200, 'a') + "\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"head over 8192 bytes", Get("/x.json", longHeader), "431"},
        {"body over the cap", Get("/x.json", "Content-Length: 9000000000\r\n"), "413"},
        {"length with letters", Get("/x.json", "Content-Length: 12x\r\n"), "400"},
        {"signed length", Get("/x.json", "Content-Length: -5\r\n"), "400"},
        {"two lengths", Get("/x.json", "Content-Length: 1\r\nContent-Length: 2\r\n"), "400"},
        {"carriage return inside a line", "GET /x.json HTTP/1.1\rX\r\nHost: " + host + "\r\n\r\n", "400"},
        {"chunked body", Get("/x.json", "Transfer-Encoding: chunked\r\n"), "501"},
        // A blank before the colon would make a header no check reads.
        {"blank before a colon", Get("/x.json", "Origin : http://evil.example\r\n"), "400"},
        {"tab before a colon", Get("/x.json", "Origin\t: http://evil.example\r\n"), "400"},
        {"two hosts", Get("/x.json", "host: evil.example\r\n"), "400"},
        {"two origins", Get("/x.json", "Origin: http://" + host + "\r\nOrigin: http://evil.example\r\n"), "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = Exchange(c.request);
        EXPECT_TRUE(StartsWith(got, std::string("HTTP/1.1 ") + c.status)) << got;
        EXPECT_TRUE(got.ends_with("Connection: close\r\nContent-Length: 0\r\n\r\n")) << got;
    }
    EXPECT_EQ(dispatched, 0);
}

TEST_F(ServerProtocol, HeaderValuesAndShortBodies)
{
    Exchange("POST /H.json HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() +
             "X-A:    b\r\nX-B:\r\nX-C:v w\r\nX-D:   \r\nno colon\r\n\r\n");
    EXPECT_EQ(LastHeaderParameters(),
              "HTTP_Host=" + host + "&HTTP_X-A=b&HTTP_X-C=v w&HTTP_X-D= &HTTP_X-VW-Token=" + token);

    // A body cut short by the client's close gets no answer.
    RawClient client(port);
    client.Send("POST /Short.json HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() +
                "Content-Length: 10\r\n\r\nabc");
    client.ShutdownSend();
    EXPECT_EQ(client.ReadUntilClosed(), "");
    EXPECT_EQ(dispatched, 1);
}

TEST_F(ServerProtocol, ExpectGetsContinueBeforeTheAnswer)
{
    RawClient client(port);
    client.Send("POST /Get.json HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() +
                "Expect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    EXPECT_EQ(client.ReadAnswer(), "HTTP/1.1 100 Continue\r\n\r\n");
    client.Send("PN0=");
    EXPECT_TRUE(StartsWith(client.ReadAnswer(), "HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(LastParameters(), "PN0=");
}

TEST_F(ServerProtocol, AHeadInPiecesIsAnswered)
{
    WriteFile("page.htm", "hello");
    RawClient client(port);
    const std::string request = Get("/page.htm");
    client.Send(request.substr(0, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Send(request.substr(5, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Send(request.substr(25));
    EXPECT_TRUE(client.ReadAnswer().ends_with("\r\n\r\nhello"));
}

TEST_F(ServerProtocol, KeepAliveHoldsOnlyWithALength)
{
    RawClient client(port);
    const std::string keepAlive = "Connection: keep-alive\r\n" + TokenHeader();
    client.Send(Post("/A.json", "", "Connection: keep-alive\r\n"));
    std::string first = client.ReadAnswer();
    EXPECT_NE(first.find("Connection: keep-alive\r\n"), std::string::npos) << first;
    EXPECT_FALSE(client.ServerClosed(200));

    // An answer without a body has no length: the connection closes.
    answer.clear();
    client.Send(Post("/B.json", "", "Connection: keep-alive\r\n"));
    std::string second = client.ReadAnswer();
    EXPECT_NE(second.find("Connection: close\r\n"), std::string::npos) << second;
    EXPECT_TRUE(client.ServerClosed());

    // Letter case counts.
    answer = "{}";
    RawClient other(port);
    other.Send(Post("/C.json", "", "Connection: Keep-Alive\r\n"));
    EXPECT_NE(other.ReadAnswer().find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(other.ServerClosed());
}

TEST_F(ServerProtocol, AKeptOpenAnswerArrivesInOnePiece)
{
    // Head and body sent apart leave the body waiting for the client's
    // delayed acknowledgement of the head, once the connection is past its
    // first exchanges: every answer of a long series must come whole.
    answer = "{\"RequestStatus\" : 0, \"RequestResult\" : [\"AC:1\", \"AC:2\"]}";
    RawClient client(port);
    for (int i = 0; i < 24; ++i) {
        client.Send(Post("/EnumerateDevices.json", "PN0=&PV0=TypeOrrinArrayController", "Connection: keep-alive\r\n"));
        const std::string got = client.ReadOnce();
        ASSERT_TRUE(got.ends_with("\r\n\r\n" + answer)) << "request " << i << ": " << got;
    }
}

TEST_F(ServerProtocol, PipelinedRequestsAreBothAnswered)
{
    RawClient client(port);
    const std::string keepAlive = "Connection: keep-alive\r\n" + TokenHeader();
    // A length in lower case still ends the first body where it should.
    client.Send("POST /One.json HTTP/1.1\r\nHost: " + host + "\r\n" + keepAlive + "content-length: 3\r\n\r\nPN0" +
                Post("/Two.json"));
    EXPECT_TRUE(StartsWith(client.ReadAnswer(), "HTTP/1.1 200 OK"));
    EXPECT_TRUE(StartsWith(client.ReadAnswer(), "HTTP/1.1 200 OK"));
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(LastPath(), "/Two.json");
}

TEST_F(ServerProtocol, ALargeFileArrivesWhole)
{
    std::string content(20000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 26);
    WriteFile("big.js", content);
    const std::string got = Exchange(Get("/big.js"));
    ASSERT_NE(got.find("Content-Length: 20000\r\n"), std::string::npos);
    EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), content);
}

TEST_F(ServerProtocol, AnAnswerOfManySendsArrivesWholeAndTheNextAfterIt)
{
    // Several sends long and not a multiple of one: the head and the body
    // leave in pieces, which must join up byte for byte and end where the
    // length says, so that the next answer on the connection reads right.
    std::string big(300007, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(' ' + i % 95);
    answer = big;
    RawClient client(port);
    client.Send(Post("/Big.json", "", "Connection: keep-alive\r\n"));
    const std::string got = client.ReadAnswer();
    ASSERT_NE(got.find("Content-Length: 300007\r\n"), std::string::npos);
    EXPECT_TRUE(got.substr(got.find("\r\n\r\n") + 4) == big);
    answer = "{\"RequestStatus\" : 0}";
    client.Send(Post("/Small.json", "", "Connection: keep-alive\r\n"));
    EXPECT_TRUE(client.ReadAnswer().ends_with("\r\n\r\n" + answer));
}

// Names a file that does not exist, as when a file goes away between the
// handler's look and the sending.
class VanishedFileHandler : public VWDCLIENT_PRIVATE::MethodHandler {
public:
    int HandleRequest(VWDCLIENT_PRIVATE::HttpRequest&, VWDCLIENT_PRIVATE::HttpResponse& response,
                      Common::Synchronization::RecursiveProcessMutex&) override
    {
        response.body.Stream() << "/nonexistent/vanished.htm";
        response.body.Flush();
        return VWDCLIENT_PRIVATE::kAnswerIsFile;
    }
};

TEST(ServerFraming, AVanishedFileIsNotFoundWithoutABody)
{
    VWDCLIENT_PRIVATE::IPServer server(0, "", std::make_shared<VWDCLIENT_PRIVATE::AccessGuard>());
    server.SetHandler(std::make_shared<VanishedFileHandler>());
    const std::string address = server.Listen();
    ASSERT_FALSE(address.empty());
    RawClient client(address.substr(address.find(':') + 1));
    client.Send("GET /x.htm HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(client.ReadUntilClosed(), "HTTP/1.1 401 Not Found\r\nConnection: close\r\n\r\n");
}

// Clients that hold connections without finishing a request: kept open and
// idle, trickling a head, and asking for answers they never read.
TEST_F(ServerProtocol, StalledClientsDoNotDelayAnotherClient)
{
    std::string content(4u << 20, 'x');
    WriteFile("big.js", content);
    WriteFile("page.htm", "hello");
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 16; ++i) {
        stalled.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(stalled.back()->Connected());
        if (i % 3 == 1)
            stalled.back()->Send("GET /page.htm HTTP/1.1\r\nHo");
        else if (i % 3 == 2)
            stalled.back()->Send(Get("/big.js", "Connection: keep-alive\r\n") + Get("/big.js"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    RawClient client(port);
    client.Send(Post("/Tree.json"));
    EXPECT_TRUE(StartsWith(client.ReadAnswer(1000), "HTTP/1.1 200 OK"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ServerProtocol, IdleConnectionsGiveWayWhenTheSlotsRunShort)
{
    WriteFile("page.htm", "hello");
    // Kept open after an answer, each waits on a thread of its own.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < VWDCLIENT_PRIVATE::IPListenThread::kCapacity; ++i) {
        idle.push_back(std::make_unique<RawClient>(port));
        idle.back()->Send(Get("/page.htm", "Connection: keep-alive\r\n"));
        ASSERT_TRUE(idle.back()->ReadAnswer().ends_with("hello")) << i;
    }
    RawClient late(port);
    late.Send(Get("/page.htm"));
    EXPECT_TRUE(late.ReadAnswer(2000).ends_with("hello"));
    // One idle connection was closed to make room, nothing of its lost.
    // Which one is a matter of thread timing: each marks itself idle when
    // its thread gets back to waiting, and on a loaded machine the second
    // client's thread can get there first.
    std::size_t closed = 0;
    for (int round = 0; round < 20 && closed == 0; ++round) {
        for (auto& client : idle)
            closed += client->ServerClosed(0) ? 1 : 0;
        if (closed == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(closed, 1u);
}

// Connections that send nothing, or trickle a head, hold no thread: a client
// behind more of them than there are slots is answered at once.
TEST_F(ServerProtocol, ConnectionsWithoutAWholeHeadHoldNoSlot)
{
    WriteFile("page.htm", "hello");
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < 2 * VWDCLIENT_PRIVATE::IPListenThread::kThreadCapacity; ++i) {
        waiting.push_back(std::make_unique<RawClient>(port));
        if (i % 2 == 1)
            waiting.back()->Send("GET /page.htm HTTP/1.1\r\nHo");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawClient client(port);
    client.Send(Get("/page.htm"));
    EXPECT_TRUE(client.ReadAnswer(2000).ends_with("hello"));
    // None of them was closed for it.
    for (auto& other : waiting)
        EXPECT_FALSE(other->ServerClosed(0));
    // A head that is whole at last is answered as it stands.
    waiting[1]->Send("st: " + host + "\r\n\r\n");
    EXPECT_TRUE(waiting[1]->ReadAnswer().ends_with("hello"));
}

// Many more local clients than slots, none with the token, each trickling a
// head a byte at a time and coming back when closed: the client with the
// token is still answered, on new connections, every time.
TEST_F(ServerProtocol, ClientsWithoutTheTokenCannotLockOutTheOneWithIt)
{
    // A descriptor per socket on each side.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    ::setrlimit(RLIMIT_NOFILE, &files);

    constexpr int kTricklers = 200;
    const std::string head = "GET /page.htm HTTP/1.1\r\nX-Slow: ";
    std::vector<std::unique_ptr<RawClient>> tricklers;
    for (int i = 0; i < kTricklers; ++i) {
        tricklers.push_back(std::make_unique<RawClient>(port));
        tricklers.back()->Send(head);
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (auto& client : tricklers) {
                if (!client->SendSome("a")) {
                    client = std::make_unique<RawClient>(port);
                    client->Send(head);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto start = std::chrono::steady_clock::now();
        RawClient client(port);
        client.Send(Post("/Tree.json"));
        EXPECT_TRUE(StartsWith(client.ReadAnswer(10000), "HTTP/1.1 200 OK"));
        // Generous: the bound holds on a loaded machine under the sanitizers.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    stop = true;
    trickle.join();
    EXPECT_EQ(dispatched, 5);
}

// While a long call with the token holds the server and clients without it
// fill the other slots, a second call with the token takes the slot of one of
// them, one that was already answered; and clients without the token that
// come after it wait for a slot rather than close it, or any busy one.
TEST_F(ServerProtocol, AConnectionWithTheTokenIsNotTheOneClosed)
{
    WriteFile("page.htm", "hello");
    HoldCalls();
    // Answered and kept open, each holds a slot.
    const int capacity = VWDCLIENT_PRIVATE::IPListenThread::kCapacity;
    std::vector<std::unique_ptr<RawClient>> served;
    for (int i = 0; i < capacity - 2; ++i) {
        served.push_back(std::make_unique<RawClient>(port));
        served.back()->Send(Get("/page.htm", "Connection: keep-alive\r\n"));
        ASSERT_TRUE(served.back()->ReadAnswer().ends_with("hello")) << i;
    }
    RawClient holder(port);
    holder.Send(Post("/Hold.json"));
    ASSERT_TRUE(HoldBegan());
    // Their next requests wait for the server behind the long call.
    for (auto& client : served)
        client->Send(Get("/page.htm", "Connection: keep-alive\r\n"));
    RawClient first(port);
    first.Send(Post("/Tree.json"));
    // Every slot is taken now; this one needs another's.
    RawClient second(port);
    second.Send(Post("/Tree.json"));
    int closedCount = 0;
    for (int round = 0; round < 600 && closedCount == 0; ++round) {
        for (auto& client : served)
            closedCount += client->ServerClosed(0) ? 1 : 0;
        if (closedCount == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(closedCount, 1);
    // Without the token, they wait for a slot.
    std::vector<std::unique_ptr<RawClient>> late;
    for (int i = 0; i < 8; ++i) {
        late.push_back(std::make_unique<RawClient>(port));
        late.back()->Send(Get("/page.htm"));
    }
    ReleaseHold();
    EXPECT_TRUE(StartsWith(holder.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    EXPECT_TRUE(StartsWith(first.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    EXPECT_TRUE(StartsWith(second.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    // Nothing else was closed before its answer: the served ones get theirs,
    // and the late ones get slots as the kept-open connections fall idle.
    int answered = 0;
    for (auto& client : served)
        answered += client->ReadAnswer(30000).ends_with("hello") ? 1 : 0;
    EXPECT_EQ(answered, capacity - 3);
    for (std::size_t i = 0; i < late.size(); ++i)
        EXPECT_TRUE(late[i]->ReadAnswer(30000).ends_with("hello")) << i;
}

// With few descriptors to spare, connections that have sent nothing give
// way to newer ones, oldest first, and a call with the token still gets
// through. The limit is a stand-in: these clients share the process.
TEST_F(ServerProtocol, WaitingConnectionsAreCappedByTheDescriptorsThereAre)
{
    constexpr std::size_t kRoom = 24;
    Platform::SetDescriptorLimitForTests(VWDCLIENT_PRIVATE::IPListenThread::kReservedDescriptors +
                                         kRoom * win::kDescriptorsPerSocket);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (std::size_t i = 0; i < 3 * kRoom; ++i)
        idle.push_back(std::make_unique<RawClient>(port));
    RawClient call(port);
    call.Send(Post("/Tree.json"));
    EXPECT_TRUE(StartsWith(call.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    Platform::SetDescriptorLimitForTests(0);
    // The call was accepted after all of them: by then the oldest had gone,
    // and the newest were still waiting.
    EXPECT_TRUE(idle.front()->ServerClosed(30000));
    for (std::size_t i = idle.size() - kRoom / 2; i < idle.size(); ++i)
        EXPECT_FALSE(idle[i]->ServerClosed(0)) << i;
}

// A client without the token fetches a page's worth of files over one
// connection, then has to open another.
TEST_F(ServerProtocol, AClientWithoutTheTokenHasABudgetOfRequestsPerConnection)
{
    WriteFile("page.htm", "hello");
    RawClient client(port);
    std::string requests;
    for (int i = 0; i < 101; ++i)
        requests += Get("/page.htm", "Connection: keep-alive\r\n");
    client.Send(requests);
    for (int i = 0; i < 99; ++i)
        ASSERT_NE(client.ReadAnswer().find("Connection: keep-alive\r\n"), std::string::npos) << i;
    EXPECT_NE(client.ReadAnswer().find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(client.ServerClosed());
}

// Connections answered whose next head has begun and stalls, one in every
// slot: each gives way to a whole request as an idle one would, long before
// its head's own deadline, and a call with the token is not among them.
TEST_F(ServerProtocol, BegunHeadsThatStallGiveWayToWholeRequests)
{
    WriteFile("page.htm", "hello");
    RawClient owner(port);
    owner.Send(Post("/Tree.json", "", "Connection: keep-alive\r\n"));
    ASSERT_TRUE(StartsWith(owner.ReadAnswer(), "HTTP/1.1 200 OK"));
    owner.Send("P");
    std::vector<std::unique_ptr<RawClient>> begun;
    for (int i = 0; i < VWDCLIENT_PRIVATE::IPListenThread::kCapacity - 1; ++i) {
        begun.push_back(std::make_unique<RawClient>(port));
        begun.back()->Send(Get("/page.htm", "Connection: keep-alive\r\n") + "G");
        ASSERT_TRUE(begun.back()->ReadAnswer().ends_with("hello")) << i;
    }
    std::vector<std::unique_ptr<RawClient>> late;
    for (int i = 0; i < 8; ++i) {
        late.push_back(std::make_unique<RawClient>(port));
        late.back()->Send(Get("/page.htm"));
    }
    // Well inside the ten seconds a begun head has to become whole.
    for (std::size_t i = 0; i < late.size(); ++i)
        EXPECT_TRUE(late[i]->ReadAnswer(5000).ends_with("hello")) << i;
    // The owner's connection kept its slot and still serves its request.
    owner.Send(Post("/Tree.json").substr(1));
    EXPECT_TRUE(StartsWith(owner.ReadAnswer(), "HTTP/1.1 200 OK"));
}

// At the cap on waiting connections, with slots free, a whole request on a
// new connection is served however many connect and send nothing before
// and after it: they give way first.
TEST_F(ServerProtocol, AtTheCapConnectionsWithoutAHeadGiveWayBeforeAWholeRequest)
{
    WriteFile("page.htm", "hello");
    constexpr std::size_t kRoom = 24;
    Platform::SetDescriptorLimitForTests(VWDCLIENT_PRIVATE::IPListenThread::kReservedDescriptors +
                                         kRoom * win::kDescriptorsPerSocket);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (std::size_t i = 0; i < 2 * kRoom; ++i)
        idle.push_back(std::make_unique<RawClient>(port));
    std::vector<std::unique_ptr<RawClient>> requests;
    for (int round = 0; round < 4; ++round) {
        requests.push_back(std::make_unique<RawClient>(port));
        requests.back()->Send(Get("/page.htm"));
        for (std::size_t i = 0; i < kRoom; ++i)
            idle.push_back(std::make_unique<RawClient>(port));
    }
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_TRUE(requests[i]->ReadAnswer(30000).ends_with("hello")) << i;
    Platform::SetDescriptorLimitForTests(0);
}

// At the cap, with strangers connecting all the time, a new connection that
// writes its request only 100 ms after its connect, as a browser's socket
// opened ahead of need does, is answered: beside a room full of heads
// begun and stalled, and beside one full of refused requests whose
// announced bodies never come, those give way, not the newcomer.
TEST_F(ServerProtocol, AtTheCapANewConnectionHasItsTimeToWrite)
{
    WriteFile("page.htm", "hello");
    constexpr std::size_t kRoom = 24;
    const struct {
        const char* name;
        std::string opening;
    } crowds[] = {
        {"trickled heads", "GET /page.htm HTTP/1.1\r\nX-Slow: "},
        // Refused by its length, then drained.
        {"refused and draining", RefusedRequest()},
    };
    Platform::SetDescriptorLimitForTests(VWDCLIENT_PRIVATE::IPListenThread::kReservedDescriptors +
                                         kRoom * win::kDescriptorsPerSocket);
    for (const auto& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        const std::string got = NewcomerAmongStrangers(crowd.opening, 3 * kRoom, 200, std::chrono::milliseconds(2),
                                                       std::chrono::milliseconds(100));
        EXPECT_TRUE(got.ends_with("hello")) << got;
    }
    Platform::SetDescriptorLimitForTests(0);
}

// Strangers that each write `opening` arrive, `first` of them at once and
// then up to `more` one every `pause`, each needing room, while a newcomer
// stays silent for `silence` before it asks for the page; what the newcomer
// got.
std::string ServerProtocol::NewcomerAmongStrangers(const std::string& opening, std::size_t first, int more,
                                                   std::chrono::milliseconds pause, std::chrono::milliseconds silence)
{
    std::vector<std::unique_ptr<RawClient>> strangers;
    auto arrive = [&] {
        strangers.push_back(std::make_unique<RawClient>(port));
        strangers.back()->Send(opening);
    };
    for (std::size_t i = 0; i < first; ++i)
        arrive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::atomic<bool> answered{false};
    std::thread arriving([&] {
        for (int i = 0; i < more && !answered; ++i) {
            arrive();
            std::this_thread::sleep_for(pause);
        }
    });
    RawClient newcomer(port);
    std::this_thread::sleep_for(silence);
    newcomer.Send(Get("/page.htm"));
    const std::string got = newcomer.ReadAnswer(10000);
    answered = true;
    arriving.join();
    return got;
}

// Connections of the owner, answered and kept open: each holds a slot that
// no connection without the token can take.
void ServerProtocol::HoldSlots(std::vector<std::unique_ptr<RawClient>>& owners, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        owners.push_back(std::make_unique<RawClient>(port));
        owners.back()->Send(Post("/Tree.json", "", "Connection: keep-alive\r\n"));
        ASSERT_TRUE(StartsWith(owners.back()->ReadAnswer(), "HTTP/1.1 200 OK")) << i;
    }
}

// At the cap, with every slot but one held by the owner's idle connections,
// heads that will only be refused queue for the slot that is left. A
// newcomer silent for longer than a browser usually takes to write, as one
// on a loaded machine may be, is still not the one that gives way to them,
// and is answered once it writes.
TEST_F(ServerProtocol, AtTheCapHeadsThatWillBeRefusedGiveWayBeforeASilentNewcomer)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    constexpr std::size_t kOwners = IPListenThread::kCapacity - 1;
    constexpr std::size_t kRoom = 24;
    Platform::SetDescriptorLimitForTests(IPListenThread::kReservedDescriptors +
                                         (kOwners + kRoom) * win::kDescriptorsPerSocket);
    std::vector<std::unique_ptr<RawClient>> owners;
    ASSERT_NO_FATAL_FAILURE(HoldSlots(owners, kOwners));
    const std::string got = NewcomerAmongStrangers(RefusedRequest(), 3 * kRoom, 300, std::chrono::milliseconds(5),
                                                   std::chrono::milliseconds(1500));
    EXPECT_TRUE(got.ends_with("hello")) << got;
    Platform::SetDescriptorLimitForTests(0);
}

// At the cap, while a call with the token holds the server, heads that will
// only be refused wait in their slots for their turn, every slot taken. They
// give way to a newcomer that writes its request 100 ms after its connect,
// and it is answered once the call is: not closed for strangers that would
// only have been refused.
TEST_F(ServerProtocol, AtTheCapHeadsWaitingToBeRefusedGiveWayBeforeANewcomer)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    HoldCalls();
    constexpr std::size_t kRoom = 24;
    Platform::SetDescriptorLimitForTests(IPListenThread::kReservedDescriptors + kRoom * win::kDescriptorsPerSocket);
    RawClient holder(port);
    holder.Send(Post("/Hold.json"));
    ASSERT_TRUE(HoldBegan());
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ReleaseHold();
    });
    const std::string got = NewcomerAmongStrangers(RefusedRequest(), 3 * kRoom, 200, std::chrono::milliseconds(2),
                                                   std::chrono::milliseconds(100));
    releaser.join();
    EXPECT_TRUE(got.ends_with("hello")) << got;
    EXPECT_TRUE(StartsWith(holder.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    Platform::SetDescriptorLimitForTests(0);
}

// A refusal being drained is the first connection closed to make room, and
// its thread then ends at once, not when the drain's time is up: with no
// further thread to be had, each call with the token takes the thread of a
// drain closed for it, and is answered without waiting for that time.
TEST_F(ServerProtocol, ADrainClosedToMakeRoomEndsAtOnce)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    // Lifted however the test ends: later tests start threads of their own.
    struct Limits {
        Limits()
        {
            VWDCLIENT_PRIVATE::ConnectionWorker::SetThreadLimitForTests(IPListenThread::kCapacity);
            // Far longer than a call waits: a drain that ran to its end
            // would hold its thread throughout.
            VWDCLIENT_PRIVATE::SetDrainTimeForTests(30000);
        }
        ~Limits()
        {
            VWDCLIENT_PRIVATE::ConnectionWorker::SetThreadLimitForTests(0);
            VWDCLIENT_PRIVATE::SetDrainTimeForTests(0);
        }
    } limits;
    // Each refused client reads its refusal and stays: its slot drains, and
    // takes one of the threads there are.
    std::vector<std::unique_ptr<RawClient>> refused;
    for (int i = 0; i < IPListenThread::kCapacity; ++i) {
        refused.push_back(std::make_unique<RawClient>(port));
        refused.back()->Send(RefusedRequest());
        ASSERT_TRUE(StartsWith(refused.back()->ReadAnswer(), "HTTP/1.1 413")) << i;
    }
    for (int i = 0; i < 3; ++i) {
        RawClient call(port);
        call.Send(Post("/Tree.json"));
        // Generous for a loaded machine, and far short of the drain's time.
        ASSERT_TRUE(StartsWith(call.ReadAnswer(10000), "HTTP/1.1 200 OK")) << i;
    }
}

// At the cap, with every slot held by the owner, a whole request waits for
// one while connections that send nothing keep arriving, each younger than
// the grace a browser has to write: they give way, not the request, which is
// answered once an owner's connection ends.
TEST_F(ServerProtocol, AtTheCapAWholeRequestOutlastsNewConnectionsThatSendNothing)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    constexpr std::size_t kRoom = 24;
    Platform::SetDescriptorLimitForTests(IPListenThread::kReservedDescriptors +
                                         (IPListenThread::kCapacity + kRoom) * win::kDescriptorsPerSocket);
    std::vector<std::unique_ptr<RawClient>> owners;
    ASSERT_NO_FATAL_FAILURE(HoldSlots(owners, IPListenThread::kCapacity));
    RawClient request(port);
    request.Send(Get("/page.htm"));
    // Well within the grace from first to last, and far more than there is
    // room for.
    std::vector<std::unique_ptr<RawClient>> strangers;
    for (int i = 0; i < 200; ++i) {
        strangers.push_back(std::make_unique<RawClient>(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    owners.front()->Close();
    const std::string got = request.ReadAnswer(10000);
    EXPECT_TRUE(got.ends_with("hello")) << got;
    Platform::SetDescriptorLimitForTests(0);
}

// When no further thread can be started, a call with the token takes the
// thread of a connection without it that idles; the limit is a stand-in.
TEST_F(ServerProtocol, ACallTakesTheThreadOfAnIdleConnectionWhenNoneCanBeStarted)
{
    WriteFile("page.htm", "hello");
    // Lifted however the test ends: later tests start threads of their own.
    struct ThreadLimit {
        ThreadLimit() { VWDCLIENT_PRIVATE::ConnectionWorker::SetThreadLimitForTests(2); }
        ~ThreadLimit() { VWDCLIENT_PRIVATE::ConnectionWorker::SetThreadLimitForTests(0); }
    } limit;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(std::make_unique<RawClient>(port));
        idle.back()->Send(Get("/page.htm", "Connection: keep-alive\r\n"));
        ASSERT_TRUE(idle.back()->ReadAnswer().ends_with("hello")) << i;
    }
    RawClient call(port);
    call.Send(Post("/Tree.json"));
    EXPECT_TRUE(StartsWith(call.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    EXPECT_TRUE(idle[0]->ServerClosed(5000) || idle[1]->ServerClosed(5000));
}

// The listener reads arriving heads, and the bodies that come with them,
// through a buffer of its own: once it has handed the request on, nothing of
// its text is left there.
class RecordingHandler : public VWDCLIENT_PRIVATE::MethodHandler {
public:
    int HandleRequest(VWDCLIENT_PRIVATE::HttpRequest& request, VWDCLIENT_PRIVATE::HttpResponse& response,
                      Common::Synchronization::RecursiveProcessMutex&) override
    {
        body = request.body.Text();
        response.headers["Content-Length"] = "0";
        return VWDCLIENT_PRIVATE::kAnswerIsBody;
    }
    std::string body;
};

TEST(ServerListener, NoRequestTextStaysInItsReceiveBuffer)
{
    win::SOCKET listening = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in address{};
    address.sin_family = win::AF_INET;
    address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    ASSERT_EQ(win::bind(listening, reinterpret_cast<win::sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    ASSERT_EQ(win::getsockname(listening, reinterpret_cast<win::sockaddr*>(&address), &length), 0);
    ASSERT_EQ(win::listen(listening, 8), 0);
    auto handler = std::make_shared<RecordingHandler>();
    Common::Synchronization::RecursiveProcessMutex serverLock;
    VWDCLIENT_PRIVATE::IPListenThread listener(handler, listening, serverLock);
    Common::Synchronization::ThreadHolder thread;
    Common::Synchronization::StartThread(thread, &listener);

    const std::string body = "line=ctrl slot=1 login password=Secret-4711";
    {
        RawClient client(std::to_string(win::ntohs(address.sin_port)));
        client.Send("POST /Console.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body);
        EXPECT_TRUE(StartsWith(client.ReadAnswer(), "HTTP/1.1 200 OK"));
    }
    win::closesocket(listening);
    Common::Synchronization::JoinThread(thread);
    EXPECT_EQ(handler->body, body);
    const auto& buffer = listener.ReceiveBufferForTests();
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; }))
        << std::string(buffer.data(), 64);
}

// Where threads wait until let go, one at a time or all.
class Gate {
public:
    // Counted as arrived, without waiting.
    void Note()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return all_ || permits_ > 0; });
        if (!all_)
            --permits_;
    }
    bool Arrived(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_ >= count; });
    }
    void LetOneGo()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++permits_;
        changed_.notify_all();
    }
    void LetAllGo()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int permits_ = 0;
    bool all_ = false;
};

// The owner's calls carry the token "good". A head with another token waits
// for its judgment until let go, as heads wait behind a long call, and is
// then refused without a body; a head without one is let through. A call
// marked "X-Hold-Judgment" waits, its head read on its connection's thread,
// before it is judged, and one for "/Hold.json" while it is carried out,
// until let go. The requests carried out are counted by path, and the heads
// marked "X-Probe" noted when first judged (by the listener).
class CrowdedHandler : public VWDCLIENT_PRIVATE::MethodHandler {
public:
    // A call of the owner's, kept open.
    static std::string Call(const std::string& target, const std::string& moreHeaders = "")
    {
        return "POST " + target + " HTTP/1.1\r\nHost: x\r\nX-VW-Token: good\r\nConnection: keep-alive\r\n" +
               "Content-Length: 0\r\n" + moreHeaders + "\r\n";
    }
    // A head that will be refused without a body: a wrong token.
    static std::string StrangersHead()
    {
        return "POST /GetVariables.json HTTP/1.1\r\nHost: x\r\nX-VW-Token: " + std::string(64, 'f') +
               "\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n";
    }
    static std::string PageFile(const std::string& moreHeaders = "")
    {
        return "GET /page.htm HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n" + moreHeaders + "\r\n";
    }

    bool IsTrusted(const VWDCLIENT_PRIVATE::HttpRequest& request) const override
    {
        const auto probe = request.headers.find("X-Probe");
        if (probe != request.headers.end())
            probes_.Note(probe->second);
        if (request.headers.count("X-Hold-Judgment") != 0)
            judgments_.Pass();
        return Token(request) == "good";
    }
    bool AcceptHead(const VWDCLIENT_PRIVATE::HttpRequest& request, VWDCLIENT_PRIVATE::HttpResponse& response,
                    Common::Synchronization::RecursiveProcessMutex&) override
    {
        const std::string token = Token(request);
        if (token.empty() || token == "good")
            return true;
        strangers_.Pass();
        response.status = 403;
        return false;
    }
    int HandleRequest(VWDCLIENT_PRIVATE::HttpRequest& request, VWDCLIENT_PRIVATE::HttpResponse& response,
                      Common::Synchronization::RecursiveProcessMutex&) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++executed_[request.target];
        }
        if (request.target == "/Hold.json")
            holds_.Pass();
        response.body.Stream() << "{}";
        response.body.Flush();
        response.headers["Content-Length"] = "2";
        return VWDCLIENT_PRIVATE::kAnswerIsBody;
    }

    int Executed(const std::string& target)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return executed_[target];
    }
    bool StrangersWaiting(int count) { return strangers_.Arrived(count); }
    bool CallsHeld(int count) { return holds_.Arrived(count); }
    // The count-th held judgment has begun.
    bool JudgmentHeld(int count) { return judgments_.Arrived(count); }
    void LetJudgmentGo() { judgments_.LetOneGo(); }
    bool ProbeSeen(const std::string& name) { return probes_.Arrived(name); }
    void LetEverybodyGo()
    {
        for (Gate* gate : {&judgments_, &strangers_, &holds_})
            gate->LetAllGo();
    }

private:
    static std::string Token(const VWDCLIENT_PRIVATE::HttpRequest& request)
    {
        const auto token = request.headers.find("X-VW-Token");
        return token == request.headers.end() ? std::string() : token->second;
    }
    class Names {
    public:
        void Note(const std::string& name)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            names_.insert(name);
            changed_.notify_all();
        }
        bool Arrived(const std::string& name)
        {
            std::unique_lock<std::mutex> lock(mutex_);
            return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return names_.count(name) != 0; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        std::set<std::string> names_;
    };

    mutable Gate judgments_;
    mutable Names probes_;
    Gate strangers_;
    Gate holds_;
    std::mutex mutex_;
    std::map<std::string, int> executed_;
};

// At the cap, with every other slot taken and heads that will be refused
// without a body waiting for one, a call with the token on a new connection
// needs a slot while a connection of the owner's calls on it. That
// connection gives way only when no other can, and not at all while its
// next head has been read and not yet judged; a connection closed for room
// before its call was judged never carries the call out. Every call is
// answered or not carried out, never carried out unanswered.
TEST(ServerListener, AtTheCapACallWithTheTokenIsAnsweredOrNeverCarriedOut)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    constexpr int kOthers = IPListenThread::kCapacity - 1;
    constexpr int kWaitingForASlot = 8;
    const struct {
        const char* name;
        // In the other slots: heads waiting to be refused, else calls held
        // while they are carried out.
        bool strangersBeside;
        // Its first request: a call, else a page's file without the token.
        bool firstACall;
        bool holdJudgment;
        int rounds;
        int answers;
    } cases[] = {
        {"idle between calls, strangers beside", true, true, false, 3, 3},
        {"its next head not judged yet, strangers beside", true, true, true, 3, 3},
        {"its next head not judged yet, calls beside", false, true, true, 1, 1},
        // No other can give way: it is closed for room.
        {"a page's connection, its first call not judged yet, calls beside", false, false, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto handler = std::make_shared<CrowdedHandler>();
        int answered = 0;
        {
            VWDCLIENT_PRIVATE::IPServer server(0, "", std::make_shared<VWDCLIENT_PRIVATE::AccessGuard>());
            server.SetHandler(handler);
            const std::string address = server.Listen();
            ASSERT_FALSE(address.empty());
            const std::string port = address.substr(address.find(':') + 1);
            // Before the server's end waits for their threads, however the
            // case ends.
            struct LetGo {
                CrowdedHandler& handler;
                ~LetGo() { handler.LetEverybodyGo(); }
            } letGo{*handler};
            RawClient owner(port);
            owner.Send(c.firstACall ? CrowdedHandler::Call("/First.json") : CrowdedHandler::PageFile());
            ASSERT_TRUE(StartsWith(owner.ReadAnswer(), "HTTP/1.1 200 OK"));
            std::vector<std::unique_ptr<RawClient>> others;
            for (int i = 0; i < kOthers; ++i) {
                others.push_back(std::make_unique<RawClient>(port));
                others.back()->Send(c.strangersBeside ? CrowdedHandler::StrangersHead()
                                                      : CrowdedHandler::Call("/Hold.json"));
            }
            ASSERT_TRUE(c.strangersBeside ? handler->StrangersWaiting(kOthers) : handler->CallsHeld(kOthers));
            for (int round = 0; round < c.rounds; ++round) {
                SCOPED_TRACE(round);
                const std::string call =
                    CrowdedHandler::Call("/Change.json", c.holdJudgment ? "X-Hold-Judgment: 1\r\n" : "");
                if (c.holdJudgment) {
                    owner.Send(call);
                    ASSERT_TRUE(handler->JudgmentHeld(round + 1));
                }
                // Not before: a page's connection idle after its file would
                // give way to them.
                for (int i = 0; round == 0 && i < kWaitingForASlot; ++i) {
                    others.push_back(std::make_unique<RawClient>(port));
                    others.back()->Send(CrowdedHandler::StrangersHead());
                }
                RawClient newcomer(port);
                newcomer.Send(CrowdedHandler::Call("/Other.json"));
                // The listener judges heads in the order they come, and has
                // looked for a slot for the newcomer before it judges one
                // that comes later.
                RawClient prober(port);
                prober.Send(CrowdedHandler::PageFile("X-Probe: " + std::to_string(round) + "\r\n"));
                ASSERT_TRUE(handler->ProbeSeen(std::to_string(round)));
                if (c.holdJudgment)
                    handler->LetJudgmentGo();
                else
                    owner.Send(call);
                const bool gotIt = StartsWith(owner.ReadAnswer(30000), "HTTP/1.1 200 OK");
                ASSERT_TRUE(StartsWith(newcomer.ReadAnswer(30000), "HTTP/1.1 200 OK"));
                if (!gotIt)
                    break;
                ++answered;
            }
        }
        // The server has ended, every thread with it: what was carried out
        // is all there will be.
        EXPECT_EQ(handler->Executed("/Change.json"), answered);
        EXPECT_EQ(answered, c.answers);
    }
}

// The server's own handler, but a head marked "X-Hold-Head" waits before it
// is judged, as a head waits for the server lock behind a long call, and a
// stranger's head (a wrong token) waits before its refusal; each until let
// go. A head marked "X-Probe" is noted when the listener first looks at it.
class HeldHeadsHandler : public VWDCLIENT_PRIVATE::HTTPHandler {
public:
    using HTTPHandler::HTTPHandler;
    bool IsTrusted(const VWDCLIENT_PRIVATE::HttpRequest& request) const override
    {
        if (request.headers.count("X-Probe") != 0)
            probed_.Note();
        return HTTPHandler::IsTrusted(request);
    }
    bool AcceptHead(const VWDCLIENT_PRIVATE::HttpRequest& request, VWDCLIENT_PRIVATE::HttpResponse& response,
                    Common::Synchronization::RecursiveProcessMutex& serverLock) override
    {
        if (request.headers.count("X-Hold-Head") != 0)
            held_.Pass();
        else if (request.headers.count("X-VW-Token") != 0 && !IsTrusted(request))
            strangers_.Pass();
        return HTTPHandler::AcceptHead(request, response, serverLock);
    }
    bool HeadHeld() { return held_.Arrived(1); }
    bool StrangersWaiting(int count) { return strangers_.Arrived(count); }
    bool ProbeSeen() { return probed_.Arrived(1); }
    void LetEverybodyGo()
    {
        held_.LetAllGo();
        strangers_.LetAllGo();
    }

private:
    Gate held_;
    Gate strangers_;
    mutable Gate probed_;
};

// A server of the HeldHeadsHandler's, and the strangers' heads it holds.
class HeldHeadsServer {
public:
    HeldHeadsServer()
    {
        server_.SetHandler(handler);
        const std::string address = server_.Listen();
        port = address.substr(address.find(':') + 1);
        host = "Host: 127.0.0.1:" + port + "\r\n";
    }
    // Before the server's end waits for the threads held.
    ~HeldHeadsServer() { handler->LetEverybodyGo(); }
    std::string File(const std::string& moreHeaders = "") const
    {
        return "GET /page.htm HTTP/1.1\r\n" + host + "Connection: keep-alive\r\n" + moreHeaders + "\r\n";
    }
    // A wrong token and no body, asking to be kept open.
    void StrangersArrive(int count)
    {
        for (int i = 0; i < count; ++i) {
            strangers_.push_back(std::make_unique<RawClient>(port));
            strangers_.back()->Send("POST /GetVariables.json HTTP/1.1\r\n" + host + "X-VW-Token: " +
                                    std::string(64, 'f') + "\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n");
        }
    }

    std::string port;
    std::string host;
    std::shared_ptr<VWDCLIENT_PRIVATE::AccessGuard> guard = std::make_shared<VWDCLIENT_PRIVATE::AccessGuard>();
    std::shared_ptr<HeldHeadsHandler> handler = std::make_shared<HeldHeadsHandler>("arvo", guard);

private:
    std::vector<std::unique_ptr<RawClient>> strangers_;
    VWDCLIENT_PRIVATE::IPServer server_{0, "", guard};
};

// Every slot taken, a page's kept-open connection asks for its next file,
// which waits for its turn beside strangers' heads (a wrong token and no
// body, asking to be kept open) waiting for their refusal. A call with the
// token on a new connection then needs a slot: one of the strangers gives
// way, not the page's file, which is answered once its turn comes.
TEST_F(ServerProtocol, AtTheCapAStrangersHeadGivesWayBeforeAPagesFile)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    HeldHeadsServer server;
    RawClient page(server.port);
    page.Send(server.File());
    ASSERT_TRUE(page.ReadAnswer().ends_with("hello"));
    page.Send(server.File("X-Hold-Head: 1\r\n"));
    ASSERT_TRUE(server.handler->HeadHeld());
    server.StrangersArrive(IPListenThread::kCapacity - 1);
    ASSERT_TRUE(server.handler->StrangersWaiting(IPListenThread::kCapacity - 1));
    RawClient newcomer(server.port);
    newcomer.Send("POST /Other.json HTTP/1.1\r\n" + server.host + TokenHeader() + "Content-Length: 0\r\n\r\n");
    ASSERT_TRUE(StartsWith(newcomer.ReadAnswer(30000), "HTTP/1.1 200 OK"));
    server.handler->LetEverybodyGo();
    const std::string got = page.ReadAnswer(30000);
    EXPECT_TRUE(StartsWith(got, "HTTP/1.1 200 OK") && got.ends_with("hello")) << got;
}

// At the descriptor cap, every slot taken by strangers' heads waiting for
// their refusal, a page's file asked for on a new connection waits for a
// slot, and more strangers' heads come than may wait. Theirs are the heads
// that give way, not the page's file, which is answered.
TEST_F(ServerProtocol, AtTheCapStrangersHeadsGiveWayBeforeAPagesFileWaitingForASlot)
{
    using VWDCLIENT_PRIVATE::IPListenThread;
    WriteFile("page.htm", "hello");
    constexpr int kRoom = 8;
    struct Limit {
        Limit()
        {
            Platform::SetDescriptorLimitForTests(IPListenThread::kReservedDescriptors +
                                                 (1 + IPListenThread::kCapacity + kRoom) * win::kDescriptorsPerSocket);
        }
        ~Limit() { Platform::SetDescriptorLimitForTests(0); }
    } limit;
    HeldHeadsServer server;
    server.StrangersArrive(IPListenThread::kCapacity);
    ASSERT_TRUE(server.handler->StrangersWaiting(IPListenThread::kCapacity));
    RawClient page(server.port);
    page.Send(server.File("X-Probe: 1\r\n"));
    // Whole, it waits for a slot before the strangers that follow.
    ASSERT_TRUE(server.handler->ProbeSeen());
    server.StrangersArrive(2 * kRoom);
    const std::string got = page.ReadAnswer(30000);
    EXPECT_TRUE(StartsWith(got, "HTTP/1.1 200 OK") && got.ends_with("hello")) << got;
}

TEST_F(ServerProtocol, ShutdownEndsIdleConnectionsPromptly)
{
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<RawClient>(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    for (auto& client : idle)
        EXPECT_TRUE(client->ServerClosed(1000));
}

} // namespace
