// The settings publisher on hand-built parameter and subsystem answers.
#include "devicemodel/operations/read/tests/AnswerFixtures.h"

#include <string>
#include <vector>

namespace ReadTest {
namespace {

using Operations::Answers::ControllerParameters;
using Operations::Answers::SubsystemParameters;

// Builds a parameters answer from named fields. As with the cache answers, the tests rely on
// unnamed fields being zero.
ControllerParameters Parameters(Fields fields)
{
    return Answer<Interface::SysMod::SenseControllerParametersTrait>("CONTROLLER_PARAMETERS", fields);
}

// The port counts are passed separately from the mode lists, so a test can claim more ports than
// it describes, as the row with a count of 9 and eight modes does.
SubsystemParameters Ports(std::vector<std::uint8_t> internal, std::vector<std::uint8_t> external,
                          std::uint8_t internalCount, std::uint8_t externalCount)
{
    auto subsystem = Answer<Interface::SysMod::SenseSubsystemInformationTrait>(
        "SUBSYSTEM_PARAMETERS", {{"bInternalPortCount", internalCount}, {"bExternalPortCount", externalCount}});
    // Writes one mode per entry, from index 0 up. The result of WriteField is checked because a
    // misspelled group or an index outside the layout would otherwise leave the answer unchanged
    // and the test would check the wrong thing.
    const auto put = [&](const char* group, const std::vector<std::uint8_t>& modes) {
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const std::string field = std::string(group) + "[" + std::to_string(i) + "].bConnectionMode";
            EXPECT_TRUE(Structures::WriteField("SUBSYSTEM_PARAMETERS", field, subsystem.ByteSpan(), modes[i]));
        }
    };
    put("additionalInternalPortInfo", internal);
    put("additionalExternalPortInfo", external);
    return subsystem;
}

// Runs the settings publisher against the fixture's device. The publisher looks at support
// attributes already on the device to decide which settings to write, so Set or OfferEverything
// has to come before Publish.
class SettingsAttributes : public PublisherTable {
protected:
    void Publish(const Schema::IdentifyControllerBuffer& identify, const ControllerParameters& parameters,
                 const SubsystemParameters& subsystem = {})
    {
        Operations::PublishControllerSettings(Controller(), identify, parameters, subsystem, "");
    }

