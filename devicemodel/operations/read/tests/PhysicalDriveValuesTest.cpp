// Value rules of the physical-drive read that no simulated drive needs to
// show: rounding, firmware comparison, port modes, sanitize patterns and
// progress, the sanitize whitelist, and the status fields' places.
#include "common/ProductData.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"
#include "devicemodel/operations/settings/Sanitize.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/StructureLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace ReadTest {
namespace {

// The pair 10049 and 10050 pins the border: 10049 goes down to 10000, while 10050, exactly
// halfway, goes up to 10100. The pair with 49 shows that a small nonzero speed comes out as 0.
TEST(PhysicalDriveValues, RotationalSpeedRoundsToTheNearestHundredHalfUp)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {7200, 7200}, {15015, 15000}, {10049, 10000}, {10050, 10100}, {49, 0}};
    for (const auto& [rpm, rounded] : cases)
        EXPECT_EQ(Operations::RoundedRotationalSpeed(rpm), rounded) << rpm;
}

TEST(PhysicalDriveValues, FirmwareComparesByteForByteAndTheQuirkOnlyForItsRevisions)
{
    // The first argument is the drive's revision, the second the minimum. The order is that of the
    // characters, not of the numbers in them: "B100" passes against "A103" because B sorts after
    // A, although 100 is less than 103.
    EXPECT_TRUE(Operations::NeedsFirmwareUpdate("A101", "A103"));
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("A103", "A103"));
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("B100", "A103"));
    EXPECT_TRUE(Operations::NeedsFirmwareUpdate("A10", "A103"));  // a proper prefix is less
    // An empty minimum means that none is set, so no revision falls below it.
    EXPECT_FALSE(Operations::NeedsFirmwareUpdate("A101", ""));

    // The quirk gives a minimum only when model and revision both match. The loop tries each
    // listed revision; the two checks after it change one input at a time and must get an empty
    // text back.
    const auto& quirk = Common::ProductData::MinimumFirmwareQuirk();
    // A character lost from or added to the model text shows up here, even while the checks below,
    // which use that same text, still pass.
    EXPECT_EQ(std::strlen(quirk.model), 19u);
    for (const char* revision : quirk.affectedRevisions)
        EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, revision, ""), quirk.minimumRevision);
    // A drive already at the minimum is not an affected one, so the quirk gives it nothing to
    // reach.
    EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, quirk.minimumRevision, ""), "");
    EXPECT_EQ(Operations::MinimumGoodFirmware("ORRIN   OHS300G", quirk.affectedRevisions[0], ""), "");
    // A reported minimum always wins.
    EXPECT_EQ(Operations::MinimumGoodFirmware(quirk.model, quirk.affectedRevisions[0], "ZZ99"), "ZZ99");
}

