// Modify groups on hand-made controllers in states no simulated controller
// reaches as a command-line target: an HBA-family controller switching RAID
// mode, and cache statuses that the target check turns away first.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

namespace {

using FacadeTest::CapturedPrinter;

// A controller that records the HBA mode each operation run asks for and
// answers with `answer`.
class ScriptedModeController : public FacadeTest::TreeDevice {
public:
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override
    {
        if (auto* operation = dynamic_cast<Core::DeviceOperation*>(&visitor))
            sent.push_back(operation->GetArgument("ATTR_NAME_HBA_MODE"));
        return Core::OperationReturn(answer);
    }

    std::vector<std::string> sent;
    std::string answer = "ATTR_VALUE_STATUS_SUCCESS";
};

using Group = void (VWDCML_PRIVATE::StorageCLI::*)(const std::string&, bool);

class ModifyScriptedControllers : public FacadeTest::TreeTest {
protected:
    Common::shared_ptr<ScriptedModeController> AddScriptedController(FacadeTest::Attributes attributes)
    {
        Common::shared_ptr<ScriptedModeController> controller(new ScriptedModeController);
        controller->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        for (const auto& [name, value] : attributes)
            controller->Set(name, value);
        controller->Offer("OPERATION_WRITE_SET_HBA_MODE", "");
        top_->AddChild(controller);
        return controller;
    }

    // The group run on the controller with one parameter; what it printed.
    std::string Run(const Core::DevicePtr& controller, const std::string& name, const std::string& value, Group group,
                    bool forced = true)
    {
        VWDCML_PRIVATE::ResetCommandFlags();
        CapturedPrinter captured;
        VWDCML_PRIVATE::StorageUTILS utilities(captured.printer);
        utilities.devices.PushBack(VWDCML_PRIVATE::TargetDevice(controller, false));
        utilities.parameters.PushBack(VWDCML_PRIVATE::ParameterList::value_type(name, value));
        VWDCML_PRIVATE::StorageCLI cli(captured.printer, &utilities);
        (cli.*group)(name, forced);
        return captured.Text();
    }
};

const Group kScriptedRaidMode = &VWDCML_PRIVATE::StorageCLI::ModifyRaidMode;

TEST_F(ModifyScriptedControllers, RaidModeOnAnHbaControllerSwitchesHbaModeTheOtherWay)
{
    const auto inHbaMode = AddScriptedController({
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"},
        {"ATTR_NAME_HBA_MIXED_MODE_ENABLED", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE"},
    });
    EXPECT_EQ(Run(inHbaMode, "raidmode", "?", kScriptedRaidMode), "\nAvailable options are:\n   on\n   off\n");
    EXPECT_EQ(Run(inHbaMode, "raidmode", "off", kScriptedRaidMode),
              "\nError: Invalid parameters. Raid Mode is already disabled.\n\n");
    EXPECT_TRUE(inHbaMode->sent.empty());
    EXPECT_EQ(Run(inHbaMode, "raidmode", "on", kScriptedRaidMode), "");
    EXPECT_EQ(inHbaMode->sent, std::vector<std::string>{"ATTR_VALUE_HBA_MODE_DISABLE"});
    EXPECT_EQ(Run(inHbaMode, "hbamode", "on", &VWDCML_PRIVATE::StorageCLI::ModifyHbaMode),
              "\nError: HBA mode is only supported on Orrin Array controllers.\n\n");

    const auto inRaidMode = AddScriptedController({
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
        {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"},
        {"ATTR_NAME_HBA_MIXED_MODE_ENABLED", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE"},
    });
    EXPECT_EQ(Run(inRaidMode, "raidmode", "off", kScriptedRaidMode), "");
    EXPECT_EQ(inRaidMode->sent, std::vector<std::string>{"ATTR_VALUE_HBA_MODE_ENABLE"});
}

TEST_F(ModifyScriptedControllers, ARefusedHbaModeRequestIsReported)
{
    const auto controller = AddScriptedController({
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_ARRAY"},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
        {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"},
    });
    controller->answer = "ATTR_VALUE_STATUS_FAILURE";
    const std::string output = Run(controller, "hbamode", "on", &VWDCML_PRIVATE::StorageCLI::ModifyHbaMode);
    EXPECT_EQ(controller->sent, std::vector<std::string>{"ATTR_VALUE_HBA_MODE_ENABLE"});
    EXPECT_NE(output.find("Error: This command did not complete properly."), std::string::npos) << output;
    EXPECT_FALSE(VWDCML_PRIVATE::IsCommandErrorFree());
}

TEST_F(ModifyScriptedControllers, ACacheRatioRefusalNamesTheCacheStatusAsShowDoes)
{
    const struct {
        const char* status;
        const char* output;
    } cases[] = {
        {"ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "\nError: Cache Status Temporarily Disabled\n\n"},
        {"ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", "\nError: Cache Status Permanently Disabled\n\n"},
        // Another status, the accelerator offered: named the same way.
        {"ATTR_VALUE_CACHE_STATUS_DISABLED", "\nError: Cache Status Disabled\n\n"},
    };
    for (const auto& c : cases) {
        const auto controller = AddScriptedController({{"ATTR_NAME_CACHE_STATUS", c.status}});
        controller->Offer("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "");
        EXPECT_EQ(Run(controller, "cacheratio", "50/50", &VWDCML_PRIVATE::StorageCLI::ModifyCacheRatio), c.output)
            << c.status;
        EXPECT_TRUE(controller->sent.empty()) << c.status;
    }
}

} // namespace