    // Every feature that gates a setting is offered.
    void OfferEverything()
    {
        Set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
        Set("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE");
        Set("ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE");
        Set("ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED",
            "ATTR_VALUE_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED_TRUE");
        // Expansion memory is a flag on the controller object, not an attribute, so it cannot be
        // offered through Set like the others.
        Controller().SetExpansionMemoryFlag(true);
    }
};

// The ports are compared in order, internal before external, up to the first one that differs.
// Mode 0 counts as ORRINARRAY and 1 as HBA, while 255 is passed over, so 255, 1 and an external 1
// still match as HBA. With no ports at all they count as matching and the mode stays MIXED.
TEST_F(SettingsAttributes, PortModeWalkStopsAtTheFirstMismatch)
{
    struct Row {
        std::vector<std::uint8_t> internal, external;
        std::uint8_t internalCount, externalCount;
        const char* allMatch;
        const char* mode;
    };
    // A mismatch does not by itself mean MIXED: 0 followed by 7 keeps the ORRINARRAY mode, while 0
    // followed by 1 or 2 gives MIXED. In the row with a count of 9, reading one entry too far
    // would meet the external 1 and report a mismatch.
    const Row rows[] = {
        {{0, 0, 1}, {}, 3, 0, "FALSE", "MIXED"},
        {{255, 1}, {1}, 2, 1, "TRUE", "HBA"},
        {{0, 7}, {}, 2, 0, "FALSE", "ORRINARRAY"},
        {{}, {}, 0, 0, "TRUE", "MIXED"},
        // The walk ends for both arrays: the external HBA port is never read.
        {{0, 2}, {1}, 2, 1, "FALSE", "MIXED"},
        {{0}, {0, 0}, 1, 2, "TRUE", "ORRINARRAY"},
        // Each array has eight entries; a larger count stops there and does
        // not run into the external entries.
        {{0, 0, 0, 0, 0, 0, 0, 0}, {1}, 9, 0, "TRUE", "ORRINARRAY"},
    };
    for (const Row& row : rows) {
        // The counts are cast to int because a std::uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "row of " << int(row.internalCount) << "+" << int(row.externalCount));
        Renew();
        Set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
        // The mode starts as MIXED, so a result of HBA or ORRINARRAY must have been written by the
        // port walk.
        Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED");
        Publish(Identify({}), Parameters({}), Ports(row.internal, row.external, row.internalCount, row.externalCount));
        EXPECT_EQ(Value("ATTR_NAME_ALL_PORTS_MATCH"), std::string("ATTR_VALUE_ALL_PORTS_MATCH_") + row.allMatch);
        EXPECT_EQ(Value("ATTR_NAME_CONTROLLER_MODE"), std::string("ATTR_VALUE_CONTROLLER_MODE_") + row.mode);
    }
    // Without mixed-mode support the mode is left as it was.
    Renew();
    Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED");
    Publish(Identify({}), Parameters({}), Ports({1}, {}, 1, 0));
    EXPECT_EQ(Value("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_MIXED");
    EXPECT_FALSE(Has("ATTR_NAME_ALL_PORTS_MATCH"));
}

// With no configured logical drives the settings are reported at their defaults and the stored
// bytes are ignored. The drive write cache shows it: flag 0x20 with configuration bit 0x01 gives
// ENABLED in the non-configurable mode test, which has one logical drive, but DISABLED here.
TEST_F(SettingsAttributes, NoLogicalDrivesGiveTheDefaultsWhateverTheBytesSay)
{
    OfferEverything();
    Publish(Identify({{"bMoreControllerFlags", 0x20}}),
            Parameters({{"bExpandPriority", 0},
                        {"bRebuildPriority", 0},
                        {"bElevatorState", 1},
                        {"wQueueDepth", 8},
                        {"bControllerConfigurationFlags", 0x0C},
                        {"bDriveConfigurationFlags", 0x01}}));
    EXPECT_EQ(Value("ATTR_NAME_EXPAND_PRIORITY"), "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
    EXPECT_EQ(Value("ATTR_NAME_REBUILD_PRIORITY"), "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM");
    EXPECT_EQ(Value("ATTR_NAME_ELEVATOR_SORT"), "ATTR_VALUE_ELEVATOR_SORT_ENABLED");
    EXPECT_EQ(Value("ATTR_NAME_QUEUE_DEPTH"), "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC");
    EXPECT_EQ(Value("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"),
              "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED");
    EXPECT_EQ(Value("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"), "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_WRITE_CACHE"), "ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED");
}

// The rebuild byte is read differently with and without rapid rebuild support: 70 is RAPID_HIGH
// with it and plain MEDIUM without. The bytes do not rise with the priority, as 76 is only
// RAPID_MEDIUM_HIGH, so they must be matched one by one and not by range.
TEST_F(SettingsAttributes, PrioritiesQueueDepthAndLatencyFromTheParameters)
{
    struct Row {
        bool rapid;
        std::uint8_t rebuild;
        std::uint16_t queueDepth;
        std::uint16_t latency;
        const char* rebuildValue;
        const char* queueValue;  // "" when not written
        const char* latencyValue;
    };
    // Queue depth 65535 means automatic, and 12 is not an accepted depth, so nothing is written
    // for it. Latency 9 has no setting of its own and is reported as DEFAULT, the same as 0.
    const Row rows[] = {
        {true, 70, 65535, 9, "REBUILD_PRIORITY_RAPID_HIGH", "QUEUE_DEPTH_AUTOMATIC", "DEFAULT"},
        {true, 64, 2, 1, "REBUILD_PRIORITY_RAPID_LOW", "QUEUE_DEPTH_2", "LOW_250"},
        {true, 76, 32, 3, "REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", "QUEUE_DEPTH_32", "MIDDLE_50"},
        {false, 70, 12, 5, "REBUILD_PRIORITY_MEDIUM", "", "AGGRESSIVE_10"},
        {false, 118, 16, 0, "REBUILD_PRIORITY_HIGH", "QUEUE_DEPTH_16", "DEFAULT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rebuildValue);
        Renew();
        OfferEverything();
        // Without rapid support the attribute is left off the device entirely, not set to a false
        // value.
        if (row.rapid)
            Set("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
        // An earlier value makes the unsupported depth 12 visible: it must survive, neither
        // replaced nor removed.
        Set("ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_EARLIER");
        // 255 configured drives send the count to the extended field.
        Publish(Identify({{"bConfiguredLogicalDrives", 255}, {"wExtendedLogicalUnitCount", 40}}),
                Parameters({{"bRebuildPriority", row.rebuild},
                            {"wQueueDepth", row.queueDepth},
                            {"wElevatorLatencySetting", row.latency}}));
        EXPECT_EQ(Value("ATTR_NAME_REBUILD_PRIORITY"), std::string("ATTR_VALUE_") + row.rebuildValue);
        // Looks at the first character to tell an empty queueValue from a real one; the empty one
        // expects the value planted above.
        EXPECT_EQ(Value("ATTR_NAME_QUEUE_DEPTH"),
                  *row.queueValue != 0 ? std::string("ATTR_VALUE_") + row.queueValue : "ATTR_VALUE_QUEUE_DEPTH_EARLIER");
        EXPECT_EQ(Value("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"),
                  std::string("ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_") + row.latencyValue);
    }
}

// In this controller mode the prompt timeout, drive write cache and boot volumes are still
// published, while the settings in the list at the end stay absent even though every feature is
// offered and a logical drive exists.
TEST_F(SettingsAttributes, ANonConfigurableModeKeepsOnlyTheUngatedSettings)
{
    OfferEverything();
    // Left over from an earlier read in another mode. The publisher has to remove it, which the
    // check further down confirms.
    Set("ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE");
    auto parameters = Parameters({{"bPOSTPromptTimeout", 15}, {"bDriveConfigurationFlags", 1}});
    // Sixteen different bytes, 0xA0 to 0xAF, reveal a wrong order or a skipped byte. They are
    // expected as 32 uppercase hex digits without separators; the secondary volume is not written
    // and so shows 32 zeros.
    for (std::size_t i = 0; i < 16; ++i)
        Structures::WriteField("CONTROLLER_PARAMETERS", "sPrimaryBootLUN[" + std::to_string(i) + "]",
                               parameters.ByteSpan(), 0xA0 + i);
    Publish(ExtendedIdentify({{"bCurrentControllerMode", 1}, {"bConfiguredLogicalDrives", 1},
                              {"bMoreControllerFlags", 0x20}}),
            parameters);
    EXPECT_EQ(Value("ATTR_NAME_POST_PROMPT_TIMEOUT"), "15");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_WRITE_CACHE"), "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT"),
              "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_BOOT_VOLUME_PRIMARY"), "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
    EXPECT_EQ(Value("ATTR_NAME_BOOT_VOLUME_SECONDARY"), "00000000000000000000000000000000");
    EXPECT_FALSE(Has("ATTR_NAME_RAID1_WRITE_BUFFERING"));
    for (const char* gated : {"ATTR_NAME_REBUILD_PRIORITY", "ATTR_NAME_ELEVATOR_SORT", "ATTR_NAME_HAS_SPLITCACHE",
                              "ATTR_NAME_FIRMWARE_REQUEST_COALESCING", "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS",
                              "ATTR_NAME_CURRENT_REBUILD_MODE"})
        EXPECT_FALSE(Has(gated)) << gated;
}

// Three outcomes are kept apart: a setting that is on, one that is reported as off, and one that
// is not published at all.
TEST_F(SettingsAttributes, FirmwareFlagsGateTheirSettings)
{
    OfferEverything();
    // The length of 196 matters as much as the flags: dwMoreConfigFlags begins at that offset, so
    // its 0x04 lies outside the structure and the rebuild mode falls back to automatic.
    Publish(ExtendedIdentify({{"dwEvenMoreControllerFlags", 1u << 5 | 1u << 15}}),
            Parameters({{"bControllerConfigurationFlags", 0xC0},
                        {"bDriveConfigurationFlags", 0x80},
                        {"dwMoreNVRAMFlags", 1u << 9},
                        {"dwTotalStructureLength", 196},
                        {"dwMoreConfigFlags", 0x04}}));
    EXPECT_EQ(Value("ATTR_NAME_RAID1_WRITE_BUFFERING"), "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_FIRMWARE_REQUEST_COALESCING"), "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE");
    EXPECT_FALSE(Has("ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION"));
    EXPECT_EQ(Value("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"), "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    EXPECT_EQ(Value("ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT"), "ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE");
    EXPECT_FALSE(Has("ATTR_NAME_RIGHT_PHYS_ENABLED"));
    // A structure that ends at the flags does not hold them.
    EXPECT_EQ(Value("ATTR_NAME_CURRENT_REBUILD_MODE"), "ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC");

    Renew();
    OfferEverything();
    // Four bytes more, 200 in place of 196, take in the whole flags field, and the same 0x04 now
    // selects the manual rebuild mode.
    Publish(Identify({}), Parameters({{"dwTotalStructureLength", 200}, {"dwMoreConfigFlags", 0x04}}));
    EXPECT_EQ(Value("ATTR_NAME_CURRENT_REBUILD_MODE"), "ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL");
    // Without the extended flags every firmware flag reads clear.
    EXPECT_EQ(Value("ATTR_NAME_HAS_SPLITCACHE"), "ATTR_VALUE_HAS_SPLITCACHE_FALSE");
}

} // namespace
} // namespace ReadTest