TEST(PhysicalDriveValues, PortModesAndErasePatterns)
{
    // Modes 0 and 2 have names of their own. A number without one, here 7, must give the UNKNOWN
    // text and not an empty value.
    EXPECT_EQ(Operations::PortModeValue(0), "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    EXPECT_EQ(Operations::PortModeValue(2), "ATTR_VALUE_PORT_MODE_MIXED");
    EXPECT_EQ(Operations::PortModeValue(7), "ATTR_VALUE_PORT_MODE_UNKNOWN");

    // Bits 5 to 7 of the word choose the pattern. For 4 and 5, bits 3 and 4 then choose the
    // sanitize method: 5 << 5 | 1 << 3 is 160 + 8 = 168, a block erase. The number in the text is
    // not always the value plus one: 0 gives pattern 1 and 3 gives pattern 4, but 7 gives pattern
    // 2.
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
    // Progress is a fraction of the 16-bit range: 0x8000 is 32768 of 65536, so 50. The top value
    // 0xFFFF has to read 100; a truncating division by 65536 would stop at 99.
    EXPECT_EQ(Operations::SanitizeProgressPercent(0x8000), 50);
    EXPECT_EQ(Operations::SanitizeProgressPercent(0xFFFF), 100);
    EXPECT_EQ(Operations::SanitizeProgressPercent(0), 0);
}

TEST(PhysicalDriveValues, WhitelistWantsTheVendorPrefixAndWholeModels)
{
    const auto list = Common::ProductData::SanitizeWhitelist();
    // An empty string ends the list, hence one entry more than the model count. The size is
    // asserted, not just expected, because back() and list[0] below need a list with entries.
    ASSERT_EQ(list.size(), Common::ProductData::kSanitizeWhitelistModelCount + 1);
    EXPECT_STREQ(list.back(), "");
    // Comparing i + 1 with the size leaves out the terminator without computing size() - 1, which
    // would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_EQ(std::strlen(list[i]), 11u) << list[i];

    // A helper of no drive: nothing reported, so only the list decides.
    Operations::Sanitize sanitize(Core::DevicePtr{});
    const std::string model = list[0];
    // The text is cut to 40 characters, the size of sDriveModel, so it has the shape of the
    // reported field: vendor prefix, model, then blanks.
    EXPECT_TRUE(sanitize.IsWhitelistedDrive(("QS " + model + "                          ").substr(0, 40)));
    // The same listed model is refused when the "QS " prefix is missing.
    EXPECT_FALSE(sanitize.IsWhitelistedDrive((model + std::string(40, ' ')).substr(0, 40)));
    // Eight of the 11 characters are not enough. Accepting a mere beginning would also let in
    // models that are not on the list.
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
    // Offsets and sizes are in bytes, and the fields are packed: sDriveModel starts at 12 and
    // takes 40, so sDriveSerialNumber follows at 52, and the 8-byte qwBIGTotalBlockCount sits at
    // 122, which is no multiple of 8. A change to the layout that moves a field has to be matched
    // here.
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
        // Fields are found by name at run time, so a misspelt name still compiles. The ASSERT
        // after the lookup stops the test before an empty result is dereferenced.
        const auto location = Structures::LocateField("PHYSICAL_DRIVE_STATUS", place.field);
        ASSERT_TRUE(location) << place.field;
        EXPECT_EQ(location->offset, place.offset) << place.field;
        EXPECT_EQ(location->size, place.size) << place.field;
    }
}

// One row of the status rule: the status fields to write, whether the drive carries the
// transient-data attribute beforehand, and the status expected. The name only labels a failure.
struct StatusCase {
    const char* name;
    // Fields that a row doesn't list keep the value that Make() gives them.
    std::map<std::string, std::uint64_t> fields;
    bool transientDataDrive;
    const char* status;
};

