#pragma once
// The browser's pages over loopback HTTP on a test machine of one's own,
// its state kept in a folder of the test: open a page, submit its values
// as the browser sends them, and confirm when it asks.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/tests/OPLFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {

class LoopbackPages : public OPLFixture {
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // The description, relative to the source tree.
    virtual std::string MachineFile() const = 0;

    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-pages-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "VWD1");
        std::filesystem::create_directories(StateFolder());
        sim_ =
            std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{SourcePath(MachineFile())}, StateFolder());
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("arvo", (folder_ / "VWD1").c_str(), "", false, "en", "", false);
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
        // As the browser starts: the whole tree recorded, nothing selected.
        Get("/SelectBaseDevice.json");
        Get("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
        Get("/ClearDeviceSelection.json");
    }
    void TearDown() override
    {
        server_.reset();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        OPLFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }

    std::string StateFolder() const { return (folder_ / "state").string(); }

    // The body of the answer to a GET with the session's token.
    std::string Get(const std::string& target)
    {
        testing_client::RawClient client(port_);
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\n\r\n");
        const std::string answer = client.ReadAnswer();
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }

    nlohmann::json Open(const std::string& page, const std::string& device)
    {
        return nlohmann::json::parse(Get("/GetOperationDetails.json?PV0=" + page + "&PV1=" + device))["RequestResult"];
    }

    // The pairs in order; confirmed when the page asks.
    nlohmann::json SubmitConfirming(Pairs pairs)
    {
        nlohmann::json answer = Submit(pairs);
        if (answer["Status"] == "ConfirmNeeded") {
            pairs.emplace_back("Confirmed", "Yes");
            answer = Submit(pairs);
        }
        return answer;
    }

    nlohmann::json Submit(const Pairs& pairs)
    {
        std::string query;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + pairs[i].first + "&PV" +
                     std::to_string(i) + "=" + pairs[i].second;
        return nlohmann::json::parse(Get("/ExecuteOperation.json" + query))["RequestResult"];
    }

    std::filesystem::path folder_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
};

} // namespace WebUiTest
