// Controls and buttons of operation pages, built from capability texts on
// devices of the default machine.
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/DefaultMachineFixture.h"
#include "app/webui/tests/ScriptedOperation.h"

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::GetOPLState;

// "KEY=VALUE;..." of the control's attribute pairs.
std::string PairsText(const VWDOPL::OperationControl& control)
{
    std::string text;
    for (const auto& [key, value] : control.OperationAttributes)
        text += (text.empty() ? "" : ";") + key + "=" + value;
    return text;
}

class OperationControls : public DefaultMachineFixture {
protected:
    // The controls of the text for the operation on the device.
    VWDOPL::OperationControls Build(const std::string& text, const std::string& operation = "OPERATION_WRITE_X",
                                    Core::DevicePtr device = Core::DevicePtr())
    {
        GetOPLState().operationDevices = {IdOf(device ? device : controller_)};
        return VWDOPL::CreateOperationHandler(operation)->BuildOperation(ParseCapability(text))->Controls;
    }

};

TEST_F(OperationControls, ParametersChooseTheirControl)
{
    struct Case {
        const char* text;
        const char* operation;
        const char* pairs;
    };
    const Case cases[] = {
        {"ATTR_NAME_X string multiple", "OPERATION_WRITE_X", "CARDINALITY=Multiple;DATA_TYPE=String;CONTROL_TYPE=CheckBox"},
        {"ATTR_NAME_X string single", "OPERATION_WRITE_X", "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=Radio"},
        {"ATTR_NAME_X string single open", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=TextBox"},
        // Limits, steps and unknown attributes in name order; the action never.
        {"ATTR_NAME_X numeric single open ATTR_NAME_ACTION=SET ATTR_NAME_MAXIMUM_VALUE=100 ATTR_NAME_MINIMUM_VALUE=1 "
         "ATTR_NAME_X_INCREMENT=5 ATTR_NAME_UNITS=MB",
         "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=Numeric;MAXIMUM_VALUE=100;MINIMUM_VALUE=1;ATTR_NAME_UNITS=MB;INCREMENT=5;"
         "CONTROL_TYPE=Slider"},
        {"ATTR_NAME_X time multiple", "OPERATION_WRITE_X", "CARDINALITY=Multiple;DATA_TYPE=Time;CONTROL_TYPE=CheckBox"},
        {"ATTR_NAME_X device single open", "OPERATION_WRITE_X", "CARDINALITY=Single;DATA_TYPE=DeviceID;CONTROL_TYPE="},
        {"ATTR_NAME_X block single open", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=Block;CONTROL_TYPE=SizeControl"},
        {"ATTR_NAME_X block multiple open", "OPERATION_WRITE_X", "CARDINALITY=Multiple;DATA_TYPE=Block;CONTROL_TYPE="},
        {"ATTR_NAME_X file single", "OPERATION_WRITE_X", "CARDINALITY=Single;DATA_TYPE=File;CONTROL_TYPE=File"},
        {"ATTR_NAME_X link single open", "OPERATION_WRITE_X", "CARDINALITY=Single;DATA_TYPE=Link;CONTROL_TYPE=TextBox"},
        {"ATTR_NAME_X odd single", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=ATTR_VALUE_INSTANCE_TYPE_ODD;CONTROL_TYPE=Radio"},
        {"ATTR_NAME_MNP_DELAY string single open", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=Integer;CONTROL_TYPE=TextBox"},
        {"ATTR_NAME_OLD_PASSWORD string single open", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=Password"},
        {"ATTR_NAME_NEW_PASSWORD string single open", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=SetPassword;ASCII_ONLY=TRUE;PASSWORD_TYPE=CONTROLLER"},
        {"ATTR_NAME_NEW_PASSWORD string single open", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=SetPassword;ASCII_ONLY=TRUE;PASSWORD_TYPE=USER"},
        {"ATTR_NAME_KEK_NAME string single open", "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=TextBox;ASCII_ONLY=TRUE"},
        {"ATTR_NAME_KEK_NAME string single open", "OPERATION_WRITE_X",
         "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=TextBox"},
        // A drive choice without drives has nothing to filter.
        {"ATTR_NAME_X device multiple", "OPERATION_WRITE_X",
         "CARDINALITY=Multiple;DATA_TYPE=DeviceID;CONTROL_TYPE=DriveSelector;USE_INTERFACE_FILTER=No"},
    };
    for (const Case& c : cases) {
        const VWDOPL::OperationControls controls = Build(c.text, c.operation);
        ASSERT_EQ(controls.size(), 1u) << c.text;
        EXPECT_EQ(PairsText(controls[0]), c.pairs) << c.text;
        EXPECT_TRUE(controls[0].Filter.Name.empty()) << c.text;
    }
}

TEST_F(OperationControls, DefaultAndCurrentValuesCarryTheirIndexes)
{
    const VWDOPL::OperationControls controls = Build("ATTR_NAME_X string single\n"
                                                     "  A default\n"
                                                     "  B\n"
                                                     "  C default current\n"
                                                     "    ATTR_NAME_Y string single open\n");
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(PairsText(controls[0]), "CARDINALITY=Single;DATA_TYPE=String;CONTROL_TYPE=Radio;DEFAULT_VALUE=A|C;"
                                      "DEFAULT_VALUE_INDEX=0|2;CURRENT_VALUE=C;CURRENT_VALUE_INDEX=2");
    EXPECT_EQ(controls[0].Values, (Ids{"A", "B", "C"}));
    ASSERT_EQ(controls[0].ValuesAndChildren.size(), 1u);
    EXPECT_EQ(controls[0].ValuesAndChildren[0].first, "C");
    EXPECT_EQ(controls[0].ValuesAndChildren[0].second.at(0).Name, "ATTR_NAME_Y");
    EXPECT_TRUE(Build("").empty());
}

TEST_F(OperationControls, StripSizesCarryTheFullStripeOfThisPagesRaidLevel)
{
    // A logical drive of the first array, which has six data drives.
    const Core::DevicePtr volume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin();
    const std::string strips = "ATTR_NAME_STRIPE_SIZE string single\n"
                               "  64\n"
                               "  128 default\n"
                               "  256\n";
    GetOPLState().operationDevices = {IdOf(volume)};
    const VWDOPL::OperationHandlerPtr handler = VWDOPL::CreateOperationHandler("OPERATION_WRITE_X");
    VWDOPL::OperationControls controls =
        handler->BuildOperation(ParseCapability("ATTR_NAME_RAID string single\n  ATTR_VALUE_RAID_5\n" + strips))->Controls;
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(PairsText(controls[1]),
              "CARDINALITY=Single;DATA_TYPE=Integer;CONTROL_TYPE=SelectTable;DEFAULT_VALUE=64|320;DEFAULT_VALUE_INDEX=1");
    EXPECT_EQ(controls[1].Values, (Ids{"32|160", "64|320", "128|640"}));

    // RAID 50 in two parity groups: one group's data drives.
    controls = handler->BuildOperation(ParseCapability("ATTR_NAME_PARITY_GROUP_COUNT string single\n  2\n"
                                                       "ATTR_NAME_RAID string single\n  ATTR_VALUE_RAID_50\n" +
                                                       strips))->Controls;
    EXPECT_EQ(controls.at(2).Values, (Ids{"32|64", "64|128", "128|256"}));

    // The next page starts afresh: no level seen, no full stripe.
    controls = handler->BuildOperation(ParseCapability(strips))->Controls;
    EXPECT_EQ(controls.at(0).Values, (Ids{"32|0", "64|0", "128|0"}));
}

TEST_F(OperationControls, DriveChoicesAreFilteredByTheKindOfTheirFirstDrive)
{
    std::string drives = "ATTR_NAME_UNIQUE_ID device multiple\n";
    for (std::size_t i = 0; i < 3; ++i)
        drives += "  " + drives_[i] + "\n";
    VWDOPL::OperationControls controls = Build(drives);
    EXPECT_EQ(controls.at(0).GetValue("USE_INTERFACE_FILTER"), "Yes");
    EXPECT_EQ(controls.at(0).Filter.Name, "ATTR_NAME_INTERFACE");

    const std::string arrays = "ATTR_NAME_ARRAY device single\n  " + IdOf(array_) + "\n";
    controls = Build(arrays);
    EXPECT_EQ(controls.at(0).GetValue("USE_INTERFACE_FILTER"), "Yes");
    EXPECT_EQ(controls.at(0).Filter.Name, "ATTR_NAME_ARRAY_TYPE");

    const std::string volumes =
        "ATTR_NAME_LOGICAL_DRIVE device single\n  " + IdOf(*Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin()) + "\n";
    controls = Build(volumes);
    EXPECT_EQ(controls.at(0).GetValue("USE_INTERFACE_FILTER"), "Yes");
    EXPECT_EQ(controls.at(0).Filter.Name, "Drive Type");

    // A controller is no drive; heal-array pages show drives unfiltered.
    for (const auto& [text, operation] :
         {std::pair{"ATTR_NAME_X device single\n  " + IdOf(controller_) + "\n", std::string("OPERATION_WRITE_X")},
          std::pair{drives, std::string("OPERATION_WRITE_HEAL_ARRAY")}}) {
        controls = Build(text, operation);
        EXPECT_EQ(controls.at(0).GetValue("USE_INTERFACE_FILTER"), "No") << operation;
        EXPECT_TRUE(controls.at(0).Filter.Name.empty()) << operation;
    }
}

TEST_F(OperationControls, InterfaceParametersOfferEveryInterfacesDrivesInOneSelector)
{
    const std::string text = "ATTR_NAME_INTERFACE string single\n"
                             "  ATTR_VALUE_INTERFACE_SAS default\n"
                             "    ATTR_NAME_UNIQUE_ID device multiple ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=3 "
                             "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM=1\n"
                             "      " + drives_[0] + "\n"
                             "      " + drives_[1] + " default\n"
                             "      " + drives_[2] + "\n"
                             "  ATTR_VALUE_INTERFACE_SATA\n"
                             "    ATTR_NAME_UNIQUE_ID device single ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=9\n"
                             "      " + drives_[3] + "\n"
                             "      " + drives_[4] + "\n";
    const VWDOPL::OperationControls controls = Build(text);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].Name, "ATTR_NAME_UNIQUE_ID");
    EXPECT_EQ(PairsText(controls[0]), "CONTROL_TYPE=DriveSelector;DATA_TYPE=DeviceID;USE_INTERFACE_FILTER=Yes;"
                                      "CARDINALITY=Multiple;MAXIMUM_SELECTION=3;MINIMUM_SELECTION=1;DEFAULT_VALUE=" +
                                          drives_[1]);
    EXPECT_EQ(controls[0].Values, (Ids{drives_[0], drives_[1], drives_[2], drives_[3], drives_[4]}));
    EXPECT_TRUE(controls[0].ValuesAndChildren.empty());
    EXPECT_EQ(controls[0].Filter.Name, "ATTR_NAME_INTERFACE");
}

TEST_F(OperationControls, ButtonsFollowTheExactOperationId)
{
    struct Case {
        const char* operation;
        const char* buttons;
    };
    const Case cases[] = {
        {"OPERATION_WRITE_CREATE_ARRAY",
         "Execute OPERATION_WRITE_CREATE_ARRAY OPERATION_WRITE_CREATE_ARRAY *|Dismiss  STR_CANCEL |"},
        {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0",
         "Execute OPERATION_WRITE_CREATE_ARRAY_AND_RAID0 STR_OK_BUTTON *|Dismiss  STR_CANCEL |"},
        {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", "Dismiss  STR_DISMISS *|"},
        {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
         "Execute OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS STR_SAVE_SETTINGS *|Dismiss  STR_CANCEL |"},
        {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", "Execute OPERATION_WRITE_MANAGE_SPARE_DRIVE STR_SAVE *|Dismiss  STR_CANCEL |"},
        {"OPERATION_WRITE_CLEAR_CONFIGURATION",
         "Execute OPERATION_WRITE_CLEAR_CONFIGURATION STR_CLEAR |Dismiss  STR_CANCEL *|"},
        {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE",
         "Execute OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE STR_YES |Dismiss  STR_NO *|"},
        {"OPERATION_WRITE_RECOVER_CACHE_MODULE", "Execute OPERATION_WRITE_RECOVER_CACHE_MODULE STR_YES |Dismiss  STR_NO *|"},
        {"OPERATION_WRITE_DELETE_ARRAYS", "Execute OPERATION_WRITE_DELETE_ARRAYS STR_OK_BUTTON *|Dismiss  STR_CANCEL |"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const VWDOPL::OperationButton& button : VWDOPL::CreateOperationHandler(c.operation)->BuildButtons()) {
            text += button.Action + " " + button.Operation + " " + button.Label + " " + (button.DefaultButton ? "*" : "") +
                    "|";
            EXPECT_TRUE(button.ButtonNotes.empty());
        }
        EXPECT_EQ(text, c.buttons) << c.operation;
    }
}

} // namespace
} // namespace WebUiTest
