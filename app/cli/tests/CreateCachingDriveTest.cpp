// "create type=ldcache" through the executor: a cache array built from
// controller Q's SSDs for its mirror, the queries answered from the
// operations' descriptions, the refusals, and the cache array a refused
// value leaves behind taken back.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// The trailing space lets the tests append a further parameter such as "raid=0" directly.
const char kCacheOnQ[] = "ctrl slot=2 create type=ldcache drives=1I:1:9,1I:1:10 datald=1 ";
// The range as the size query prints it. The error for a malformed size indents the same limits
// differently and is therefore written out in its case.
const char kCacheSizeRange[] = "\n   Max: 102400 (Units in MB)\n   Min: 16384 (Units in MB)";

// Slot 1 is controller P, which already has a cache array, and slot 2 is Q, which has two free
// SSDs and a mirror but no cache array yet.
class CreateCachingDrive : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }

    std::size_t CacheArraysOnQ()
    {
        // The filter on the array type leaves out Q's mirror, so zero means that no cache array
        // exists, not that the controller has no arrays.
        return Below("2", "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE").Size();
    }
};

// With no level, size or write policy given, the defaults apply. At 2048 blocks of 512 bytes per
// MB, 16384 MB are 33554432 blocks; rounding down to whole cylinders takes off 512 and gives the
// 33553920 expected below.
TEST_F(CreateCachingDrive, TheSsdsOfQCacheItsMirrorAndANewProcessSeesThePair)
{
    const Turn turn = Begin(kCacheOnQ);
    EXPECT_EQ(turn.output, "\nQSN OrrinCache is currently enabled on this controller and certain operations\n"
                           "are not available until QSN OrrinCache is disabled. These operations include,\n"
                           "but are not limited to expansion, migration, and heal array. To disable QSN\n"
                           "OrrinCache, delete the QSN OrrinCache array on the controller.\n\n");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_ARRAY_TYPE=\"ATTR_VALUE_ARRAY_TYPE_CACHE\""), 1);
    // A pair consists of one data volume and one cache volume, so each role must occur exactly
    // once.
    EXPECT_EQ(CountInDump("2", "\"ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN\""), 1);
    EXPECT_EQ(CountInDump("2", "\"ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN\""), 1);
    // The default size, the smallest cache volume: 16384 MB down to whole
    // cylinders.
    EXPECT_EQ(CountInDump("2", "<Attribute ATTR_NAME_USEABLE_BLOCKS=\"33553920\" />"), 1);

    // The cache array now exists: a second one is refused, the existing one
    // can be targeted.
    EXPECT_EQ(Begin("ctrl slot=2 array a create type=ldcache datald=1").output,
              "\nError: A Cache Array already exists. A new Cache LUN may be created on the\n       existing Cache "
              "Array.\n\n");
}

