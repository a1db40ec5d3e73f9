// The capability-mask switches: their table, the setting that writes them
// and the tree that shows them.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/settings/CapabilityMaskSwitchTable.h"
#include "devicemodel/operations/settings/WriteSetCapabilityMask.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Entry = std::pair<int, std::pair<std::string, std::string>>;

class CapabilityMask : public ::testing::Test {
protected:
    void SetUp() override { ResetAllCapabilityMaskSwitchesForTests(); }
    void TearDown() override { ResetAllCapabilityMaskSwitchesForTests(); }

    Core::OperationReturn Run(const std::vector<Entry>& entries)
    {
        Core::DeviceOperationPtr mask(new WriteSetCapabilityMask);
        for (const auto& [action, named] : entries)
            mask->AddArgument(static_cast<Core::DeviceOperation::EnAction>(action), named.first,
                              Core::AttributeValue(named.second));
        return root_->PerformOperation(mask);
    }

    static Entry Set(const std::string& name, const std::string& value) { return {8, {name, value}}; }

    // The names of the switches that are on, in table order.
    static std::vector<std::string> OnSwitches()
    {
        std::vector<std::string> on;
        for (const CapabilityMaskSwitch& entry : CapabilityMaskSwitches())
            if (entry.isOn())
                on.push_back(entry.name);
        return on;
    }

    Core::DevicePtr root_ = Schema::ModRoot::Create();
};

const std::vector<std::string> kOnAtStart = {
    "ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH", "ATTR_NAME_CAPABILITY_MASK_ENCRYPTION_SUPPORT",
    "ATTR_NAME_CAPABILITY_MASK_ORRIN_CACHE_SUPPORT", "ATTR_NAME_CAPABILITY_MASK_ORRIN_PATH_SUPPORT",
    "ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT"};

TEST_F(CapabilityMask, TableHoldsFourteenSwitchesFiveOnAtStart)
{
    const auto switches = CapabilityMaskSwitches();
    ASSERT_EQ(switches.size(), 14u);
    EXPECT_STREQ(switches[0].name, "ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL");
    EXPECT_STREQ(switches[3].offValue, "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE");
    EXPECT_STREQ(switches[13].onValue, "ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_ENABLE");
    EXPECT_EQ(OnSwitches(), kOnAtStart);
}

TEST_F(CapabilityMask, TreeMarksEachSwitchByItsOwnState)
{
    Core::OperationReturn result = Run({Set("ATTR_NAME_CAPABILITY_MASK_TKV", "ATTR_VALUE_CAPABILITY_MASK_TKV_ENABLE")});
    ASSERT_TRUE(result.IsSuccess());
    const Common::shared_ptr<Core::Capability> tree = WriteSetCapabilityMask().GetCapability(root_);
    std::vector<std::string> rows;
    for (auto parameter = tree->SubCapabilitiesBegin(); parameter != tree->SubCapabilitiesEnd(); ++parameter) {
        const std::string name = (*parameter)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        std::string row = name;
        for (auto value = (*parameter)->SubCapabilitiesBegin(); value != (*parameter)->SubCapabilitiesEnd(); ++value) {
            row += " " + (*value)->GetValueFor(name);
            if ((*value)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                row += "!";
            if ((*value)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
                row += "*";
        }
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], "ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE "
                       "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_DISABLE*");
    EXPECT_EQ(rows[1], "ATTR_NAME_CAPABILITY_MASK_TKV ATTR_VALUE_CAPABILITY_MASK_TKV_ENABLE* "
                       "ATTR_VALUE_CAPABILITY_MASK_TKV_DISABLE");
    EXPECT_EQ(rows[8], "ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_ENABLE* "
                       "ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE");
}

TEST_F(CapabilityMask, ArgumentsApplyInOrderUntilOneIsNotASwitch)
{
    // The same switch twice: the last wins.
    EXPECT_TRUE(Run({Set("ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"),
                     Set("ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE")})
                    .IsSuccess());
    EXPECT_FALSE(Schema::IsOfflineCapabilityMaskEnabled());

    // The two scripting switches are told apart.
    EXPECT_TRUE(Run({Set("ATTR_NAME_CAPABILITY_MASK_VWD_SCRIPTING_SPLITJOIN",
                         "ATTR_VALUE_CAPABILITY_MASK_VWD_SCRIPTING_SPLITJOIN_ENABLE")})
                    .IsSuccess());
    EXPECT_TRUE(Schema::IsScriptingSplitJoinCapabilityMaskEnabled());
    EXPECT_FALSE(Schema::IsScriptingCapabilityMaskEnabled());

    // Another value text is ignored, and no error.
    EXPECT_TRUE(
        Run({Set("ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT", "attr_value_capability_mask_sanitize_support_disable"),
             Set("ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT", "ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT")})
            .IsSuccess());
    EXPECT_TRUE(Schema::IsSanitizeSupportEnabled());

    // An unknown name, or another action, fails bare; what came before stays.
    for (const Entry& failing :
         {Set("ATTR_NAME_CAPABILITY_MASK_VWD", "x"),
          Entry{1, {"ATTR_NAME_CAPABILITY_MASK_TKV", "ATTR_VALUE_CAPABILITY_MASK_TKV_ENABLE"}}}) {
        ResetAllCapabilityMaskSwitchesForTests();
        const Core::OperationReturn result = Run(
            {Set("ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER",
                 "ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE"),
             failing, Set("ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", "ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE")});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
        EXPECT_FALSE(result.HasAttribute("ATTR_NAME_ARGUMENT_NAME"));
        EXPECT_TRUE(IsGenericControllerMode());
        EXPECT_FALSE(Schema::IsExperimentalCapabilityMaskEnabled());
        EXPECT_FALSE(Schema::IsTkvCapabilityMaskEnabled());
    }
    EXPECT_TRUE(Run({}).IsSuccess());
}

// A switched-off feature disappears from this process's tree only: a new
// process starts from the table.
class CapabilityMaskOnMachine : public ConfigurationMachine {};

TEST_F(CapabilityMaskOnMachine, ANewProcessStartsFromTheTable)
{
    const std::string state = SimTest::FreshStateDirectory();
    Schema::SetOrrinCacheSupportEnabled(false);
    OpenMachine(Sim::DefaultMachinePath(), state);
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_SSD_CACHING_SUPPORTED"),
              "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE");
    const std::string dump = ControllerInDump(TreeDumpOf(Sim::DefaultMachinePath(), state), "1");
    EXPECT_NE(dump.find("ATTR_NAME_SSD_CACHING_SUPPORTED=\"ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE\""),
              std::string::npos);
}

} // namespace
} // namespace Operations::Test
