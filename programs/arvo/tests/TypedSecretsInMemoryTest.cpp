// Typed secrets leave no copy in the program's memory. A password and master
// keys typed at the console, submitted through the pages, and sent through a
// second program that relays to the first are looked for, plain and as the
// page encodes them, in every writable mapping of both processes once their
// calls are answered.
#include "app/client/tests/ServerFixture.h"
#include "programs/arvo/tests/ArvoChild.h"
#include "programs/arvo/tests/ProcessMemory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_client::PageEncoded;

// Each holds characters the page encodes, so that its coded form is a
// different text to look for.
const std::string kPassword = "Qv7#Lm@9xR";
const std::string kSetUpKey = "Mk@Vault#4471";
const std::string kPageKey = "Pk@Vault#6693";
const std::string kRelayedKey = "Nk@Vault#5582";

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Program {
    ArvoTest::ArvoChild child;
    std::string port;
    std::string token;
};

class TypedSecretsInMemory : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("arvo-secrets-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "web");
        std::ofstream(folder_ / "web" / "arvo.htm") << "start page";
    }
    void TearDown() override
    {
        relay_.child.Kill();
        server_.child.Kill();
        fs::remove_all(folder_);
    }

    // On the machine of encryption controllers, whose slot 1 has no
    // encryption set up yet.
    void Start(Program& run, const std::vector<std::string>& arguments, const std::string& errors)
    {
        const std::string machine =
            std::string(std::getenv("VW_SOURCE_DIR")) + "/app/cli/tests/data/encryption_cli_machine.json";
        ASSERT_TRUE(run.child.Start(folder_, arguments, {"VW_MACHINE=" + machine}, folder_ / errors));
        const std::string url = run.child.FirstLine();
        std::stringstream text;
        text << std::ifstream(folder_ / errors).rdbuf();
        ASSERT_TRUE(ArvoTest::ParseStartUrl(url, run.port, run.token)) << url << "\n" << text.str();
    }

    // A call as the page makes it: the fields in a POST body, the token in
    // the head.
    static nlohmann::json Post(const Program& run, const std::string& method, const std::string& body)
    {
        testing_client::RawClient client(run.port);
        client.Send("POST /" + method + ".json HTTP/1.1\r\nHost: 127.0.0.1:" + run.port + "\r\nX-VW-Token: " +
                    run.token + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string answer = client.ReadAnswer(120000);
        const std::size_t end = answer.find("\r\n\r\n");
        return nlohmann::json::parse(end == std::string::npos ? std::string() : answer.substr(end + 4), nullptr,
                                     false);
    }
    static int Console(const Program& run, const std::string& line)
    {
        return Post(run, "BeginCLICommand", "PV0=" + PageEncoded(line)).value("ReturnCode", -1);
    }
    // Opens the operation's page on the device and submits the values,
    // confirmed; the answer's status.
    static std::string Submit(const Program& run, const std::string& operation, const std::string& device, Pairs pairs)
    {
        Post(run, "GetOperationDetails", "PV0=" + operation + "&PV1=" + PageEncoded(device));
        pairs.emplace_back("Confirmed", "Yes");
        std::string body;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            body += (i == 0 ? "PN" : "&PN") + std::to_string(i) + "=" + PageEncoded(pairs[i].first) + "&PV" +
                    std::to_string(i) + "=" + PageEncoded(pairs[i].second);
        const nlohmann::json answer = Post(run, "ExecuteOperation", body);
        return answer.contains("RequestResult") ? answer["RequestResult"].value("Status", "") : "";
    }
    std::string SlotOneController()
    {
        const nlohmann::json controllers = Post(server_, "EnumerateDevices", "PV0=TypeOrrinArrayController");
        for (const nlohmann::json& id : controllers.value("RequestResult", nlohmann::json::array())) {
            const nlohmann::json details = Post(server_, "GetDeviceDetails", "PV0=" + PageEncoded(id) + "&PV1=1");
            if (details.contains("RequestResult") &&
                details["RequestResult"][0].value("LOCATION", "") == "STR_CONTROLLER_LOCATION_SLOT|1")
                return id;
        }
        return "";
    }

    fs::path folder_;
    Program server_;
    Program relay_;
};

TEST_F(TypedSecretsInMemory, NoCopyStaysAfterConsolePageAndRelayedCalls)
{
    Start(server_, {"-nobrowser"}, "server.txt");
    Start(relay_, {"-nobrowser", "-server", "127.0.0.1:" + server_.port}, "relay.txt");

    // At the console: encryption set up with the crypto officer's password
    // and a master key.
    EXPECT_EQ(Console(server_, "ctrl slot=1 enableencryption encryption=on eula=yes masterkey=" + kSetUpKey +
                                   " password=" + kPassword),
              0);
    EXPECT_EQ(Console(server_, "ctrl slot=1 logout"), 0);
    // The password typed at the console's prompt.
    EXPECT_EQ(Console(server_, "ctrl slot=1 login user=crypto"), 0);
    EXPECT_EQ(Post(server_, "ContinueCLICommand", "PV0=" + PageEncoded(kPassword)).value("ReturnCode", -1), 0);
    EXPECT_EQ(Console(server_, "ctrl slot=1 logout"), 0);
    // Through the pages: a login, then a new master key.
    const std::string controller = SlotOneController();
    ASSERT_NE(controller, "");
    const Pairs login = {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                         {"ATTR_NAME_CURRENT_PASSWORD", kPassword}};
    EXPECT_EQ(Submit(server_, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, login), "Executed");
    EXPECT_EQ(Submit(server_, "OPERATION_WRITE_SET_ENCRYPTION_KEK", controller, {{"ATTR_NAME_KEK_NAME", kPageKey}}),
              "ExecutedWithMessage");
    EXPECT_EQ(Console(server_, "ctrl slot=1 logout"), 0);
    // Through the relay: the console's login and master key, and the page's
    // login.
    EXPECT_EQ(Console(relay_, "ctrl slot=1 login user=crypto password=" + kPassword), 0);
    EXPECT_EQ(Console(relay_, "ctrl slot=1 setmasterkey masterkey=" + kRelayedKey + " user=crypto password=" + kPassword),
              0);
    EXPECT_EQ(Console(relay_, "ctrl slot=1 logout"), 0);
    EXPECT_EQ(Submit(relay_, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, login), "Executed");
    EXPECT_EQ(Console(relay_, "ctrl slot=1 logout"), 0);

    std::vector<std::string> secrets;
    for (const std::string& secret : {kPassword, kSetUpKey, kPageKey, kRelayedKey}) {
        secrets.push_back(secret);
        secrets.push_back(PageEncoded(secret));
    }
    for (Program* run : {&server_, &relay_}) {
        const std::string name = run == &server_ ? "server" : "relay";
        // The run's own token, which it holds while it runs, shows that the
        // memory is read at all.
        std::vector<std::string> texts = secrets;
        texts.push_back(run->token);
        std::vector<ArvoTest::MemoryFinding> found;
        if (!ArvoTest::FindInProcessMemory(run->child.Pid(), texts, found))
            GTEST_SKIP() << "This system lets no process read its child's memory.";
        EXPECT_GT(found.back().copies, 0u) << name;
        for (std::size_t i = 0; i < secrets.size(); ++i)
            EXPECT_EQ(found[i].copies, 0u) << name << ": " << secrets[i] << ", the first in " << found[i].firstPlace;
    }
}

} // namespace
