#pragma once
// The library started for "arvo" on a test machine whose state is kept in a
// private folder, its server listening on loopback, and requests sent as the
// browser sends them, with the access token.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/tests/OPLFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {

class LoopbackPagesFixture : public OPLFixture {
protected:
    // The machine description, relative to the source tree.
    virtual std::string MachineFile() const = 0;

    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-pages-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                   "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "VWD1");
        std::filesystem::create_directories(folder_ / "state");
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{SourcePath(MachineFile())},
                                                       StateFolder());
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

    // The body of the answer; every whole answer is kept in `answers_`.
    std::string Get(const std::string& target)
    {
        testing_client::RawClient client(port_);
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\n\r\n");
        const std::string answer = client.ReadAnswer();
        answers_ += answer;
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }

    // Submits the pairs confirmed, as the browser does once the user said
    // yes; the command log starts with the submission. The answer's
    // "RequestResult".
    nlohmann::json ExecuteConfirmed(const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        sim_->machine().Log().Clear();
        std::string query;
        std::size_t i = 0;
        for (const auto& [name, value] : pairs) {
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + name + "&PV" +
                     std::to_string(i) + "=" + value;
            ++i;
        }
        query +=
            (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=Confirmed&PV" + std::to_string(i) + "=Yes";
        return nlohmann::json::parse(Get("/ExecuteOperation.json" + query))["RequestResult"];
    }

    Core::DevicePtr Controller(const std::string& slot)
    {
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == slot)
                return controller;
        return Core::DevicePtr();
    }

    std::string StateFolder() const { return (folder_ / "state").string(); }

    std::filesystem::path folder_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
    std::string answers_;
};

} // namespace WebUiTest
