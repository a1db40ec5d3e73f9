// The cache configuration status and the controller parameters of a
// simulated controller, with answers rewritten to the values that decode.
#include "devicemodel/structures/dumpers/CacheConfigStatusDump.h"
#include "devicemodel/structures/dumpers/ControllerParametersDump.h"
#include "devicemodel/structures/tests/ControllerStatusFixture.h"

#include <utility>
#include <vector>

namespace CacheAndParametersDumpTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;
using CoreTest::TreeForm;
using Sim::AnswerRewrite;

using Fields = std::vector<std::pair<const char*, std::uint64_t>>;

AnswerRewrite WithFields(const char* structure, const Fields& fields)
{
    AnswerRewrite rewrite(structure);
    for (const auto& [name, value] : fields)
        rewrite.Field(name, value);
    return rewrite;
}

class CacheAndParametersDumpTest : public StructuresTest::ControllerStatusFixture {
protected:
    std::string DumpCache(const Fields& fields, const char* adapter = "small", std::uint16_t logical = 32,
                          std::initializer_list<std::uint16_t> drives = {})
    {
        Schema::ArrayController& controller = Controller(adapter, logical, 128, drives);
        Rewrite(0xC1, WithFields("CACHE_CONFIG_STATUS", fields));
        const Core::SharedAttributeComposite root = NewRoot();
        DumpCacheConfigStatus(operation_, controller, root);
        return PrintTree(root, TreeForm::Decoded);
    }

    std::string DumpParameters(const Fields& identify, const Fields& parameters, bool rapid = false)
    {
        Schema::ArrayController& controller = Controller("small");
        if (rapid)
            controller.SetAttribute(
                Core::NamedAttribute("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE"));
        Rewrite(0x11, WithFields("IDENTIFY_CONTROLLER", identify));
        Rewrite(0x64, WithFields("CONTROLLER_PARAMETERS", parameters));
        const Core::SharedAttributeComposite root = NewRoot();
        DumpControllerParameters(operation_, controller, controller, root);
        return PrintTree(root, TreeForm::Decoded);
    }
};

TEST_F(CacheAndParametersDumpTest, CacheStatusDecodesDrivesSizesFlagsAndCodes)
{
    // Bit 6 of the map is set but there is no drive 6; bits 18 and 31 of the
    // flags have no meaning.
    const std::string tree = DumpCache({{"dwCacheDisabledMap", 0x61},
                                        {"wReadCacheSize", 3},
                                        {"wWriteCacheSize", 0},
                                        {"bMemorySizeShiftFactor", 10},
                                        {"bDisableFlag", 1},
                                        {"dwCacheFlags", 0x80040003},
                                        {"wCacheDisableCode", 1},
                                        {"wTotalMemorySize", 4},
                                        {"wNonBatteryBackedMemorySize", 1},
                                        {"wTotalAvailableMemorySize", 2},
                                        {"bNVRAMLoadStatus", 0x41}},
                                       "small", 32, {0, 1, 5});
    EXPECT_EQ(tree, ReadGolden("data/cache_config_status.txt"));
}

TEST_F(CacheAndParametersDumpTest, CacheSizesCountInTwoOr2048Units)
{
    const std::pair<Fields, const char*> cases[] = {
        {{{"bMemorySizeShiftFactor", 10}, {"wReadCacheSize", 3}}, "6144"},
        {{{"bMemorySizeShiftFactor", 0}, {"wReadCacheSize", 3}}, "6"},
        {{{"bMemorySizeShiftFactor", 9}, {"wReadCacheSize", 3}}, "6"},
        {{{"bMemorySizeShiftFactor", 10}, {"wReadCacheSize", 0}}, "0"},
        {{{"bMemorySizeShiftFactor", 10}, {"wReadCacheSize", 0xFFFF}}, "134215680"},
    };
    for (const auto& [fields, text] : cases) {
        SCOPED_TRACE(text);
        SetUp();
        EXPECT_NE(EntryLines(DumpCache(fields), "wReadCacheSize")
                      .find("META_VALUE=(\"ATTR_NAME_CACHE_SIZE_READ\", \"" + std::string(text) + "\")"),
                  std::string::npos);
        TearDown();
    }
}