// A drive without a controller: no erase query and no sanitize probe, so
// the status comes from the identify fields alone.
TEST(PhysicalDriveValues, StatusRuleTakesTheFirstRowThatHolds)
{
    // Several rows set two conditions at once to fix their order. Without bDeviceFlags, reason 55
    // gives the PSA text and 1 the plain failure. With it, 0x600 in wExtraDeviceFlags beats
    // bTVXSupport, while 0x400 alone is harmless. bTVXSupport beats the transient-data attribute,
    // which in turn beats the predictive failure of bMoreDeviceFlags 0x07. In that byte, bits 0
    // and 2 (0x05) count only with bit 1 or bit 3 beside them (0x07, 0x0D). Rows expecting OK need
    // dwTotalBlocks, or they would end as SIZE_NOT_VALID.
    const StatusCase cases[] = {
        {"gone, failed by predictive spare activation", {{"bLastFailureReason", 55}}, false,
         "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA"},
        {"gone", {{"bLastFailureReason", 1}}, false, "ATTR_VALUE_STATUS_FAILED"},
        {"worn out beats an unsupported drive", {{"bDeviceFlags", 1}, {"wExtraDeviceFlags", 0x600}, {"bTVXSupport", 1}},
         false, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
        {"wear-gauge data alone", {{"bDeviceFlags", 1}, {"wExtraDeviceFlags", 0x400}, {"dwTotalBlocks", 8}}, false,
         "ATTR_VALUE_STATUS_OK"},
        {"unsupported", {{"bDeviceFlags", 1}, {"bTVXSupport", 1}}, true, "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
        {"transient data", {{"bDeviceFlags", 1}, {"bMoreDeviceFlags", 0x07}}, true,
         "ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE"},
        {"flags 0x05", {{"bDeviceFlags", 1}, {"bMoreDeviceFlags", 0x05}, {"dwTotalBlocks", 8}}, false,
         "ATTR_VALUE_STATUS_OK"},
        {"flags 0x07", {{"bDeviceFlags", 1}, {"bMoreDeviceFlags", 0x07}}, false, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
        {"flags 0x0D", {{"bDeviceFlags", 1}, {"bMoreDeviceFlags", 0x0D}}, false, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
        {"flags 0x0A", {{"bDeviceFlags", 1}, {"bMoreDeviceFlags", 0x0A}, {"dwTotalBlocks", 8}}, false,
         "ATTR_VALUE_STATUS_OK"},
        {"reported only", {{"bDeviceFlags", 2}, {"dwTotalBlocks", 8}}, false, "ATTR_VALUE_STATUS_OK"},
        {"no blocks", {{"bDeviceFlags", 1}}, false, "ATTR_VALUE_STATUS_SIZE_NOT_VALID"},
    };
    for (const StatusCase& c : cases) {
        // A new buffer and a new drive for each row keep the fields and attributes of one row out
        // of the next.
        Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
        for (const auto& [field, value] : c.fields)
            ASSERT_TRUE(Structures::WriteField("PHYSICAL_DRIVE_STATUS", field, buffer.ByteSpan(), value)) << field;
        Schema::PhysicalDrive drive("a", 0, 2);
        // The attribute must be on the drive before the publish call, since the status rule takes
        // it as an input.
        if (c.transientDataDrive)
            drive.SetAttribute(
                Core::NamedAttribute("ATTR_NAME_TRANSIENT_DATA_DRIVE", "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE"));
        const Operations::PhysicalDriveStatusFields status(buffer);
        Operations::Sanitize sanitize(drive);
        Operations::PublishStatusAndIdentity(drive, Core::DevicePtr(), Core::DevicePtr(), status, sanitize);
        EXPECT_EQ(drive.GetValueFor("ATTR_NAME_STATUS"), c.status) << c.name;
    }
}

TEST(PhysicalDriveValues, BlockCountDefersToTheBigCountOnlyOnControllersOfLargeDrives)
{
    Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
    ASSERT_TRUE(Structures::WriteField("PHYSICAL_DRIVE_STATUS", "bDeviceFlags", buffer.ByteSpan(), 1));
    // This is the largest 32-bit number, 4294967295, while 7814037168 fits only the 64-bit field.
    // The published text therefore shows which of the two counts was taken.
    ASSERT_TRUE(Structures::WriteField("PHYSICAL_DRIVE_STATUS", "dwTotalBlocks", buffer.ByteSpan(), 0xFFFFFFFFu));
    ASSERT_TRUE(
        Structures::WriteField("PHYSICAL_DRIVE_STATUS", "qwBIGTotalBlockCount", buffer.ByteSpan(), 7814037168u));
    const Operations::PhysicalDriveStatusFields status(buffer);
    // Any device serves as the controller: the read looks at its attributes only.
    const Core::DevicePtr controller(new Schema::PhysicalDrive("c", 0, 2));
    // The controller is shared by both passes, so the second SetAttribute replaces the FALSE of
    // the first. The drive is new in each pass and carries nothing over.
    for (const bool large : {false, true}) {
        controller->SetAttribute(Core::NamedAttribute(
            "ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
            large ? "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE"
                  : "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE"));
        Schema::PhysicalDrive drive("a", 0, 2);
        Operations::Sanitize sanitize(drive);
        Operations::PublishStatusAndIdentity(drive, controller, controller, status, sanitize);
        EXPECT_EQ(drive.GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), large ? "7814037168" : "4294967295");
        // The marketing count follows whichever block count was chosen. For 7814037168 it is
        // 8589934592, which is 2 to the power of 33.
        EXPECT_EQ(drive.GetValueFor("ATTR_NAME_MARKETING_BLOCKS"), large ? "8589934592" : "4509715670");
    }
}

TEST(PhysicalDriveValues, BootTargetIsEitherBootVolumeOfTheController)
{
    // One drive goes through three calls while the controller gains one boot volume at a time. A
    // controller without a boot volume must not count as a match, and neither must one whose
    // volume has another ID.
    const Core::DevicePtr controller(new Schema::PhysicalDrive("c", 0, 2));
    Schema::PhysicalDrive drive("a", 0, 2);
    drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_UNIQUE_ID", "00AA"));
    Operations::PublishBootTarget(drive, controller);
    EXPECT_FALSE(drive.HasAttribute("ATTR_NAME_BOOT_TARGET"));

    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY", "00BB"));
    Operations::PublishBootTarget(drive, controller);
    EXPECT_FALSE(drive.HasAttribute("ATTR_NAME_BOOT_TARGET"));
    // The primary stays at 00BB, so only the secondary can bring about the match.
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", "00AA"));
    Operations::PublishBootTarget(drive, controller);
    EXPECT_EQ(drive.GetValueFor("ATTR_NAME_BOOT_TARGET"), "ATTR_VALUE_BOOT_TARGET_TRUE");
}

// Builds a status buffer from numbers and texts given by field name. The checks are EXPECT because
// a gtest ASSERT contains a plain return and doesn't compile in a function that returns a value.
Schema::PhysicalDriveStatusBuffer StatusWith(const std::map<std::string, std::uint64_t>& fields,
                                             const std::map<std::string, std::string>& texts = {})
{
    Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
    for (const auto& [field, value] : fields)
        EXPECT_TRUE(Structures::WriteField("PHYSICAL_DRIVE_STATUS", field, buffer.ByteSpan(), value)) << field;
    // Texts go in as raw characters, without terminator or padding. When a text is shorter than
    // its field, the bytes after it stay as Make() left them.
    for (const auto& [field, text] : texts) {
        const auto bytes = Structures::FieldBytes("PHYSICAL_DRIVE_STATUS", field, buffer.ByteSpan());
        EXPECT_TRUE(bytes && text.size() <= bytes->size()) << field;
        if (bytes)
            std::copy(text.begin(), text.end(), bytes->begin());
    }
    return buffer;
}

TEST(PhysicalDriveValues, UnknownPortBoxAndBayAndBlankLongNames)
{
    const Core::DevicePtr controller(new Schema::PhysicalDrive("c", 0, 2));
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                                                  "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"));
    const auto buffer = StatusWith({{"bPhysicalBox", 255}, {"bPhysicalBay", 255}},
                                   {{"sPhysicalPort", "??"}, {"bLongConnectorName", "      "}});
    Schema::PhysicalDrive drive("a", 0, 2);
    Operations::PublishPortBoxBay(drive, controller, Operations::PhysicalDriveStatusFields(buffer));
    EXPECT_EQ(drive.GetValueFor("ATTR_NAME_PORT"), "ATTR_VALUE_PORT_UNKNOWN");
    EXPECT_EQ(drive.GetValueFor("ATTR_NAME_BOX"), "ATTR_VALUE_BOX_UNKNOWN");
    EXPECT_EQ(drive.GetValueFor("ATTR_NAME_BAY"), "ATTR_VALUE_BAY_UNKNOWN");
}

TEST(PhysicalDriveValues, OnePathLeftRemovesAnEarlierPathList)
{
    const Core::DevicePtr controller(new Schema::PhysicalDrive("c", 0, 2));
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"));
    Schema::PhysicalDrive drive("a", 0, 2);
    // Present map 0x03 has bits 0 and 1 set, one for each of the two ports given, so the list gets
    // two entries.
    const auto twoPaths = StatusWith({{"bRedundantPathPresentMap", 0x03}, {"bMultiPathBox2", 4}},
                                     {{"sMultiPathPort1", "1E"}, {"sMultiPathPort2", "2E"}});
    Operations::PublishMultiDomainPaths(drive, controller, Operations::PhysicalDriveStatusFields(twoPaths));
    EXPECT_EQ(drive.GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList().Size(), 2u);

    // With no present bit and only bit 0 of the failure map set, a single path is left. The drive
    // still carries the two-entry list from the first call, so the step has to remove it; merely
    // not writing a new one would leave the old paths in place.
    const auto onePath = StatusWith({{"bRedundantPathFailureMap", 0x01}}, {{"sMultiPathPort1", "1E"}});
    Operations::PublishMultiDomainPaths(drive, controller, Operations::PhysicalDriveStatusFields(onePath));
    EXPECT_FALSE(drive.HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS"));
}

} // namespace
} // namespace ReadTest
