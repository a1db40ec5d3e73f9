// The product data table: its counts and rules, and that the simulated
// boards are the ones discovery will look up.
#include "common/ProductData.h"
#include "platform/sim/BoardCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

namespace PD = Common::ProductData;

TEST(ProductDataTest, TablesHaveTheirShape)
{
    const auto rows = PD::ControllerFullIdRows();
    ASSERT_EQ(rows.size(), PD::kControllerFullIdRowCount + 1);
    EXPECT_EQ(rows.back().subsystemVendorId, 0);
    EXPECT_STREQ(rows.back().controllerName, "");
    std::set<std::uint16_t> deviceIds;
    for (std::size_t i = 0; i < PD::kControllerFullIdRowCount; ++i) {
        EXPECT_STREQ(rows[i].firmwareFamily, "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW");
        EXPECT_EQ(rows[i].pciVendorId, rows[0].pciVendorId);
        deviceIds.insert(rows[i].pciDeviceId);
    }
    EXPECT_EQ(deviceIds.size(), 4u);

    const auto boards = PD::ControllerBoards();
    EXPECT_EQ(boards.size(), 128u);
    std::set<std::string> keys;
    std::map<std::string, std::string> family;
    for (const auto& board : boards) {
        keys.insert(board.subsystemId);
        auto [it, added] = family.emplace(board.controllerName, board.firmwareFamily);
        EXPECT_EQ(it->second, board.firmwareFamily) << board.controllerName;  // one family per name
    }
    EXPECT_EQ(keys.size(), 120u);
    EXPECT_EQ(family.size(), 110u);
    std::map<std::string, int> perFamily;
    for (const auto& [name, fam] : family) {
        ++perFamily[std::string(fam).substr(std::string("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_").size())];
    }
    const std::map<std::string, int> expected = {{"VARROW", 53},   {"CADDOW", 11},  {"BRANNOCK", 9}, {"TVX_KESTLE", 9},
                                                 {"CORVELL", 8},   {"DUNMERE", 7},  {"OSTRAND", 6},  {"PELORIN", 2},
                                                 {"FELDSPAR", 2},  {"MIRREL", 2},   {"SAS", 1}};
    EXPECT_EQ(perFamily, expected);

    const auto marketing = PD::ControllerMarketingNames();
    EXPECT_EQ(marketing.size(), 113u);
    std::set<std::string> named;
    for (const auto& row : marketing) {
        EXPECT_TRUE(named.insert(row.controllerName).second) << row.controllerName;
    }
    for (const auto& [name, fam] : family) {
        EXPECT_EQ(named.count(name), 1u) << name;  // every board name has a marketing name
    }
    for (std::size_t i = 0; i < PD::kControllerFullIdRowCount; ++i) {
        EXPECT_EQ(named.count(rows[i].controllerName), 1u) << rows[i].controllerName;
    }
    EXPECT_EQ(Sim::MarketingNameOf(PD::kGenericControllerName), "Orrin Array Controller");

    const auto supported = PD::SupportedControllerNames();
    EXPECT_EQ(supported.size(), 54u);
    EXPECT_EQ(std::set<std::string>(supported.begin(), supported.end()).size(), 54u);
    for (const char* name : supported) {
        EXPECT_TRUE(Sim::FindBoard(name).has_value()) << name;
        EXPECT_STRNE(name, PD::kGenericControllerName);
    }
    EXPECT_EQ(PD::HostBusAdapterControllerNames().size(), 20u);
    for (const char* name : PD::HostBusAdapterControllerNames()) {
        EXPECT_EQ(family[name], "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW") << name;
    }
    EXPECT_EQ(PD::Firmware204UpgradeControllerNames().size(), 3u);
    EXPECT_EQ(family.count(PD::EncryptionLockoutControllerName()), 1u);
    EXPECT_EQ(std::string(PD::ReversedLogicalIdentifierSubsystemId()).size(), 8u);
}

TEST(ProductDataTest, LookupsFollowTheTableRules)
{
    // A later entry for an identifier replaces the earlier one: the first
    // entry's identifier ends with another name.
    const auto boards = PD::ControllerBoards();
    std::string laterName;
    for (const auto& board : boards) {
        if (std::string(board.subsystemId) == boards[0].subsystemId) {
            laterName = board.controllerName;
        }
    }
    EXPECT_NE(laterName, boards[0].controllerName);
    const unsigned long key = std::stoul(boards[0].subsystemId);
    Sim::PciIdentity ids;
    ids.subsystemVendorId = static_cast<std::uint16_t>(key >> 16);
    ids.subsystemId = static_cast<std::uint16_t>(key & 0xFFFF);
    EXPECT_EQ(Sim::FindCodeName(ids), laterName);

    // All four identifiers of a full row win over the subsystem identifier.
    const auto& row = PD::ControllerFullIdRows()[0];
    Sim::PciIdentity full{row.pciVendorId, row.pciDeviceId, row.subsystemVendorId, row.subsystemDeviceId};
    Sim::PciIdentity sameSubsystem = full;
    sameSubsystem.deviceId = 0x7777;
    EXPECT_EQ(Sim::FindCodeName(full), row.controllerName);
    EXPECT_FALSE(Sim::FindCodeName(sameSubsystem).empty());
    EXPECT_NE(Sim::FindCodeName(sameSubsystem), row.controllerName);

    // A board found by code name gives identifiers that lead back to it.
    for (const char* name : PD::SupportedControllerNames()) {
        const auto board = Sim::FindBoard(name);
        ASSERT_TRUE(board);
        EXPECT_EQ(Sim::FindCodeName(board->pci), name);
        EXPECT_FALSE(board->family.empty());
    }
    EXPECT_FALSE(Sim::FindBoard("NOSUCHBOARD").has_value());
}

