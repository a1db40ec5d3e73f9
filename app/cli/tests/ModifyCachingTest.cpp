// "modify arrayaccelerator" (and "caching") through the executor on the P/Q
// machine: the switch reaches the controller and a new process, queries and
// wrong words list the options, drives of an SSD cache pair are refused one
// by one, and switching off the last drive the cache serves asks first.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

const char kCachingOptions[] = "\nAvailable options are:\n   enable (default value)\n   disable\n\n";
const char kCachingOrrinCached[] =
    "\nError: Cannot enable/disable caching on a logical drive that is \"orrin cached\"\n\n";

class ModifyCaching : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }

    // The accelerator of the labelled logical drive in a new process.
    std::string AcceleratorInDump(const std::string& label)
    {
        return Operations::Test::DumpedDeviceAttribute(TreeDump(), "ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + label + "\"",
                                                       "ATTR_NAME_ARRAY_ACCELERATOR");
    }

    // The read and write shares of an adapter's cache, as "10/90".
    std::string CacheRatio(const std::string& adapter)
    {
        for (const Sim::Adapter& described : sim_->machine().Snapshot().adapters)
            if (described.id == adapter && described.controller)
                return std::to_string(described.controller->cache.readPercent) + "/" +
                       std::to_string(described.controller->cache.writePercent);
        return "";
    }

    std::size_t WritesTo(const std::string& adapter)
    {
        return sim_->machine()
            .Log()
            .Find([&](const Sim::CommandRecord& record) { return record.write && record.adapter == adapter; })
            .size();
    }
};

TEST_F(ModifyCaching, OffAndOnAgainReachANewProcess)
{
    const Turn off = Begin("ctrl slot=1 ld 2 modify arrayaccelerator=disable");
    EXPECT_EQ(off.output, "");
    EXPECT_EQ(off.result, 0);
    EXPECT_EQ(AcceleratorInDump("Archive"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");

    // "caching" is the same parameter under another name.
    const Turn on = Begin("ctrl slot=1 ld 2 modify caching=enable");
    EXPECT_EQ(on.output, "");
    EXPECT_EQ(AcceleratorInDump("Archive"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
}

TEST_F(ModifyCaching, QueriesWrongWordsTargetsAndLeftovers)
{
    const struct {
        const char* line;
        std::string output;
        int result;
    } cases[] = {
        {"ctrl slot=1 ld 2 modify caching=?", kCachingOptions, 0},
        {"ctrl slot=1 ld 2 modify caching=on",
         "\nError: Invalid parameters.\n\n       Available options are:\n          enable (default value)\n"
         "          disable\n\n\n",
         3},
        {"ctrl slot=1 modify arrayaccelerator=enable", "\nError: The specified target must be a logicaldrive.\n\n", 3},
        // Given both, "arrayaccelerator" is taken and "caching" is left over.
        {"ctrl slot=1 ld 2 modify arrayaccelerator=disable caching=enable",
         "\nCommand Line Entered: \n   controller slot=1 logicaldrive 2 modify arrayaccelerator=disable "
         "caching=enable\n\nError: \"caching\"  See help for usage.\n\n",
         3},
    };
    sim_->machine().Log().Clear();
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
    }
    EXPECT_EQ(WritesTo("p"), 0u);
}

TEST_F(ModifyCaching, DrivesOfTheSsdCachePairAreRefusedAndTheOthersChanged)
{
    // The cached volume and its cache volume are refused each on its own;
    // the two plain volumes are switched off all the same. Each refusal
    // names its drive, and so does each change after them.
    const Turn turn = Begin("ctrl slot=1 ld all modify arrayaccelerator=disable");
    EXPECT_EQ(turn.output, "\nError: logicaldrive 3: Cannot enable/disable caching on a logical drive that is\n"
                           "       \"orrin cached\"\n\n"
                           "\nError: logicaldrive 4: Cannot enable/disable caching on a logical drive that is\n"
                           "       \"orrin cached\"\n\n"
                           "\nlogicaldrive 1: Done.\nlogicaldrive 2: Done.\n");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(AcceleratorInDump("System"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    EXPECT_EQ(AcceleratorInDump("Archive"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    EXPECT_EQ(AcceleratorInDump("Records"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
}

TEST_F(ModifyCaching, TheLastServedDriveAsksAboutTheCacheRatio)
{
    const char question[] = "Warning: If no logical drives are enabled for caching, the cache ratio will be \n"
                            "         set to 100% Read/0% Write. Continue? (y/n)";
    const std::string ratio = CacheRatio("q");
    ASSERT_NE(ratio, "100/0");
    sim_->machine().Log().Clear();
    const Turn asked = Begin("ctrl slot=2 ld 1 modify arrayaccelerator=disable");
    EXPECT_EQ(asked.prompt, question);
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "");
    EXPECT_EQ(declined.result, 0);
    EXPECT_EQ(WritesTo("q"), 0u);
    EXPECT_EQ(CacheRatio("q"), ratio);

    // Confirmed, the controller does what the question said.
    EXPECT_EQ(Begin("ctrl slot=2 ld 1 modify arrayaccelerator=disable").prompt, question);
    const Turn confirmed = Continue("y");
    EXPECT_EQ(confirmed.output, "");
    EXPECT_EQ(confirmed.result, 0);
    EXPECT_EQ(AcceleratorInDump("Mirror"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    EXPECT_EQ(CacheRatio("q"), "100/0");

    // Enabling asks nothing and keeps the ratio; nor does "forced" ask.
    EXPECT_EQ(Begin("ctrl slot=2 ld 1 modify arrayaccelerator=enable").prompt, "");
    EXPECT_EQ(CacheRatio("q"), "100/0");
    ASSERT_EQ(Begin("ctrl slot=2 modify cacheratio=50/50").result, 0);
    const Turn forced = Begin("ctrl slot=2 ld 1 modify arrayaccelerator=disable forced");
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.output, "");
    EXPECT_EQ(AcceleratorInDump("Mirror"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    EXPECT_EQ(CacheRatio("q"), "100/0");
}

TEST_F(ModifyCaching, ADriveThatIsNotTheLastServedKeepsTheCacheRatio)
{
    // A second volume on slot 2 keeps its share of writes: nothing is asked
    // and the ratio stays.
    ASSERT_EQ(Begin("ctrl slot=2 create type=ld drives=1I:1:3,1I:1:4 raid=1 size=10240 forced").result, 0);
    const std::string ratio = CacheRatio("q");
    const Turn off = Begin("ctrl slot=2 ld 1 modify arrayaccelerator=disable");
    EXPECT_EQ(off.prompt, "");
    EXPECT_EQ(off.result, 0) << off.output;
    EXPECT_EQ(CacheRatio("q"), ratio);
}

} // namespace
