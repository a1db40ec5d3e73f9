// Value rules of the physical-drive read that no simulated drive needs to
// show: rounding, firmware comparison, port modes, sanitize patterns and
// progress, the sanitize whitelist, and the status fields' places.
#include "common/ProductData.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"
#include "devicemodel/operations/settings/Sanitize.h"
#include "devicemodel/structures/StructureLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ReadTest {
namespace {

TEST(PhysicalDriveValues, RotationalSpeedRoundsToTheNearestHundredHalfUp)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {7200, 7200}, {15015, 15000}, {10049, 10000}, {10050, 10100}, {49, 0}};
    for (const auto& [rpm, rounded] : cases)
        EXPECT_EQ(Operations::RoundedRotationalSpeed(rpm), rounded) << rpm;
}

TEST(PhysicalDriveValues, FirmwareComparesByteForByteAndTheQuirkOnlyForItsRevisions)
{
    EXPECT_TRUE(Operations::NeedsFirmwareUpdate("A101", "A103"));
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("A103", "A103"));
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("B100", "A103"));
    EXPECT_TRUE(Operations::NeedsFirmwareUpdate("A10", "A103"));  // a proper prefix is less
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("A101", ""));

    const auto& quirk = Common::ProductData::MinimumFirmwareQuirk();
    EXPECT_EQ(std::strlen(quirk.model), 19u);
    for (const char* revision : quirk.affectedRevisions)
        EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, revision, ""), quirk.minimumRevision);
    EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, quirk.minimumRevision, ""), "");
    EXPECT_EQ(Operations::MinimumGoodFirmware("ORRIN   OHS300G", quirk.affectedRevisions[0], ""), "");
    // A reported minimum always wins.
    EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, quirk.affectedRevisions[0], "ZZ99"), "ZZ99");
}

TEST(PhysicalDriveValues, PortModesAndErasePatterns)
{
    EXPECT_EQ(Operations::PortModeValue(0), "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    EXPECT_EQ(Operations::PortModeValue(2), "ATTR_VALUE_PORT_MODE_MIXED");
    EXPECT_EQ(Operations::PortModeValue(7), "ATTR_VALUE_PORT_MODE_UNKNOWN");

    const std::pair<std::uint16_t, const char*> patterns[] = {
        {0 << 5, "ATTR_VALUE_ERASE_PATTERN_1"},
        {3 << 5, "ATTR_VALUE_ERASE_PATTERN_4"},
        {6 << 5, "ATTR_VALUE_ERASE_PATTERN_UNMAP"},
        {7 << 5, "ATTR_VALUE_ERASE_PATTERN_2"},
        {4 << 5 | 0 << 3, "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        {5 << 5 | 1 << 3, "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
        {4 << 5 | 2 << 3, "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"},
        {5 << 5 | 3 << 3, "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN"},
    };
    for (const auto& [word, text] : patterns)
        EXPECT_EQ(Operations::ErasePatternValue(word), text) << word;
    EXPECT_EQ(Operations::SanitizeProgressPercent(0x8000), 50);
    EXPECT_EQ(Operations::SanitizeProgressPercent(0xFFFF), 100);
    EXPECT_EQ(Operations::SanitizeProgressPercent(0), 0);
}

TEST(PhysicalDriveValues, WhitelistWantsTheVendorPrefixAndWholeModels)
{
    const auto list = Common::ProductData::SanitizeWhitelist();
    ASSERT_EQ(list.size(), Common::ProductData::kSanitizeWhitelistModelCount + 1);
    EXPECT_STREQ(list.back(), "");
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_EQ(std::strlen(list[i]), 11u) << list[i];

    // A helper of no drive: nothing reported, so only the list decides.
    Operations::Sanitize sanitize(Core::DevicePtr{});
    const std::string model = list[0];
    EXPECT_TRUE(sanitize.IsWhitelistedDrive(("QS " + model + "                          ").substr(0, 40)));
    EXPECT_FALSE(sanitize.IsWhitelistedDrive((model + std::string(40, ' ')).substr(0, 40)));
    EXPECT_FALSE(sanitize.IsWhitelistedDrive("QS " + model.substr(0, 8)));
    EXPECT_FALSE(sanitize.IsSanitizeSupported());
}

TEST(PhysicalDriveValues, StatusFieldsSitWhereTheReadExpectsThem)
{
    struct Place {
        const char* field;
        std::size_t offset;
        std::size_t size;
    };
    const Place places[] = {
        {"wLogicalBlockSize", 2, 2},       {"dwTotalBlocks", 4, 4},          {"dwReservedBlocks", 8, 4},
        {"sDriveModel", 12, 40},           {"sDriveSerialNumber", 52, 40},   {"sDriveFirmwareRevision", 92, 8},
        {"bBrindleDriveStamped", 101, 1},  {"bLastFailureReason", 102, 1},   {"bDeviceFlags", 103, 1},
        {"bMoreDeviceFlags", 104, 1},      {"bEvenMoreDeviceFlags", 107, 1}, {"sPhysicalPort", 112, 2},
        {"bPhysicalBox", 114, 1},          {"bPhysicalBay", 115, 1},         {"dwRPM", 116, 4},
        {"bDeviceType", 120, 1},           {"qwBIGTotalBlockCount", 122, 8}, {"bWWID", 142, 20},
        {"wPHYCount", 194, 2},             {"bTVXSupport", 1221, 1},         {"wExtraDeviceFlags", 1222, 2},
        {"bRedundantPathPresentMap", 1736, 1}, {"bRedundantPathFailureMap", 1737, 1},
        {"bActivePathNumber", 1738, 1},    {"sMultiPathPort1", 1739, 2},     {"bMultiPathBox1", 1755, 1},
        {"sMinimumGoodFirmwareRevision", 1764, 8}, {"bCurrentTemperature", 1792, 1},
        {"bTemperatureThreshold", 1793, 1}, {"bMaximumTemperature", 1794, 1},
        {"bLogicalBlocksPerPhysicalBlock", 1795, 1}, {"dwMiscDriveFlags", 1932, 4},
        {"bConnectorMode", 1946, 1},       {"bConnectorInfo", 1947, 4},      {"bLongConnectorName", 1951, 64},
        {"bDeviceUniqueID", 2015, 16},
    };
    for (const Place& place : places) {
        const auto location = Structures::LocateField("PHYSICAL_DRIVE_STATUS", place.field);
        ASSERT_TRUE(location) << place.field;
        EXPECT_EQ(location->offset, place.offset) << place.field;
        EXPECT_EQ(location->size, place.size) << place.field;
    }
}

} // namespace
} // namespace ReadTest
