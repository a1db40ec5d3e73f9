// Power-mode support, consumption and warnings, read from the simulated
// controller; each power command's failure costs only its own attributes.
#include "devicemodel/operations/read/PowerModeAttributes.h"
#include "devicemodel/operations/read/tests/AnswerFixtures.h"
#include "devicemodel/operations/read/tests/ControllerStatusMachine.h"

namespace ReadTest {
namespace {

using Lines = std::vector<std::string>;

// Builds on the simulated controller of the base class. SetState() changes what the machine will
// answer, Publish() runs the step against it, and Sent(), Value() and Has() show the commands and
// attributes that resulted.
class PowerModeAttributes : public ControllerStatusMachine {
protected:
    // The supported modes come from a hand-made identify answer, in byte 10 of
    // pbFeaturesSupported, and not from the machine. Clearing the log first makes Sent() cover
    // this call alone.
    void Publish(std::uint8_t modes = 0x07)
    {
        machine->Log().Clear();
        Operations::PublishPowerModeAttributes(operation, Controller(), ReadTest::Identify({{"pbFeaturesSupported[10]", modes}}));
    }

    // Sets the current and the configured mode to the same number, so a test can't tell from the
    // values which of the two was read.
    void SetState(std::uint32_t warnings, std::uint32_t mode = 3, std::uint32_t power = 9500)
    {
        machine->Change([&](Sim::MachineDescription& m) {
            State(m).powerWarnings = warnings;
            State(m).powerMode = mode;
            State(m).configuredPowerMode = mode;
            State(m).powerMilliwatts = power;
        });
    }

    Operations::ReadArrayControllerInfo operation;
};

TEST_F(PowerModeAttributes, WarningMapGivesTheRebootReason)
{
    struct Row {
        std::uint32_t map;
        const char* reboot;
    };
    // Bit 0 says that a reboot is needed, so 0x30 without it gives NOT_REQUIRED. With it, bits 4
    // and 5 give the reason: both set (0x31) means power savings, bit 5 alone (0x21) performance,
    // and neither (0x01) no reason.
    for (const Row& row : {Row{0x30, "NOT_REQUIRED"}, Row{0x31, "REQUIRED_POWER_SAVINGS"},
                           Row{0x21, "REQUIRED_PERFORMANCE"}, Row{0x01, "REQUIRED_NO_REASON"}}) {
        SetState(row.map);
        Publish();
        EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_WARNING_REBOOT"),
                  std::string("ATTR_VALUE_POWER_MODE_WARNING_REBOOT_") + row.reboot);
    }
    // 0x0E sets bits 1 to 3, one for each of the three warnings checked below.
    SetState(0x0E, 7, 0xFFFFFFFF);
    // Only bit 2 of the supported modes is set, so low-automated is supported and performant is
    // not.
    Publish(0x04);
    EXPECT_EQ(Sent(), (Lines{"ED/0", "EE/1"}));
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE"), "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE"), "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE"), "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED"), "ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED"),
              "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE");
    // An unknown consumption reads 0; mode 7 has no text.
    EXPECT_EQ(Value("ATTR_NAME_POWER_CONSUMPTION"), "0");
    EXPECT_FALSE(Has("ATTR_NAME_POWER_MODE_CONFIGURED"));
    EXPECT_FALSE(Has("ATTR_NAME_POWER_MODE_OPERATIONAL"));
}

TEST_F(PowerModeAttributes, WithoutPowerModesNothingIsSent)
{
    // The first call fills in the attributes, so the second, without modes, has something to
    // remove. Its cleared log must stay empty.
    Publish();
    Publish(0x00);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_SUPPORTED"), "ATTR_VALUE_POWER_MODE_SUPPORTED_FALSE");
    for (const char* gone : {"ATTR_NAME_POWER_CONSUMPTION", "ATTR_NAME_POWER_MODE_CONFIGURED",
                             "ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_NAME_POWER_MODE_LOW_SUPPORTED"})
        EXPECT_FALSE(Has(gone)) << gone;
}

TEST_F(PowerModeAttributes, AFailedCommandLeavesOnlyItsOwnAttributesAbsent)
{
    // The failed command shows up with "!" in the log, and the second one is still sent after it.
    machine->Faults().Arm(Sim::FaultTarget::Bmic(0xED), Sim::Fault::CommandStatus(4));
    Publish();
    EXPECT_EQ(Sent(), (Lines{"ED/0 !", "EE/1"}));
    EXPECT_FALSE(Has("ATTR_NAME_POWER_CONSUMPTION"));
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_CONFIGURED"), "ATTR_VALUE_POWER_MODE_PERFORMANT");
    EXPECT_EQ(Value("ATTR_NAME_POWER_MODE_WARNING_REBOOT"), "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS");

    // The earlier fault is spent by now, so consumption comes back as 9500. This time the mode
    // command fails, and the mode and warning attributes left by the first call must be removed.
    machine->Faults().Arm(Sim::FaultTarget::Bmic(0xEE), Sim::Fault::CommandStatus(4));
    Publish();
    EXPECT_EQ(Value("ATTR_NAME_POWER_CONSUMPTION"), "9500");
    for (const char* gone : {"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_NAME_POWER_MODE_OPERATIONAL",
                             "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_NAME_POWER_MODE_WARNING_REBOOT"})
        EXPECT_FALSE(Has(gone)) << gone;
}

TEST(PowerModeText, NamesTheFourModes)
{
    // A number without a name, such as 4, gives an empty text; INVALID is the name of mode 0, not
    // a fallback.
    EXPECT_EQ(Operations::GetPowerModeText(0), "ATTR_VALUE_POWER_MODE_INVALID");
    EXPECT_EQ(Operations::GetPowerModeText(2), "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED");
    EXPECT_EQ(Operations::GetPowerModeText(4), "");
}

} // namespace
} // namespace ReadTest
