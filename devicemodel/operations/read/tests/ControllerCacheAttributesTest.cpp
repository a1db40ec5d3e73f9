// The cache publishers on hand-built cache configuration answers.
#include "common/ProductData.h"
#include "devicemodel/operations/read/ControllerCacheAttributes.h"
#include "devicemodel/operations/read/tests/AnswerFixtures.h"

namespace ReadTest {
namespace {

using Operations::Answers::CacheConfigStatus;

// Field names are resolved in the CACHE_CONFIG_STATUS layout, so a test names just the bytes it
// cares about. The tests below count on an unnamed field reading as zero: an answer without
// bBoardPresent stands for a controller with no cache board.
CacheConfigStatus Cache(Fields fields)
{
    return Answer<Interface::SysMod::SenseControllerCacheConfigStatusTrait>("CACHE_CONFIG_STATUS", fields);
}

// Runs the cache publisher against the fixture's device and reads the outcome back as attributes.
// Whatever the publisher takes from the device and not from the answers, such as the controller
// name and firmware version, has to be Set before Publish is called.
class CacheAttributes : public PublisherTable {
protected:
    void Publish(const CacheConfigStatus& cache, const Schema::IdentifyControllerBuffer& identify = Identify({}),
                 const Operations::Answers::SubsystemParameters& subsystem = {})
    {
        Operations::PublishCacheStatus(operation, Controller(), cache, identify, subsystem);
    }

