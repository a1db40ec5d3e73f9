// The two vocabulary tables: their sizes, and the words whose answers are
// easy to get wrong.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/ValueWordTables.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

// Checks the sizes of the two word tables, then the two CMFacade lookups between identifiers and
// command-line words. One lookup turns an identifier into a word, the other turns a word typed for
// a given attribute into that attribute's value. Neither reports a miss: an input without a
// translation comes back as it was, so the cases mix translated words with ones that must pass
// through unchanged.
TEST(FacadeValueMaps, TablesHoldEveryRowOnce)
{
    EXPECT_EQ(ParameterWordTable().size(), 106u);
    // The outer table has one row per attribute, so dropping a single word from an attribute with
    // several leaves 50 unchanged; only this sum shows the loss.
    std::size_t entries = 0;
    for (const auto& [attribute, words] : ValueWordTable())
        entries += words.size();
    EXPECT_EQ(ValueWordTable().size(), 50u);
    EXPECT_EQ(entries, 162u);
}

TEST(FacadeValueMaps, ParameterWords)
{
    struct Case {
        const char* identifier;
        const char* word;
    };
    // Several identifiers may share a word, as both controller modes answer "raid", so a word
    // alone does not lead back to one identifier. RESTRICTED has a word while UNRESTRICTED comes
    // back unchanged.
    for (const Case& c :
         {Case{"ATTR_NAME_ARRAY_ACCELERATOR", "caching"}, Case{"ATTR_NAME_INTERFACE", "drivetype"},
          Case{"ATTR_NAME_SPLIT_MIRROR_ACTION", "action"}, Case{"ATTR_NAME_UNIQUE_ID", "ATTR_NAME_UNIQUE_ID"},
          Case{"", ""}, Case{"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100", "100"},
          Case{"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED", "off"},
          Case{"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED",
               "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"},
          Case{"ATTR_VALUE_PENDING_CONTROLLER_MODE_ORRINARRAY", "raid"},
          Case{"ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", "raid"}})
        EXPECT_EQ(CMFacade::AttributeNameToCLIParameter(c.identifier), c.word) << c.identifier;
}

TEST(FacadeValueMaps, ValuesAreKeyedByAttributeAndExact)
{
    struct Case {
        const char* attribute;
        const char* typed;
        const char* value;
    };
    // A strip size doubles because a KiB is two 512-byte blocks: 64 becomes 128, while the
    // unlisted 2048 stays 2048 instead of becoming 4096. Case matters too: "VPX" and "vpx" are
    // both known, "Vpx" is not. The same word can depend on its attribute, as "crypto" and
    // "minpower" show.
    const Case cases[] = {
        // Strip sizes: KiB typed, blocks kept; only the listed sizes.
        {"ATTR_NAME_STRIPE_SIZE", "64", "128"},
        {"ATTR_NAME_STRIPE_SIZE", "2048", "2048"},
        {"ATTR_NAME_STRIPE_SIZE", "7", "7"},
        {"ATTR_NAME_RAID", "VPX", "ATTR_VALUE_RAID_6"},
        {"ATTR_NAME_RAID", "vpx", "ATTR_VALUE_RAID_6"},
        {"ATTR_NAME_RAID", "Vpx", "Vpx"},
        {"ATTR_NAME_RAID", "1+0", "ATTR_VALUE_RAID_10"},
        {"ATTR_NAME_RAID", "10", "10"},
        {"ATTR_NAME_SPARE_REBUILD_MODE", "default", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
        {"ATTR_NAME_HBA_MODE", "enable", "enable"},
        {"ATTR_NAME_HBA_MODE", "off", "ATTR_VALUE_HBA_MODE_DISABLE"},
        {"ATTR_NAME_POWER_MODE_CONFIGURED", "minpower", "minpower"},
        {"ATTR_NAME_POWER_MODE", "minpower", "ATTR_VALUE_POWER_MODE_LOW"},
        {"ATTR_NAME_USEABLE_BLOCKS", "1000", "1000"},
        {"ATTR_NAME_VOLATILE_KEY", "on", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
        {"ATTR_NAME_QUEUE_DEPTH", "automatic", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
        {"ATTR_NAME_CONTROLLER_MODE", "raid", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
        {"ATTR_NAME_ERASE_PATTERN", "crypto", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        {"ATTR_NAME_ENCRYPTION_MYROLE", "crypto", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
        {"ATTR_NAME_ELEVATOR_SORT", "enable", "ATTR_VALUE_ELEVATOR_SORT_ENABLED"},
        {"ATTR_NAME_INTERFACE", "SAS", "SAS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMFacade::CLIValueToAttributeValue(c.attribute, c.typed), c.value) << c.attribute << " " << c.typed;
        // Built once: a second call answers the same.
        EXPECT_EQ(CMFacade::CLIValueToAttributeValue(c.attribute, c.typed), c.value);
    }
}

} // namespace
} // namespace VWDCML_PRIVATE
