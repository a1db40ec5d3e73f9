// The rekey page as the browser opens and submits it over loopback HTTP with
// the access token, on the rekey test machine: logged out it asks for a
// password (and the role) and logs out again afterwards; logged in it asks
// for nothing.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/tests/OPLFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using WebUiTest::SourcePath;
using RekeyPairs = std::vector<std::pair<std::string, std::string>>;

const std::string kRekeyPageMachine = "devicemodel/operations/tests/data/volume_rekey_machine.json";
constexpr const char* kRekeyPage = "OPERATION_WRITE_SET_ENCRYPTION_REKEY";
constexpr const char* kRekeyPageOfficer = "Crypto-Officer1!";

class RekeyPages : public WebUiTest::OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-rekey-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "VWD1");
        std::filesystem::create_directories(folder_ / "state");
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{SourcePath(kRekeyPageMachine)},
                                                       (folder_ / "state").string());
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("arvo", (folder_ / "VWD1").c_str(), "", false, "en", "", false);
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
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

    nlohmann::json Open(const std::string& page, const Core::DevicePtr& device)
    {
        return nlohmann::json::parse(Get("/GetOperationDetails.json?PV0=" + page + "&PV1=" + IdOf(device)))["RequestResult"];
    }

    // Submits the pairs, confirmed; the command log starts with it.
    nlohmann::json Execute(const RekeyPairs& pairs)
    {
        sim_->machine().Log().Clear();
        std::string query;
        RekeyPairs all = pairs;
        all.emplace_back("Confirmed", "Yes");
        for (std::size_t i = 0; i < all.size(); ++i)
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + all[i].first + "&PV" +
                     std::to_string(i) + "=" + all[i].second;
        return nlohmann::json::parse(Get("/ExecuteOperation.json" + query))["RequestResult"];
    }

    Core::DevicePtr Controller()
    {
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == "1")
                return controller;
        return Core::DevicePtr();
    }

    std::vector<std::uint32_t> EncryptionSets()
    {
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
            if (record.write)
                sent.push_back(record.target32);
        return sent;
    }

    std::filesystem::path folder_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
    std::string answers_;
};

TEST_F(RekeyPages, LoggedOutTheArrayPageTakesAPasswordAndLogsOutAgain)
{
    ASSERT_TRUE(Controller());
    const Core::DevicePtr array = *Find("ATTR_VALUE_TYPE_ARRAY", Controller()).Begin();
    const std::string page = Open(kRekeyPage, array).dump();
    EXPECT_NE(page.find("ATTR_NAME_ENCRYPTION_PASSWORD"), std::string::npos) << page;
    EXPECT_NE(page.find("ATTR_VALUE_ENCRYPTION_MYROLE_USER"), std::string::npos);

    const nlohmann::json done = Execute({{"ATTR_NAME_ENCRYPTION_PASSWORD", kRekeyPageOfficer}});
    EXPECT_EQ(done["Status"], "ExecutedWithMessage");
    EXPECT_EQ(done["Notes"][0]["NoteContent"][0], "STR_EXECUTE_SUCCESS");
    // Verify, then one rekey per encrypted volume.
    EXPECT_EQ(EncryptionSets(), (std::vector<std::uint32_t>{20, 16, 16, 16}));
    EXPECT_FALSE(Controller()->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    const std::string log = LogText();
    EXPECT_EQ(log.find(kRekeyPageOfficer), std::string::npos);
    EXPECT_EQ(answers_.find(kRekeyPageOfficer), std::string::npos);
}

TEST_F(RekeyPages, LoggedInTheVolumePageAsksForNothing)
{
    ASSERT_TRUE(Controller());
    Open("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", Controller());
    ASSERT_EQ(Execute({{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                       {"ATTR_NAME_CURRENT_PASSWORD", kRekeyPageOfficer}})["Status"],
              "Executed");
    Core::DevicePtr volume;
    for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Controller()))
        if (drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == "2")
            volume = drive;
    ASSERT_TRUE(volume);
    const std::string page = Open(kRekeyPage, volume).dump();
    EXPECT_EQ(page.find("ATTR_NAME_ENCRYPTION_PASSWORD"), std::string::npos) << page;
    EXPECT_EQ(Execute({})["Notes"][0]["NoteContent"][0], "STR_EXECUTE_SUCCESS");
    EXPECT_EQ(EncryptionSets(), (std::vector<std::uint32_t>{16}));
    EXPECT_EQ(Controller()->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
}

} // namespace
