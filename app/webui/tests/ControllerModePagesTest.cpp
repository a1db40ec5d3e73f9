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
#include "app/webui/tests/KeptStatePagesFixture.h"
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

class ControllerModePages : public WebUiTest::KeptStatePages {
protected:
    std::string MachineDescription() const override { return kMachine; }

    // Opens the page on the device, then submits the pairs confirmed; the
    // command log starts with the submission.
    nlohmann::json Submit(const std::string& page, const Core::DevicePtr& device,
                          const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        Call("/GetOperationDetails.json?PV0=" + page + "&PV1=" + IdOf(device));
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
        return nlohmann::json::parse(Call("/ExecuteOperation.json" + query))["RequestResult"];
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