TEST_F(CacheAndParametersDumpTest, DisableCodeAndNvramStatusCarryTheirStatuses)
{
    struct Case {
        Fields fields;
        const char* member;
        const char* annotation; // empty: none
    };
    const Case cases[] = {
        {{{"dwCacheFlags", 2}, {"wCacheDisableCode", 1}},
         "wCacheDisableCode",
         "(\"ATTR_NAME_CACHE_DISABLE_CODE\", \"ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE\")"
         " NAME=\"wCacheDisableCode\" OFFSET=u64:36 SIZE=u64:2 STATUS=\"ATTR_VALUE_STATUS_WARNING\""},
        {{{"dwCacheFlags", 2}, {"wCacheDisableCode", 0}},
         "wCacheDisableCode",
         "(\"ATTR_NAME_CACHE_DISABLE_CODE\", "
         "\"ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH\")"
         " NAME=\"wCacheDisableCode\" OFFSET=u64:36 SIZE=u64:2 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\""},
        {{{"dwCacheFlags", 4}, {"wCacheDisableCode", 14}},
         "wCacheDisableCode",
         "(\"ATTR_NAME_CACHE_DISABLE_CODE\", \"ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN\")"
         " NAME=\"wCacheDisableCode\" OFFSET=u64:36 SIZE=u64:2 STATUS=\"ATTR_VALUE_STATUS_WARNING\""},
        // An enabled cache has no reason to be disabled, whatever the code.
        {{{"dwCacheFlags", 1}, {"wCacheDisableCode", 5}}, "wCacheDisableCode", ""},
        {{{"bNVRAMLoadStatus", 0x41}},
         "bNVRAMLoadStatus",
         "(\"ATTR_NAME_NVRAM_LOAD_STATUS\", \"ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR\")"
         " NAME=\"bNVRAMLoadStatus\" OFFSET=u64:216 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_WARNING\""},
        {{{"bNVRAMLoadStatus", 0x01}},
         "bNVRAMLoadStatus",
         "(\"ATTR_NAME_NVRAM_LOAD_STATUS\", \"ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE\")"
         " NAME=\"bNVRAMLoadStatus\" OFFSET=u64:216 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\""},
        {{{"bNVRAMLoadStatus", 0}}, "bNVRAMLoadStatus", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annotation);
        SetUp();
        const std::string lines = EntryLines(DumpCache(c.fields), c.member);
        if (*c.annotation == '\0') {
            EXPECT_EQ(lines, "");
        } else {
            EXPECT_EQ(lines.substr(0, lines.find(" TYPE=")), std::string("MEMBER META_VALUE=") + c.annotation);
        }
        TearDown();
    }
}

TEST_F(CacheAndParametersDumpTest, ExtendedCacheMapCoversTheControllerLimit)
{
    // Drives 0 and 5 disabled in the 32-drive map; the extended map of 40
    // drives at 300 disables 0, 5, 33 and 39.
    AnswerRewrite extended("CACHE_CONFIG_STATUS");
    extended.Field("dwCacheDisabledMap", 0x21)
        .Field("wOffsetToExtendedCacheDisabledMap", 300)
        .Bytes(300, {0x21, 0x00, 0x00, 0x00, 0x82});
    Schema::ArrayController& controller = Controller("large", 40, 256, {0, 1, 5, 33, 39});
    Rewrite(0xC1, extended);
    const Core::SharedAttributeComposite root = NewRoot();
    DumpCacheConfigStatus(operation_, controller, root);
    EXPECT_EQ(EntryLines(PrintTree(root, TreeForm::Decoded), "bExtendedCacheDisabledMap"),
              ReadGolden("data/cache_extended_map.txt"));
}

TEST_F(CacheAndParametersDumpTest, ExtendedCacheMapOutsideTheAnswerReadsAsAllEnabled)
{
    const std::string tree =
        DumpCache({{"dwCacheDisabledMap", 1}, {"wOffsetToExtendedCacheDisabledMap", 0xFFF0}}, "large", 40, {0, 33});
    EXPECT_EQ(EntryLines(tree, "bExtendedCacheDisabledMap"),
              "MEMBER NAME=\"bExtendedCacheDisabledMap\" OFFSET=u16:65520 SIZE=u64:40 TYPE=\"BYTE []\" "
              "VALUE=\"0x00 0x00 0x00 0x00 0x00\"\n"
              "  BIT_POSITION ASSOCIATION={DRIVE_NUMBER=u16:0, TYPE=\"ATTR_VALUE_TYPE_LOGICAL_DRIVE\"} "
              "META_VALUE=(\"ATTR_NAME_ARRAY_ACCELERATOR\", \"ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED\") VALUE=u16:0\n"
              "  BIT_POSITION ASSOCIATION={DRIVE_NUMBER=u16:33, TYPE=\"ATTR_VALUE_TYPE_LOGICAL_DRIVE\"} "
              "META_VALUE=(\"ATTR_NAME_ARRAY_ACCELERATOR\", \"ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED\") VALUE=u16:33\n");
}

TEST_F(CacheAndParametersDumpTest, ControllerParametersDecodeEveryRow)
{
    const std::string tree = DumpParameters({{"bConfiguredLogicalDrives", 2}}, {{"bControllerConfigurationFlags", 0x00},
                                                                                {"bElevatorState", 1},
                                                                                {"bForcedTransferMode", 1},
                                                                                {"bForcedTransferWidth", 2},
                                                                                {"bRebuildPriority", 2},
                                                                                {"bExpandPriority", 1},
                                                                                {"bAutomaticDriveSlamming", 0x01},
                                                                                {"bDevicePathSelectionMethod", 0},
                                                                                {"bDriveConfigurationFlags", 0x3F}});
    EXPECT_EQ(tree, ReadGolden("data/controller_parameters.txt"));
}

