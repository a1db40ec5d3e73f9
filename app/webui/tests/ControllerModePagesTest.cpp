// The controller-mode pages as the browser submits them over loopback HTTP,
// on the controller-modes test machine: the HBA switch, a port's mode and
// the power mode reach the simulated controllers, and a new process sees
// what is pending. Also: an offline start sets the offline switch through
// the capability-mask operation.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/tests/ChangedBytes.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using WebUiTest::SourcePath;

const std::string kMachine = "devicemodel/operations/tests/data/port_mode_machine.json";

class ControllerModePages : public WebUiTest::OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-modes-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "VWD1");
        std::filesystem::create_directories(folder_ / "state");
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{SourcePath(kMachine)},
                                                       (folder_ / "state").string());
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

    std::string Get(const std::string& target)
    {
        testing_client::RawClient client(port_);
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\n\r\n");
        const std::string answer = client.ReadAnswer();
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }

    // Opens the page on the device, then submits the pairs confirmed; the
    // command log starts with the submission.
    nlohmann::json Submit(const std::string& page, const Core::DevicePtr& device,
                          const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        Get("/GetOperationDetails.json?PV0=" + page + "&PV1=" + IdOf(device));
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

    Core::DevicePtr Port(const std::string& name)
    {
        for (const Core::DevicePtr& port : Find("ATTR_VALUE_TYPE_PORT", Controller("1")))
            if (port->GetValueFor("ATTR_NAME_PORT_NAME") == name)
                return port;
        return Core::DevicePtr();
    }

    std::vector<std::uint8_t> Parameters(std::size_t adapter)
    {
        return sim_->machine().Snapshot().adapters.at(adapter).controller->parameters;
    }

    // The parameter and power-mode commands of an adapter since the log was
    // cleared, up to the last write (the reads that refresh the page follow):
    // opcode in hexadecimal, "w" for a write.
    std::vector<std::string> Sent(const std::string& adapter)
    {
        std::vector<std::string> sent;
        std::size_t writes = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            if (record.adapter == adapter && record.kind == Sim::RequestKind::Bmic &&
                (record.opcode == 0x63 || record.opcode == 0x64 || record.opcode == 0xEE)) {
                char text[8];
                std::snprintf(text, sizeof text, "%02x%s", record.opcode, record.write ? "w" : "");
                sent.push_back(text);
                writes = record.write ? sent.size() : writes;
            }
        sent.resize(writes);
        return sent;
    }

    // The tree dump of a new process on the same machine and state.
    std::string TreeDump()
    {
        const std::string command = "VW_MACHINE='" + SourcePath(kMachine) + "' VW_STATE_DIR='" +
                                    (folder_ / "state").string() + "' " VW_TREEDUMP " 2>/dev/null";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) != 0;)
                output.append(buffer, read);
            ::pclose(pipe);
        }
        return output;
    }

    std::filesystem::path folder_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
};

TEST_F(ControllerModePages, HbaSwitchSensesThenWritesOnlyTheModeFlag)
{
    const Core::DevicePtr whole = Controller("2");
    ASSERT_TRUE(whole);
    const std::vector<std::uint8_t> before = Parameters(1);
    Submit("OPERATION_WRITE_ENABLE_HBA", whole, {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}});
    EXPECT_EQ(Sent("whole"), (std::vector<std::string>{"64", "63w"}));
    EXPECT_EQ(SimTest::ChangedBytes(before, Parameters(1)), (std::map<std::size_t, int>{{123, before[123] | 0x08}}));
}

TEST_F(ControllerModePages, PortAndPowerModesReachTheControllerAndANewProcess)
{
    const Core::DevicePtr shared = Port("3I");
    ASSERT_TRUE(shared);
    const std::vector<std::uint8_t> before = Parameters(0);
    Submit("OPERATION_WRITE_SET_PORT_MODE", shared, {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    EXPECT_EQ(Sent("mixed"), (std::vector<std::string>{"64", "63w", "63w", "63w", "63w"}));
    // Connection 2, and the partners its drives reach: 3, 4 and 3 again.
    EXPECT_EQ(SimTest::ChangedBytes(before, Parameters(0)), (std::map<std::size_t, int>{{209, 1}, {210, 1}, {211, 1}}));

    Submit("OPERATION_WRITE_SET_POWER_MODE", Controller("1"),
           {{"ATTR_NAME_POWER_MODE", "ATTR_VALUE_POWER_MODE_PERFORMANT"}});
    EXPECT_EQ(Sent("mixed"), (std::vector<std::string>{"eew"}));
    // The controller takes performant only as 04 00 00 00 and reads it back
    // as 3; the mode in effect stays low.
    EXPECT_EQ(sim_->machine().Snapshot().adapters.at(0).controller->configuredPowerMode, 3u);

    const std::string dump = TreeDump();
    EXPECT_NE(dump.find("ATTR_NAME_PENDING_PORT_MODE=\"ATTR_VALUE_PENDING_PORT_MODE_HBA\""), std::string::npos);
    EXPECT_NE(dump.find("ATTR_NAME_POWER_MODE_CONFIGURED=\"ATTR_VALUE_POWER_MODE_PERFORMANT\""), std::string::npos);
    EXPECT_NE(dump.find("ATTR_NAME_POWER_MODE_OPERATIONAL=\"ATTR_VALUE_POWER_MODE_LOW\""), std::string::npos);
}

class OfflineStart : public WebUiTest::OPLFixture {
protected:
    void TearDown() override
    {
        Schema::ResetCapabilityMaskSwitchesForTests();
        OPLFixture::TearDown();
    }
};

TEST_F(OfflineStart, SetsTheOfflineSwitchThroughTheCapabilityMask)
{
    sim_ = std::make_unique<SimTest::MachineScope>(
        SimTest::DescriptionFile{SourcePath("platform/sim/machines/default.json")});
    ASSERT_TRUE(sim_->Opened());
    VWDOPL::RegisterOPLOperations("arvo", false, true, true);
    EXPECT_TRUE(Schema::IsOfflineCapabilityMaskEnabled());
}

} // namespace
