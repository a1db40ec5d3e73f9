// The modify command's frame through the executor: the usage error, the
// routing by the first parameter and the shared single-attribute change.
#include "app/cli/config/ModifyRoutingTable.h"
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

class ModifyFrame : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine.json");
    }
};

TEST(ModifyRoutes, SixtyOneRowsInTheirOrder)
{
    ASSERT_EQ(VWDCML_PRIVATE::kModifyRouteCount, 61u);
    EXPECT_STREQ(VWDCML_PRIVATE::kModifyRoutes[0].names[1], "drivetype");
    EXPECT_STREQ(VWDCML_PRIVATE::kModifyRoutes[27].names[1], "caching");
    EXPECT_STREQ(VWDCML_PRIVATE::kModifyRoutes[60].names[0], "startrebuild");
    EXPECT_EQ(VWDCML_PRIVATE::FindModifyGroup("forced"), nullptr);
    EXPECT_EQ(VWDCML_PRIVATE::FindModifyGroup("Elevatorsort"), nullptr);
}

TEST_F(ModifyFrame, UsageAndUnknownFirstParameters)
{
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl slot=0 modify", "\nError: Expecting \"<target> modify [param[=value]]\"\n\n"},
        {"ctrl slot=0 modify forced", "\nError: Invalid parameters.\n\n"},
        {"ctrl slot=0 modify forced=yes elevatorsort=enable", "\nError: Invalid parameters.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_NE(turn.result, 0) << c.line;
    }
}

TEST_F(ModifyFrame, ATailRowRefusesATargetOfAnotherType)
{
    const Turn refused = Begin("ctrl slot=0 array A modify elevatorsort=enable");
    EXPECT_EQ(refused.output, "\nError: The specified target must be a controller.\n\n");
    EXPECT_NE(refused.result, 0);
}

} // namespace