// The annotation of one member: what a dumper added to its map.
std::string Annotation(const std::string& lines)
{
    const std::size_t meta = lines.find("META_VALUE=");
    if (meta == std::string::npos)
        return "";
    const std::size_t name = lines.find(" NAME=", meta);
    const std::size_t status = lines.find(" STATUS=");
    const std::size_t type = lines.find(" TYPE=");
    std::string text = lines.substr(meta, name - meta);
    if (status != std::string::npos && status < type)
        text += lines.substr(status, type - status);
    return text;
}

TEST_F(CacheAndParametersDumpTest, ControllerParameterAnnotationsFollowCountAndCodes)
{
    struct Case {
        Fields identify;
        Fields parameters;
        bool rapid;
        const char* member;
        const char* annotation;
    };
    const Case cases[] = {
        {{{"bConfiguredLogicalDrives", 0}},
         {{"bElevatorState", 1}},
         false,
         "bElevatorState",
         "META_VALUE=(\"ATTR_NAME_ELEVATOR_SORT\", \"ATTR_VALUE_ELEVATOR_SORT_ENABLED\")"},
        {{{"bConfiguredLogicalDrives", 0xFF}, {"wExtendedLogicalUnitCount", 40}},
         {{"bElevatorState", 1}},
         false,
         "bElevatorState",
         "META_VALUE=(\"ATTR_NAME_ELEVATOR_SORT\", \"ATTR_VALUE_ELEVATOR_SORT_DISABLED\")"},
        {{{"bConfiguredLogicalDrives", 0xFF}, {"wExtendedLogicalUnitCount", 0}},
         {{"bElevatorState", 1}},
         false,
         "bElevatorState",
         "META_VALUE=(\"ATTR_NAME_ELEVATOR_SORT\", \"ATTR_VALUE_ELEVATOR_SORT_ENABLED\")"},
        {{},
         {{"bForcedTransferMode", 2}},
         false,
         "bForcedTransferMode",
         "META_VALUE=(\"ATTR_NAME_FORCED_TRANSFER_MODE\", \"ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION\")"},
        {{},
         {{"bForcedTransferMode", 11}},
         false,
         "bForcedTransferMode",
         "META_VALUE=(\"ATTR_NAME_FORCED_TRANSFER_MODE\", \"ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION\") "
         "STATUS=\"ATTR_VALUE_STATUS_INFORMATIONAL\""},
        {{},
         {{"bForcedTransferWidth", 0}},
         false,
         "bForcedTransferWidth",
         "META_VALUE=(\"ATTR_NAME_FORCED_TRANSFER_WIDTH\", \"ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION\")"},
        {{{"bConfiguredLogicalDrives", 2}},
         {{"bRebuildPriority", 2}},
         false,
         "bRebuildPriority",
         "META_VALUE=(\"ATTR_NAME_REBUILD_PRIORITY\", \"ATTR_VALUE_REBUILD_PRIORITY_MEDIUM\")"},
        {{{"bConfiguredLogicalDrives", 2}},
         {{"bRebuildPriority", 2}},
         true,
         "bRebuildPriority",
         "META_VALUE=(\"ATTR_NAME_REBUILD_PRIORITY\", \"ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW\")"},
        {{{"bConfiguredLogicalDrives", 0}},
         {{"bExpandPriority", 2}},
         false,
         "bExpandPriority",
         "META_VALUE=(\"ATTR_NAME_EXPAND_PRIORITY\", \"ATTR_VALUE_EXPAND_PRIORITY_MEDIUM\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        SetUp();
        EXPECT_EQ(Annotation(EntryLines(DumpParameters(c.identify, c.parameters, c.rapid), c.member)), c.annotation);
        TearDown();
    }
}

TEST_F(CacheAndParametersDumpTest, ControllerParameterBitsInBothStates)
{
    // Clear bits that have a meaning of their own are recorded too.
    EXPECT_EQ(DumpParameters({{"bConfiguredLogicalDrives", 1}},
                             {{"bDriveConfigurationFlags", 0x00}, {"bAutomaticDriveSlamming", 0x02}}),
              ReadGolden("data/parameter_bits_clear.txt"));
}

TEST_F(CacheAndParametersDumpTest, FailedIdentifyLeavesTheCountDependentMeaningsOut)
{
    // A controller with logical drives would read as one without: the
    // elevator sort, rebuild and expand priorities are not guessed.
    Schema::ArrayController& controller = Controller("small");
    Refuse(0x11);
    Rewrite(0x64, WithFields("CONTROLLER_PARAMETERS", {{"bElevatorState", 1}, {"bForcedTransferMode", 1}}));
    const Core::SharedAttributeComposite root = NewRoot();
    DumpControllerParameters(operation_, controller, controller, root);
    const std::string tree = PrintTree(root, TreeForm::Decoded);
    EXPECT_EQ(EntryLines(tree, "bElevatorState"), "");
    EXPECT_EQ(EntryLines(tree, "bRebuildPriority"), "");
    EXPECT_EQ(EntryLines(tree, "bExpandPriority"), "");
    EXPECT_NE(EntryLines(tree, "bForcedTransferMode"), "");
}

} // namespace CacheAndParametersDumpTesting
