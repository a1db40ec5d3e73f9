// The browser's status rule tables: their sizes and a sample of rows per
// group, as the browser's string tables and icons rely on them.
#include "app/webui/DeviceMessageRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using VWDCOMMON::StatusRules;

// Checks the status rule tables by their row counts and by sampled rows. Groups() pairs a table
// with its expected size under a short name. The size test walks that list, while the sample test
// goes from a group name through RulesOf to a table and compares the key, level and id found
// there. Samples are addressed by position, so a row inserted into a table shifts the later rows
// of its group and changes its size, and both the samples and the counts then need updating.
struct Group {
    const char* name;
    StatusRules rules;
    std::size_t rows;
};

// One expected row. Numbers must start at 1, because the test reads the table at number - 1 and
// checks the number only against the upper bound.
struct Sample {
    const char* group;
    std::size_t number; // one-based, as the groups are numbered
    const char* key;
    int level;
    int id;
};

std::vector<Group> Groups()
{
    using namespace VWDOPL_PRIVATE;
    return {
        {"C1", ControllerCacheMessageRules(), 40},  {"C41", ControllerStateMessageRules(), 42},
        {"E", EncryptionManagerMessageRules(), 24}, {"A", ArrayMessageRules(), 9},
        {"L", LogicalDriveMessageRules(), 56},      {"P", PhysicalDriveMessageRules(), 35},
        {"N", NonArrayDriveMessageRules(), 13},     {"S", EnclosureMessageRules(), 4},
        {"T", TapeDriveMessageRules(), 1},          {"F", FailedControllerMessageRules(), 1},
    };
}

StatusRules RulesOf(const std::string& name)
{
    for (const Group& group : Groups()) {
        if (name == group.name)
            return group.rules;
    }
    // An unknown group name ends in a default StatusRules, not in a failure here, so the caller
    // has to check the size before it indexes.
    return {};
}

TEST(DeviceMessageRules, GroupSizes)
{
    // The check is an EXPECT, so one run reports the groups whose size is off, each by its name,
    // and does not stop at the first.
    for (const Group& group : Groups())
        EXPECT_EQ(group.rules.size(), group.rows) << group.name;
}

TEST(DeviceMessageRules, SampleRowsKeepKeysLevelsAndIds)
{
    // Misspelt keys and reused ids stay as the browser's tables know them.
    const Sample samples[] = {
        {"C1", 1, "STR_MSG_CONTROLLER_IS_LOCKED", 0, 853},
        {"C1", 14, "STR_MSG_CACHE_DISABLED_DIRTY_FELDSPAR_CACHE", 2, 305},
        {"C1", 22, "STR_MSG_CACHE_DISABLED_VALID_DATA", 1, 771},
        {"C1", 40, "STR_MSG_CACHE_NOT_CONFIGURED", 1, 347},
        {"C41", 1, "STR_MSG_UNSUPPORTED_ZMR_MODE", 3, 283},
        {"C41", 26, "STR_MSG_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED", 2, 731},
        {"C41", 38, "STR_WARNING_CONTROLLER_MODE_HBA", 0, 835},
        {"C41", 41, "STR_WARNING_CONTROLLER_MODE_HBA", 0, 834},
        {"C41", 42, "STR_CONTROLLER_PORT_MODE_CHANGED", 1, 962},
        {"E", 1, "STR_MSG_ENCRYPTION_DISABLED", 1, 960},
        {"E", 16, "STR_MSG_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR", 2, 919},
        {"E", 17, "STR_MSG_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSKING_FROM_TRQV", 2, 920},
        {"E", 22, "STR_MSG_ENCRYPTION_INITIAL_STATUS_NOT_FOUND", 2, 901},
        {"A", 2, "STR_MSG_ARRAY_HAS_FAILED_PHYSICAL_DRIVE", 2, 298},
        {"A", 7, "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY", 0, 804},
        {"A", 9, "STR_MSG_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", 1, 855},
        {"L", 4, "STR_MSG_PARITY_INITIALIZATION_NOT_COMPLETE", 0, 786},
        {"L", 27, "STR_MSG_ENCRYPTED_VOLUME_WITHOUT_KEY", 0, 961},
        {"L", 33, "STR_MSG_DRIVE_ENCRYPTION_OFF", 0, 933},
        {"L", 40, "STR_MSG_PDRIVE_ERASING", 0, 326},
        {"L", 44, "STR_MSG_ORRIN_CACHE_NOT_LAST", 0, 811},
        {"L", 56, "STR_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", 0, 963},
        {"P", 1, "STR_MSG_4KN_DRIVE_NOT_CONFIGURABLE", 0, 355},
        {"P", 8, "STR_MSG_PREDICITIVE_FAILURE", 1, 341},
        {"P", 16, "STR_MSG_UNKNOWN_DRIVE_NOT_SUPPORTED", 2, 348},
        {"P", 35, "STR_MSG_MASKED_FROM_HBA_HAS_RIS", 1, 840},
        {"N", 2, "STR_MSG_PREDICITIVE_FAILURE", 1, 341},
        {"N", 9, "STR_MSG_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE", 1, 355},
        {"N", 13, "STR_MSG_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE", 1, 359},
        {"S", 4, "STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING", 1, 797},
        {"T", 1, "STR_MSG_PREDICITIVE_FAILURE", 0, 344},
        {"F", 1, "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE", 3, 851},
    };
    for (const Sample& sample : samples) {
        const StatusRules rules = RulesOf(sample.group);
        // This has to be an ASSERT: it leaves the test before the next line can index past the end
        // of a table that has become too short. The remaining samples are then not compared.
        ASSERT_LE(sample.number, rules.size()) << sample.group;
        // Row 42 of C41 is index 41, the last of its 42 rows. The table stays in the local above,
        // so the reference holds until the end of the pass.
        const VWDCOMMON::StatusRule& rule = rules[sample.number - 1];
        SCOPED_TRACE(std::string(sample.group) + " row " + std::to_string(sample.number));
        EXPECT_STREQ(rule.key, sample.key);
        EXPECT_EQ(rule.level, sample.level);
        EXPECT_EQ(rule.id, sample.id);
    }
}

} // namespace
} // namespace WebUiTest
