// Port discovery over answers the simulator does not give: more ports than
// the answer has room for, connection numbers beyond the configured modes,
// mode bytes without a meaning, blank connector names.
#include "devicemodel/operations/discovery/DiscoverPorts.h"
#include "devicemodel/operations/maintenance/FixedFieldToString.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace DiscoveryTest {

namespace {

// Answers each controller command from the script by opcode; an opcode
// without an answer fails.
class ScriptedAnswers : public Interface::SysMod::BMICDevice {
public:
    std::map<std::uint8_t, std::vector<std::uint8_t>> answers;

    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return 128; }
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        auto found = answers.find(request.opcode);
        if (found == answers.end()) {
            request.lowLevelStatus = 31;
            return false;
        }
        if (request.data != nullptr)
            std::memcpy(request.data, found->second.data(),
                        std::min<std::size_t>(request.dataLength, found->second.size()));
        return true;
    }
    std::uint32_t GetTransferSize(std::uint8_t) override { return 0; }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}

    void Set(std::uint8_t opcode, const char* structure, const std::string& field, std::uint64_t value)
    {
        ASSERT_TRUE(Structures::WriteField(structure, field, answers[opcode], value)) << field;
    }
    void SetText(std::uint8_t opcode, const char* structure, const std::string& field, const std::string& text)
    {
        auto bytes = Structures::FieldBytes(structure, field, std::span<std::uint8_t>(answers[opcode]));
        ASSERT_TRUE(bytes) << field;
        std::copy(text.begin(), text.end(), bytes->begin());
    }
};

std::string Internal(int index, const char* field)
{
    return "additionalInternalPortInfo[" + std::to_string(index) + "]." + field;
}

} // namespace

TEST(PortAnswerBoundsTest, CountsModesAndNamesStayWithinTheAnswer)
{
    ScriptedAnswers script;
    script.answers[0x11].assign(512, 0);
    script.answers[0x66].assign(2048, 0);
    script.answers[0x64].assign(512, 0);
    // Nine internal ports claimed: the answer has entries for eight.
    script.Set(0x66, "SUBSYSTEM_PARAMETERS", "bInternalPortCount", 9);
    const struct {
        std::uint8_t connection;
        std::uint8_t mode;
        std::uint8_t configured; // bConnectorMode of the connection
    } entries[] = {{0, 1, 1}, {1, 1, 2}, {2, 7, 5}, {20, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        script.Set(0x66, "SUBSYSTEM_PARAMETERS", Internal(i, "bConnectionNumber"), entries[i].connection);
        script.Set(0x66, "SUBSYSTEM_PARAMETERS", Internal(i, "bConnectionMode"), entries[i].mode);
        if (entries[i].connection < 16)
            script.Set(0x64, "CONTROLLER_PARAMETERS", "bConnectorMode[" + std::to_string(entries[i].connection) + "]",
                       entries[i].configured);
    }
    // Names: a blank long name falls back to the short one, no text at all
    // to the position.
    script.SetText(0x66, "SUBSYSTEM_PARAMETERS", "longConnectorNameInternal[0].bConnectorName", "        ");
    script.SetText(0x66, "SUBSYSTEM_PARAMETERS", "internalPortInfo[0].sPhysicalPort", "P0");
    script.SetText(0x66, "SUBSYSTEM_PARAMETERS", "longConnectorNameInternal[1].bConnectorName", " Cage B ");

    Core::DevicePtr device(new Schema::ArrayController("c", 32, 128, "K"));
    auto& controller = dynamic_cast<Schema::ArrayController&>(*device);
    controller.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"));
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                                                 "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"));
    Operations::DiscoverPorts discovery;
    ASSERT_TRUE(discovery.DiscoverControllerPorts(controller, script).IsSuccess());

    std::vector<Core::DevicePtr> ports;
    for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
        ports.push_back(*it);
    ASSERT_EQ(ports.size(), 8u);
    auto value = [&](int port, const char* name) { return ports[port]->GetValueFor(name); };
    EXPECT_EQ(value(0, "ATTR_NAME_PORT_NAME"), "P0");
    EXPECT_EQ(value(1, "ATTR_NAME_PORT_NAME"), "Cage B");
    EXPECT_EQ(value(7, "ATTR_NAME_PORT_NAME"), "8I");

    const struct {
        const char* mode;
        const char* pending;
        const char* changed;
    } expected[] = {
        {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"},
        {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_MIXED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"},
        // 7 and 5 both mean unknown: no change.
        {"ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"},
        // No configured mode beyond connection 15.
        {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value(i, "ATTR_NAME_PORT_MODE"), expected[i].mode) << i;
        EXPECT_EQ(value(i, "ATTR_NAME_PENDING_PORT_MODE"), expected[i].pending) << i;
        EXPECT_EQ(value(i, "ATTR_NAME_PORT_MODE_CHANGED"), expected[i].changed) << i;
    }
    EXPECT_EQ(value(3, "ATTR_NAME_PORT_CONNECTION_NUMBER"), "20");
}

TEST(PortAnswerBoundsTest, FailedSensesGiveNoPortsButAFailedIdentifyFails)
{
    ScriptedAnswers script;
    script.answers[0x11].assign(512, 0);
    script.answers[0x66].assign(2048, 0);
    script.Set(0x66, "SUBSYSTEM_PARAMETERS", "bInternalPortCount", 2);
    Core::DevicePtr device(new Schema::ArrayController("c", 32, 128, "K"));
    auto& controller = dynamic_cast<Schema::ArrayController&>(*device);
    Operations::DiscoverPorts discovery;
    // No answer to SENSE CONTROLLER PARAMETERS.
    EXPECT_TRUE(discovery.DiscoverControllerPorts(controller, script).IsSuccess());
    EXPECT_EQ(controller.ChildrenBegin(), controller.ChildrenEnd());
    script.answers.erase(0x11);
    EXPECT_FALSE(discovery.DiscoverControllerPorts(controller, script).IsSuccess());
}

TEST(FixedFieldToStringTest, StopsAtTheFirstNulOrTheFieldEnd)
{
    const char threeAndThree[8] = {'a', 'b', 'c', '\0', 'd', 'e', 'f', 'g'};
    const char four[4] = {'w', 'x', 'y', 'z'};
    const char blanks[4] = {' ', 'q', ' ', ' '};
    EXPECT_EQ(Operations::FixedFieldToString(threeAndThree, sizeof threeAndThree), "abc");
    EXPECT_EQ(Operations::FixedFieldToString(four, sizeof four), "wxyz");
    EXPECT_EQ(Operations::FixedFieldToString(blanks, sizeof blanks), " q  ");
    EXPECT_EQ(Operations::FixedFieldToString("\0abc", 4), "");
    EXPECT_EQ(Operations::FixedFieldToString(four, 0), "");
    EXPECT_EQ(Operations::FixedFieldToString(nullptr, 8), "");
}

} // namespace DiscoveryTest
