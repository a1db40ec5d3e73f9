#pragma once
// The browser interface over loopback HTTP, with the access token, on a test
// machine whose state is kept in a folder of its own: a new process (the
// tree dump) sees what the pages changed.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace WebUiTest {

class KeptStatePages : public OPLFixture {
protected:
    // The machine description, relative to the source tree.
    virtual std::string MachineDescription() const = 0;

    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-pages-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "VWD1");
        std::filesystem::create_directories(folder_ / "state");
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{SourcePath(MachineDescription())},
                                                       (folder_ / "state").string());
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("arvo", (folder_ / "VWD1").c_str(), "", false, "en", "", false);
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
        // As the browser starts: the whole tree recorded, nothing selected.
        Call("/SelectBaseDevice.json");
        Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
        Call("/ClearDeviceSelection.json");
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

    std::string Call(const std::string& target)
    {
        testing_client::RawClient client(port_);
        client.Send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\nContent-Length: 0\r\n\r\n");
        // A page call may discover a controller again: on a loaded machine
        // under the sanitizers that takes far longer than the usual 5 s.
        const std::string answer = client.ReadAnswer(60000);
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }

    // The tree dump of a new process on the same machine and state.
    std::string TreeDump()
    {
        return Operations::Test::TreeDumpOf(SourcePath(MachineDescription()), (folder_ / "state").string());
    }

    std::filesystem::path folder_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
};

} // namespace WebUiTest