TEST(ProductDataTest, EnclosureTablesHaveTheirShape)
{
    // Seven model groups from twenty product ids, one of them with a
    // 10-character key; all other keys and ids are 16 characters.
    std::map<std::string, int> groups;
    for (const auto& row : PD::EnclosureGroupRows()) {
        EXPECT_EQ(std::string(row.productId).size(), 16u) << row.productId;
        ++groups[row.groupKey];
    }
    EXPECT_EQ(PD::EnclosureGroupRows().size(), 20u);
    ASSERT_EQ(groups.size(), 7u);
    std::multiset<int> sizes;
    int shortKeys = 0;
    for (const auto& [key, count] : groups) {
        sizes.insert(count);
        shortKeys += key.size() == 10 ? 1 : 0;
        EXPECT_TRUE(key.size() == 10 || key.size() == 16) << key;
    }
    EXPECT_EQ(sizes, (std::multiset<int>{1, 2, 2, 3, 3, 4, 5}));
    EXPECT_EQ(shortKeys, 1);
    EXPECT_EQ(groups[PD::InternalVariantGroupKey()], 2);
    EXPECT_EQ(groups[PD::ExternalVariantGroupKey()], 1);
    EXPECT_EQ(std::string(PD::InternalEnclosurePrefix()).size(), 3u);
    // No source id begins with a prefix: those never reach the group table.
    for (const auto& row : PD::EnclosureGroupRows()) {
        EXPECT_NE(std::string(row.productId).rfind(PD::InternalEnclosurePrefix(), 0), 0u);
        EXPECT_NE(std::string(row.productId).rfind(PD::ExternalEnclosurePrefix(), 0), 0u);
    }
    // The 22-slot model set is the five-id group.
    std::string twentyTwo;
    for (const auto& [key, count] : groups) {
        if (count == 5) {
            twentyTwo = key.substr(0, key.find_last_not_of(' ') + 1);
        }
    }
    EXPECT_EQ(twentyTwo, PD::TwentyTwoSlotEnclosureModel());

    EXPECT_EQ(PD::EnclosureMarketingNames().size(), 19u);
    int groupKeys = 0;
    for (const auto& row : PD::EnclosureMarketingNames()) {
        groupKeys += groups.count(row.key) != 0 ? 1 : 0;
    }
    EXPECT_EQ(groupKeys, 3);
    const auto sep = PD::SepMarketingNames();
    EXPECT_EQ(sep.size(), 10u);
    std::set<std::string> names;
    for (const auto& row : sep) {
        names.insert(row.marketingName);
    }
    EXPECT_EQ(names.size(), 9u);  // two ids share one name
    EXPECT_EQ(PD::SevenSlotEnclosureModels().size(), 3u);
    for (const char* model : PD::SevenSlotEnclosureModels()) {
        for (const auto& row : PD::EnclosureGroupRows()) {
            EXPECT_NE(std::string(row.productId).substr(0, std::string(model).size() + 1), std::string(model) + " ");
        }
    }
    EXPECT_EQ(PD::ConfigurationModeEnclosureProducts().size(), 2u);
    EXPECT_EQ(PD::ZoningEnclosureProducts().size(), 3u);
    EXPECT_STREQ(PD::ZoningEnclosureProducts()[0], "SXB24 ENCL G1   ");
}

TEST(ProductDataTest, RecordProcessorNamesAreWholeProductIds)
{
    // Compared as whole texts with what the enclosure name table gives, so
    // every name is a padded 16-character id and none is listed twice.
    EXPECT_EQ(std::string(PD::ExpanderCardName()).size(), 16u);
    const auto names = PD::RecordEnclosureNames();
    ASSERT_EQ(names.size(), 8u);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 8u);
    for (const char* name : names)
        EXPECT_EQ(std::string(name).size(), 16u) << name;
    EXPECT_STREQ(names[0], "SXB24 FAMILY    ");
    EXPECT_EQ(distinct.count(PD::ExpanderCardName()), 0u);
}

TEST(ProductDataTest, TamberBoardsAreBoardsOfTheTable)
{
    // dwBoardID holds the subsystem device id in its upper half.
    EXPECT_EQ(PD::SwapWordHalves(0x18121F3Au), 0x1F3A1812u);
    EXPECT_EQ(PD::SwapWordHalves(PD::SwapWordHalves(0x12345678u)), 0x12345678u);

    const auto ids = PD::TamberBoardIds();
    ASSERT_EQ(ids.size(), PD::kTamberBoardIdCount);
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(ids.front(), 0x1F3A1810u);
    EXPECT_EQ(ids.back(), 0x1F3A1212u);
    std::map<std::string, std::string> familyOf;
    for (const auto& board : PD::ControllerBoards())
        familyOf[board.subsystemId] = board.firmwareFamily;
    for (const std::uint32_t id : ids) {
        const auto family = familyOf.find(std::to_string(id));
        ASSERT_NE(family, familyOf.end()) << std::hex << id;
        EXPECT_TRUE(family->second == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL" ||
                    family->second == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELORIN")
            << family->second;
    }
}

} // namespace