TEST_F(CreateCachingDrive, QueriesAndRefusedValuesLeaveNoCacheArray)
{
    // Sizes are tried around the limits: 102401 is one above the maximum. 9007199254740993 is 2 to
    // the power of 53 plus 1; times 2048 blocks per MB that is 2 to the power of 64 plus 2048,
    // which would wrap around to 2048 blocks, so the range has to be checked without relying on
    // the product.
    const struct {
        std::string line;
        std::string output;
    } cases[] = {
        {"ctrl slot=2 create type=ldcache drives=? drivetype=?",
         "\n\"drives\" Available options are:\n\nSolid State SAS\n   physicaldrive 1I:1:9\n   physicaldrive 1I:1:10\n"
         "\n\n\"drivetype\" Available options are:\n   ss_sas\n\n"},
        {"ctrl slot=2 create type=ldcache drives=1I:1:9,1I:1:10 datald=?", "\nAvailable options are:\n   1\n"},
        {"ctrl slot=2 create type=ldcache drives=1I:1:9,1I:1:10 datald=5",
         "\nError: Invalid parameters. \"datald\"\n\n\nAvailable options are:\n   1\n"},
        {std::string(kCacheOnQ) + "raid=?", "\n\"raid\" Available options are:\n\n\t0\n\t1\n"},
        // A level the data drive does not offer: the same list, no error.
        {std::string(kCacheOnQ) + "raid=5", "\n\"raid\" Available options are:\n\n\t0\n\t1\n"},
        {std::string(kCacheOnQ) + "size=?", std::string("\n\"size\" Available options are:") + kCacheSizeRange + "\n"},
        {std::string(kCacheOnQ) + "size=1g",
         "\nError: Invalid parameters. \"size=1g\"\n       \"size\" Available options are:\n          Max: 102400 "
         "(Units in MB)\n          Min: 16384 (Units in MB)\n\n"},
        {std::string(kCacheOnQ) + "size=102401",
         "\nError: Invalid parameters. \"size\" Value must be between 16384 and 102400\n\n"},
        // Too large for 64 bits once in blocks.
        {std::string(kCacheOnQ) + "size=9007199254740993",
         "\nError: Invalid parameters. \"size\" Value must be between 16384 and 102400\n\n"},
        {std::string(kCacheOnQ) + "writepolicy=?", "\n\"writepolicy\" Available options are:\nwriteback "
                                                   "(default)\nwritethrough\n\n"},
        {std::string(kCacheOnQ) + "writepolicy=writearound",
         "\nError: Invalid parameters.\n       \"writepolicy\" Available options are:\n       writeback (default)\n"
         "       writethrough\n\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        // Checked after each case and not just at the end, because the cases share one controller:
        // a cache array left by one of them would make the next one fail for a different reason,
        // and the message names the line at fault.
        EXPECT_EQ(CacheArraysOnQ(), 0u) << c.line;
    }
    // The dump confirms for the whole series what the loop checked on the tree.
    EXPECT_EQ(CountInDump("2", "ATTR_VALUE_ARRAY_TYPE_CACHE"), 0);
}

TEST_F(CreateCachingDrive, RefusalsBeforeTheCacheArray)
{
    // The first line combines a malformed data drive number with a drive type that does not fit,
    // which shows which check comes first. The fourth names 1I:1:3, a SAS drive that is not an
    // SSD, and the error singles it out from the valid 1I:1:9.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        // Refused before any other check.
        {"ctrl slot=2 create type=ldcache drives=1I:1:9 datald=2a drivetype=sas",
         "\nError: Invalid parameters. \"datald=2a\"\n\n"},
        {"ctrl slot=2 create type=ldcache datald=1",
         "\nError: If no drives are specified, you must specify the Cache Array as the\n       target\n\n"},
        {"ctrl slot=2 array a create type=ldcache drivetype=ss_sas",
         "\nError: If you target an array when creating a logical drive, you cannot specify\n       the drive type "
         "parameters. This is because the logical drive will be\n       created using the physical drives contained "
         "in the array.\n\n"},
        {"ctrl slot=2 create type=ldcache drives=1I:1:9,1I:1:3 datald=1",
         "\nError: Invalid drive specified: 1I:1:3\n\n"},
        // P has its cache array; its other arrays cannot take another.
        {"ctrl slot=1 array a create type=ldcache datald=1",
         "\nError: A Cache Array already exists. A new Cache LUN may be created on the\n       existing Cache "
         "Array.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    // The log is not tied to one slot, so this covers the refusals on P as well as those on Q.
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 0u);
}

TEST_F(CreateCachingDrive, OnAControllerWithACacheArrayTheDrivesMustNameIt)
{
    // P's other array is not its cache array.
    EXPECT_EQ(Begin("ctrl slot=1 create type=ldcache drives=1I:1:5-1I:1:8 datald=1").output,
              "\nError: A Cache Array already exists. A new Cache LUN may be created on the\n       existing Cache "
              "Array.\n\n");
    // Its cache array's own drives: a second cache volume there, for
    // logical drive 1.
    const Turn turn = Begin("ctrl slot=1 create type=ldcache drives=2I:2:1,2I:2:2 datald=1 size=min");
    // Naming the cache array's own two drives is accepted in place of targeting the array,
    // although drives already in an array are otherwise not free for use.
    EXPECT_EQ(turn.result, 0) << turn.output;
    // One of the two is the cache volume P started with, the other the new one.
    EXPECT_EQ(CountInDump("1", "\"ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN\""), 2);
}

TEST_F(CreateCachingDrive, ARaid0WriteBackCacheAsksFirst)
{
    // No write policy is given, so the default of writeback applies; it is the combination with
    // RAID 0 that raises the question.
    const Turn asked = Begin(std::string(kCacheOnQ) + "raid=0");
    EXPECT_EQ(asked.prompt, "Warning: Specifying the writeback cache write policy when using a RAID 0 cache \n"
                            "         volume could result in data loss in the event of failure of the cache \n"
                            "         volume. Continue? (y/n)");
    EXPECT_EQ(Continue("n").output, "");
    // After the decline Q has no cache array, so the next command can use the same two SSDs again.
    EXPECT_EQ(CacheArraysOnQ(), 0u);

    // With writethrough the same level raises no question, as the warning concerns writeback
    // alone.
    EXPECT_EQ(Begin(std::string(kCacheOnQ) + "raid=0 writepolicy=writethrough").prompt, "");
    // This single creation leaves the policy in the dump twice, so 2 does not stand for two cache
    // volumes.
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_CACHE_WRITE_POLICY=\"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH\""), 2);
}

} // namespace