    // The failed batteries' numbers, blank-separated.
    std::string FailedList() const
    {
        // A number gets a blank in front whenever the text already holds something, so failed bits
        // 0x0005 come out as "0 2" with no blank at either end. With no failed battery the result
        // is the empty string.
        std::string text;
        const Core::AttributeValueList list = device->GetAttribute("ATTR_NAME_BATTERY_FAILED_LIST").ToList();
        for (const Core::AttributeValue& battery : list)
            text += (text.empty() ? "" : " ") + battery.ToString();
        return text;
    }
};

// The status comes from the low flag bits: 0x01 is OK, 0x02 temporarily disabled, 0x04 permanently
// disabled, and none of them not configured. When 0x02 and 0x04 are both set, as in the 0x06 row,
// the permanent status wins. For a disabled cache the code picks the state, and some codes also
// put the controller itself into a problem state.
TEST_F(CacheAttributes, StatusAndStateFollowTheCacheFlagsAndDisableCode)
{
    struct Row {
        std::uint32_t flags;
        std::uint16_t code;
        const char* status;           // "" when absent
        const char* state;            // "" when absent
        const char* controllerState;  // "" when the controller stays as it was
    };
    // Code 34 is one above the code in the last row of the disable table and still yields a state,
    // the general RUN_KDX one. With the cache enabled the code is 0 and the state comes from the
    // flags alone: 0x08 reports data found in the cache, 0x10 possible data loss, bit 5 a detected
    // error.
    const Row rows[] = {
        {0x01 | 0x08, 0, "ATTR_VALUE_CACHE_STATUS_OK", "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE", ""},
        {0x00, 0, "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED", "", ""},
        {0x02, 1, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES", ""},
        {0x02, 0, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD",
         "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {0x04, 17, "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR",
         "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
        {0x06, 33, "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR", ""},
        {0x02, 9, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDX", ""},
        {0x02, 34, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDX", ""},
        // A later bit 19 replaces both the cache state and the controller state.
        {0x04 | 1u << 19, 17, "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED",
         "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE",
         "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED"},
        {0x01 | 0x10, 0, "ATTR_VALUE_CACHE_STATUS_OK", "ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT", ""},
        {0x01 | 1u << 5, 0, "ATTR_VALUE_CACHE_STATUS_OK", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX", ""},
        // Bits 12, 16 and 17 are no errors.
        {0x01 | 1u << 12 | 1u << 16 | 1u << 17, 0, "ATTR_VALUE_CACHE_STATUS_OK", "", ""},
    };
    for (const Row& row : rows) {
        // The base set by std::hex sticks to the stream, so it is switched back before the code,
        // which is easier to match with the rows in decimal.
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << row.flags << " code " << std::dec << row.code);
        // Without a fresh device the controller state written by one row would still be there in
        // the next, and the rows that expect none would fail.
        Renew();
        // An old state is planted so that the rows with an empty state prove removal: the
        // publisher has to take the stale value away, not merely refrain from writing a new one.
        Set("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_STALE");
        Publish(Cache({{"bBoardPresent", 1}, {"dwCacheFlags", row.flags}, {"wCacheDisableCode", row.code}}));
        EXPECT_EQ(Value("ATTR_NAME_CACHE_STATUS"), row.status);
        EXPECT_EQ(Value("ATTR_NAME_CACHE_STATE"), row.state);
        EXPECT_EQ(Value("ATTR_NAME_CONTROLLER_STATE"), row.controllerState);
        // The mask 6 covers both disabled bits, 0x02 and 0x04. Flags 0x04 with bit 19 therefore
        // expect TRUE, while 0x01 with 0x10 reports an error on a cache that is still enabled and
        // expects FALSE.
        EXPECT_EQ(Value("ATTR_NAME_CACHE_DISABLED"),
                  (row.flags & 6) != 0 ? "ATTR_VALUE_CACHE_DISABLED_TRUE" : "ATTR_VALUE_CACHE_DISABLED_FALSE");
    }
}

// Flag 0x02 with disable code 0 gives the wrong-board state and a controller cache problem in the
// table test above. Here the code is again left at 0, but the hardware status byte and the feature
// bits turn the state into the dirty-cache one, and the controller state must then stay unwritten.
TEST_F(CacheAttributes, DirtyCacheExplainsAWrongBoardCode)
{
    Set("ATTR_NAME_LOGICAL_DRIVE_COUNT", "2");
    Publish(Cache({{"bBoardPresent", 1}, {"dwCacheFlags", 0x02}, {"bDetailedVedadirevoHardwareStatus[2]", 1},
                   {"bCacheAutoRev", 7}}),
            Identify({{"pbFeaturesSupported[3]", 0x06}}));
    EXPECT_EQ(Value("ATTR_NAME_CACHE_STATE"), "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE");
    EXPECT_FALSE(Has("ATTR_NAME_CONTROLLER_STATE"));
    EXPECT_EQ(Value("ATTR_NAME_CACHE_AUTO_REVISION"), "7");
}

// Bit n of each mask stands for battery n, and the count says how many bits matter. With two
// batteries, charged bits 0x0001 leave battery 1 uncharged, while 0x0003 is complete. A failed bit
// outranks the charge bits, and with a count of 0 a stray failed bit gives neither a status nor a
// list entry.
TEST_F(CacheAttributes, BatteryStatusCountsOneBitPerBattery)
{
    struct Row {
        std::uint16_t count, charged, failed;
        const char* status;
        const char* failedList;
    };
    const Row rows[] = {
        {2, 0x0001, 0, "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED", ""},
        {2, 0x0003, 0, "ATTR_VALUE_BATTERY_STATUS_OK", ""},
        {2, 0x0001, 0x0002, "ATTR_VALUE_BATTERY_STATUS_FAILED", "1"},
        {3, 0x0000, 0x0005, "ATTR_VALUE_BATTERY_STATUS_FAILED", "0 2"},
        {0, 0x0000, 0x0001, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        Renew();
        Publish(Cache({{"bBoardPresent", 1},
                       {"wBatteryCount", row.count},
                       {"wBatteryStatus", row.charged},
                       {"wFailedBatteries", row.failed}}));
        EXPECT_EQ(Value("ATTR_NAME_BATTERY_STATUS"), row.status);
        EXPECT_EQ(FailedList(), row.failedList);
        // The count is published even for the row with no batteries, where it reads "0" although
        // the battery status is missing.
        EXPECT_EQ(Value("ATTR_NAME_BATTERY_PACK_COUNT"), std::to_string(row.count));
    }
    // Without a board there are no batteries to speak of.
    EXPECT_EQ(Operations::GetBatteryStatusValue(Cache({{"wBatteryCount", 1}, {"wBatteryStatus", 1}})), "");
}

// A size field is shifted left by the shift factor and then doubled. The factor 0x22 keeps its low
// five bits, 2, so the total is 0x100 << 2 = 1024, doubled to 2048. The part without battery
// backing is 64 << 2 = 256, doubled to 512, and the battery-backed part is the difference, 1536.
TEST_F(CacheAttributes, SizesAreShiftedThenDoubled)
{
    Publish(Cache({{"bBoardPresent", 1},
                   {"bMemorySizeShiftFactor", 0x22},  // only the low five bits count
                   {"wTotalMemorySize", 0x100},
                   {"wNonBatteryBackedMemorySize", 0x40},
                   {"wReadCacheSize", 0x10},
                   {"wWriteCacheSize", 0x20},
                   {"bPercentReadCache", 10},
                   {"bPercentWriteCache", 80}}));
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_TOTAL"), "2048");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"), "512");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC"), "1536");
    // The read and write sizes go through the same steps: 16 becomes 64 and then 128, 32 becomes
    // 128 and then 256. They are published because the shares, 10 and 80 percent, do not add up to
    // the whole cache.
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_READ"), "128");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_WRITE"), "256");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_HAS_BBWC"), "ATTR_VALUE_CACHE_HAS_BBWC_TRUE");

    // Shares that fill the cache leave the read and write sizes out; a split
    // cache gives them but no total.
    Renew();
    // No shift factor is given, so 8 is only doubled, to 16. The shares 50 and 50 add up to 100,
    // which suppresses the separate sizes.
    Publish(Cache({{"bBoardPresent", 1}, {"wTotalMemorySize", 8}, {"bPercentReadCache", 50}, {"bPercentWriteCache", 50}}));
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_TOTAL"), "16");
    EXPECT_FALSE(Has("ATTR_NAME_CACHE_SIZE_READ"));
    Renew();
    // Bit 13 of the extended controller flags marks the split cache. It needs ExtendedIdentify,
    // since with a plain Identify answer the extended flags read as clear.
    Publish(Cache({{"bBoardPresent", 1}, {"wTotalMemorySize", 8}, {"wReadCacheSize", 2}}),
            ExtendedIdentify({{"dwEvenMoreControllerFlags", 1u << 13}}));
    EXPECT_FALSE(Has("ATTR_NAME_CACHE_SIZE_TOTAL"));
    EXPECT_EQ(Value("ATTR_NAME_CACHE_SIZE_READ"), "4");
}

// A missing board overrides the rest of the answer: the memory size and battery count given here
// must not show up as attributes.
TEST_F(CacheAttributes, WithoutABoardOnlyTheTransformationCacheIsSized)
{
    // Both values are left over from an imagined earlier read with a board, so the loop below
    // checks that they are removed.
    Set("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK");
    Set("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK");
    Publish(Cache({{"wTotalMemorySize", 8}, {"wBatteryCount", 1}}));
    EXPECT_EQ(Value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), "0");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_BOARD_PRESENT"), "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT"), "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_FALSE");
    for (const char* gone : {"ATTR_NAME_CACHE_STATUS", "ATTR_NAME_CACHE_SIZE_TOTAL", "ATTR_NAME_BATTERY_STATUS",
                             "ATTR_NAME_BATTERY_PACK_COUNT", "ATTR_NAME_CACHE_RATIO"})
        EXPECT_FALSE(Has(gone)) << gone;

    Renew();
    // Expansion memory lives on the controller object, not in the cache answer, so it can be sized
    // with no board at all. The 300 is doubled like the other sizes and gives 600.
    Controller().SetExpansionMemoryFlag(true);
    Controller().SetExpansionMemorySize(300);
    Publish(Cache({}));
    EXPECT_EQ(Value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), "600");
}

TEST_F(CacheAttributes, TransformationCacheIsCappedUnlessExempt)
{
    struct Row {
        const char* name;
        const char* firmware;
        std::uint8_t controllerFlags;
        const char* size;
    };
    // Held in a named string because the rows keep c_str() pointers into it, so it has to outlive
    // them.
    const std::string exempt = Common::ProductData::CacheCapExemptionControllerName();
    const Row rows[] = {
        {"ATTR_VALUE_CONTROLLER_NAME_MARROK", "2.62", 0x00, "65535"},
        {"ATTR_VALUE_CONTROLLER_NAME_MARROK", "2.62", 0x04, "80000"},
        {exempt.c_str(), "1.21", 0x04, "65535"},
        {exempt.c_str(), "1.22", 0x04, "80000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.firmware);
        Renew();
        Set("ATTR_NAME_CONTROLLER_NAME", row.name);
        Set("ATTR_NAME_FIRMWARE_VERSION", row.firmware);
        Controller().SetExpansionMemorySize(40000);
        // One battery with its charge bit set gives a good battery status, which the
        // transformation cache depends on once a board is present. The last case below clears that
        // bit and gets size 0 from the same memory.
        Publish(Cache({{"bBoardPresent", 1}, {"wBatteryCount", 1}, {"wBatteryStatus", 1}}),
                Identify({{"bControllerFlags", row.controllerFlags}}));
        EXPECT_EQ(Value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), row.size);
    }
    // A battery that is not good gives nothing to transform with.
    Renew();
    Controller().SetExpansionMemorySize(40000);
    Publish(Cache({{"bBoardPresent", 1}, {"wBatteryCount", 1}, {"wBatteryStatus", 0}}));
    EXPECT_EQ(Value("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), "0");
}

// The current ratio is taken from the percent shares when they add up to 100, otherwise from the
// sizes as percentages of the total in steps of 5: 3 and 97 of 100 become 5_95, and 33 and 67
// become 35_65. With no logical drives, or nothing usable to compute from, the default ratio is
// repeated.
TEST_F(CacheAttributes, RatioFromSharesOrSizes)
{
    struct Row {
        std::uint8_t logicalDrives;
        std::uint8_t read, write;            // current percents
        std::uint16_t readSize, writeSize, total, nonBatteryBacked;
        std::uint8_t defaultRead, defaultWrite;
        const char* defaultRatio;
        const char* ratio;
    };
    // The default ratio has its own rules. When none of the memory is battery-backed, total equal
    // to nonBatteryBacked, it is 100_0 even if the answer carries defaults of 10 and 90. With
    // battery-backed memory and no defaults given it is 50_50.
    const Row rows[] = {
        {2, 25, 75, 0, 0, 100, 0, 10, 90, "ATTR_VALUE_CACHE_RATIO_10_90", "ATTR_VALUE_CACHE_RATIO_25_75"},
        {2, 0, 0, 3, 97, 100, 0, 0, 0, "ATTR_VALUE_CACHE_RATIO_50_50", "ATTR_VALUE_CACHE_RATIO_5_95"},
        {2, 0, 0, 33, 67, 100, 0, 0, 0, "ATTR_VALUE_CACHE_RATIO_50_50", "ATTR_VALUE_CACHE_RATIO_35_65"},
        {0, 25, 75, 0, 0, 100, 0, 10, 90, "ATTR_VALUE_CACHE_RATIO_10_90", "ATTR_VALUE_CACHE_RATIO_10_90"},
        {2, 0, 0, 0, 0, 100, 100, 10, 90, "ATTR_VALUE_CACHE_RATIO_100_0", "ATTR_VALUE_CACHE_RATIO_100_0"},
        // No total to divide by: the default stands.
        {2, 0, 0, 5, 5, 0, 0, 0, 0, "ATTR_VALUE_CACHE_RATIO_100_0", "ATTR_VALUE_CACHE_RATIO_100_0"},
        {2, 10, 10, 5, 0, 0, 0, 0, 0, "ATTR_VALUE_CACHE_RATIO_100_0", "ATTR_VALUE_CACHE_RATIO_100_0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        Renew();
        // PublishCacheRatio is called directly, so these answers need no board flag and the other
        // cache attributes play no part.
        Operations::PublishCacheRatio(Controller(), Identify({{"bConfiguredLogicalDrives", row.logicalDrives}}),
                                      Cache({{"bPercentReadCache", row.read},
                                             {"bPercentWriteCache", row.write},
                                             {"wReadCacheSize", row.readSize},
                                             {"wWriteCacheSize", row.writeSize},
                                             {"wTotalMemorySize", row.total},
                                             {"wNonBatteryBackedMemorySize", row.nonBatteryBacked},
                                             {"bDefaultPercentReadCache", row.defaultRead},
                                             {"bDefaultPercentWriteCache", row.defaultWrite}}));
        EXPECT_EQ(Value("ATTR_NAME_DEFAULT_CACHE_RATIO"), row.defaultRatio);
        EXPECT_EQ(Value("ATTR_NAME_CACHE_RATIO"), row.ratio);
    }
}

// Controllers with a fixed ratio publish neither ratio attribute, even with a board and memory
// present. The second half covers the firmware minimum for surface analysis, which is looked up by
// controller name.
TEST_F(CacheAttributes, FixedRatioModelsAndSurfaceFirmwareTable)
{
    Set("ATTR_NAME_CONTROLLER_NAME", Common::ProductData::FixedCacheRatioControllerNames()[1]);
    Publish(Cache({{"bBoardPresent", 1}, {"wTotalMemorySize", 8}}));
    EXPECT_FALSE(Has("ATTR_NAME_CACHE_RATIO"));
    EXPECT_FALSE(Has("ATTR_NAME_DEFAULT_CACHE_RATIO"));

    const auto table = Common::ProductData::SurfaceAnalysisFirmwareRows();
    // The size is asserted, not just expected, because rows 2 and 6 are indexed right after it.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(std::string(table[2].controllerName), Common::ProductData::CacheCapExemptionControllerName());
    EXPECT_FLOAT_EQ(table[6].minimumVersion, 5.18f);
    struct Row {
        const char* firmware;
        const char* needsUpdate;
    };
    // The version text is read as a number and compared with the row's minimum of 5.18. A leading
    // blank and a trailing letter do no harm, so " 5.18b" equals the minimum and needs no update.
    // An empty version counts as too old.
    for (const Row& row : {Row{"5.17", "TRUE"}, Row{" 5.18b", "FALSE"}, Row{"", "TRUE"}, Row{"9", "FALSE"}}) {
        Renew();
        Set("ATTR_NAME_CONTROLLER_NAME", table[6].controllerName);
        Set("ATTR_NAME_FIRMWARE_VERSION", row.firmware);
        Publish(Cache({{"bBoardPresent", 1}}));
        EXPECT_EQ(Value("ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE"),
                  std::string("ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_") + row.needsUpdate)
            << row.firmware;
    }
}

// Optional fields are published only if the structure length reported by the controller reaches
// them. At 1258 bytes the data width is still inside, but the transfer rate is not, so its 2400 is
// ignored although the bytes were written.
TEST_F(CacheAttributes, CacheModuleMemoryNeedsTheFieldsInTheAnswer)
{
    auto subsystem = Answer<Interface::SysMod::SenseSubsystemInformationTrait>(
        "SUBSYSTEM_PARAMETERS",
        {{"dwTotalStructureLength", 1258}, {"wCacheModuleDataWidth", 72}, {"wCacheModuleXferRate", 2400}});
    Publish(Cache({{"bBoardPresent", 1}}), Identify({}), subsystem);
    EXPECT_EQ(Value("ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH"), "72");
    EXPECT_FALSE(Has("ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE"));
}

TEST(CacheDisableStateTable, HasItsRows)
{
    // The row for code 0 carries the problem flag that produces the controller cache problem in
    // the status test, and code 33 is the cable error used there. Adding or removing a table row
    // means changing the size here.
    const auto table = Operations::CacheDisableStates();
    ASSERT_EQ(table.size(), 28u);
    EXPECT_EQ(table[0].code, 0);
    EXPECT_TRUE(table[0].problem);
    EXPECT_EQ(table.back().code, 33);
    EXPECT_STREQ(table.back().state, "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR");
}

} // namespace
} // namespace ReadTest
