// The autoconfig command through the executor on boot_erase_machine.json:
// the firmware boots from slot 2, which holds unassigned drives of 300, 320
// and 600 GB; slot 1 has logical drives, slot 4 seven drives, slot 5 one
// SAS and one SATA drive.
#include "app/cli/config/AutoConfig.h"
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

class AutoConfigScenario : public EncryptionMachine {
protected:
    std::string MachineFile() const override { return "app/cli/tests/data/boot_erase_machine.json"; }
};

TEST(AutoConfigLevel, TheDriveCountAndParitySupportChooseTheLevel)
{
    struct Case {
        std::size_t drives;
        bool parity;
        const char* level;
    };
    const Case cases[] = {
        {0, true, ""},   {1, true, "0"},  {2, true, "1"},  {3, true, "5"},  {4, true, "5"}, {6, true, "5"},
        {3, false, "0"}, {4, false, "1"}, {5, false, "0"}, {6, false, "1"}, {7, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VWDCML_PRIVATE::ChooseAutoConfigRaidLevel(c.drives, c.parity), c.level)
            << c.drives << (c.parity ? " with parity" : "");
}

TEST_F(AutoConfigScenario, OnlineTheCommandIsRefused)
{
    const Turn turn = Begin("autoconfig");
    EXPECT_EQ(turn.output, ErrorBlock("This command is only valid in the offline environment"));
    EXPECT_EQ(turn.result, 3);
}

TEST_F(AutoConfigScenario, ABareAutoconfigMirrorsTheBootControllersTwoSmallestDrives)
{
    NewProcess(true);
    Turn turn = Begin("autoconfig");
    // 300 and 320 GB are one size class but not one size.
    EXPECT_NE(turn.prompt.find("size"), std::string::npos) << turn.prompt;
    turn = Continue("y");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 0) << turn.output;

    NewProcess(true);
    const std::string listing = Begin("ctrl slot=2 ld all show").output;
    EXPECT_NE(listing.find("RAID 1"), std::string::npos) << listing;
    // The 600 GB drive is more than a tenth larger and stays unassigned.
    EXPECT_EQ(Begin("ctrl slot=2 pd all show").output,
              "\nOrrin Array C110-8i in Slot 2\n\n   array A\n\n"
              "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 322.1 GB, OK)\n"
              "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 343.5 GB, OK)\n\n"
              "   unassigned\n\n"
              "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 644.2 GB, OK)\n\n");
}

TEST_F(AutoConfigScenario, ControllersThatDoNotFitAreRefused)
{
    NewProcess(true);
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        {"ctrl slot=1 autoconfig", ErrorBlock("Auto configuration is only supported if there are no logical drives\n"
                                              "       already defined on this controller")},
        {"ctrl slot=4 autoconfig", ErrorBlock("Auto configuration is only supported if the number of physical "
                                              "drives is\n       greater than zero and less than seven.")},
        {"ctrl slot=5 autoconfig", ErrorBlock("Auto configuration is only supported if the specified controller "
                                              "is a\n       boot controller.")},
    };
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }

    // Both drives of slot 5 are unassigned, so both are chosen; the create
    // refuses to mix their interfaces.
    EXPECT_EQ(Begin("ctrl slot=5 modify bootcontroller=enable").output, "");
    const Turn turn = Begin("ctrl slot=5 autoconfig");
    EXPECT_EQ(turn.output, ErrorBlock("The array could not be created because drives of differing types were\n"
                                      "       specified (e.g. you can't mix sas, sata, solid state sas (ss_sas), or\n"
                                      "       solid state sata (ss_sata) etc). Use the \"drivetype\" parameter to\n"
                                      "       specify drive type."));
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 3);
}

} // namespace
} // namespace CliTest
