#include "devicemodel/operations/discovery/tests/AdapterRecords.h"

#include "common/ProductData.h"

#include <map>
#include <set>

namespace DiscoveryTest {

namespace {

using Operations::ControllerBoardIdTable;
using Operations::ControllerFullIdTable;

class IdentityTables : public DiscoveryStateTest {};

TEST_F(IdentityTables, HoldTheBoardsOnce)
{
    EXPECT_EQ(ControllerFullIdTable::Rows().size(), 28u);
    EXPECT_EQ(ControllerBoardIdTable::GetIdentifierMap().Size(), 120u);

    std::map<std::string, std::string> families;
    for (const auto& board : Common::ProductData::ControllerBoards()) {
        auto [entry, added] = families.emplace(board.controllerName, board.firmwareFamily);
        EXPECT_TRUE(added || entry->second == board.firmwareFamily) << board.controllerName << " has two families";
    }
    EXPECT_EQ(families.size(), 110u);
    for (const auto& row : ControllerFullIdTable::Rows())
        EXPECT_EQ(std::string(row.firmwareFamily), "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW");

    // The map walks its keys in byte order.
    std::string previous;
    for (const auto& entry : ControllerBoardIdTable::GetIdentifierMap()) {
        EXPECT_LT(previous, entry.first);
        previous = entry.first;
    }
}

TEST_F(IdentityTables, FindTheControllerName)
{
    const struct {
        const char* subsystemId;
        const char* deviceId;
        const char* name;
    } cases[] = {
        // All four identifiers of a full-identifier row (1F3A2178, 1F7C0281)
        // win over the key.
        {"523903352", "528220801", "ATTR_VALUE_CONTROLLER_NAME_DELROCK"},
        {"523903352", "1", "ATTR_VALUE_CONTROLLER_NAME_SELTON"},
        // A key names the board whatever its device identifier.
        {"523901456", "0", "ATTR_VALUE_CONTROLLER_NAME_MARROK"},
        // A key entered twice: the later entry holds.
        {"523903254", "0", "ATTR_VALUE_CONTROLLER_NAME_VALDEN"},
        // Keys are compared as texts.
        {"0523901456", "0", ""},
        {"123", "0", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControllerBoardIdTable::FindControllerName(c.subsystemId, c.deviceId), c.name)
            << c.subsystemId << " " << c.deviceId;
}

TEST_F(IdentityTables, NameUnknownBoardsGenericOnlyInGenericMode)
{
    EXPECT_EQ(ControllerBoardIdTable::FindControllerName("123", "456"), "");
    Operations::SetGenericControllerMode(true);
    EXPECT_EQ(ControllerBoardIdTable::FindControllerName("123", "456"), "ATTR_VALUE_CONTROLLER_NAME_GENERIC");
    EXPECT_EQ(ControllerBoardIdTable::FindControllerName("523901456", "0"), "ATTR_VALUE_CONTROLLER_NAME_MARROK");
}

TEST_F(IdentityTables, FindTheFirmwareFamily)
{
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"ATTR_VALUE_CONTROLLER_NAME_DELROCK", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW"},
        {"ATTR_VALUE_CONTROLLER_NAME_MARROK", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE"},
        {"ATTR_VALUE_CONTROLLER_NAME_HELTHORPE", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE"},
        {"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN"},
        {"ATTR_VALUE_CONTROLLER_NAME_NOBODY", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControllerBoardIdTable::FindFirmwareFamily(c.name), c.family) << c.name;
}

TEST_F(IdentityTables, MaskLetsNamesPass)
{
    const std::string marrok = "ATTR_VALUE_CONTROLLER_NAME_MARROK";
    const std::string other = "ATTR_VALUE_CONTROLLER_NAME_LORDRIFT";
    const struct {
        const char* maskType;
        std::vector<std::string> names;
        bool marrokPasses;
        bool otherPasses;
    } cases[] = {
        {Operations::kMaskTypeDisabled, {}, true, true},
        {Operations::kMaskTypeDisabled, {marrok}, false, true},
        {Operations::kMaskTypeEnabled, {}, false, false},
        {Operations::kMaskTypeEnabled, {marrok, marrok}, true, false},
        {"", {marrok}, false, false},
        {"ATTR_VALUE_MASK_TYPE_SOMETHING", {marrok}, false, false},
    };
    EXPECT_TRUE(Operations::IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_GENERIC"));
    for (const auto& c : cases) {
        Common::list<std::string> names;
        for (const std::string& name : c.names)
            names.PushBack(name);
        Operations::SetAllowedControllerMask(c.maskType, names);
        EXPECT_EQ(Operations::IsControllerDiscoveryAllowed(marrok), c.marrokPasses) << c.maskType;
        EXPECT_EQ(Operations::IsControllerDiscoveryAllowed(other), c.otherPasses) << c.maskType;
    }
}

} // namespace

} // namespace DiscoveryTest
