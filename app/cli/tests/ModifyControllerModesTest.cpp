// HBA, RAID and port modes through the modify command: the options, the
// refusals, the questions and the requests recorded for the next reboot.
#include "app/cli/tests/ModifyControllerFixture.h"
#include "platform/sim/FaultInjector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using CliTest::Turn;
using testing::HasSubstr;

// Each test checks the question, refusal or message a mode change prints, and most then count the
// 63 writes that reached the controller. Begin returns the prompt when a command stops to ask, and
// Continue gives the answer and returns what follows. A declined question or a refusal must leave
// no write, while "forced" goes ahead without asking.
class ModifyControllerModes : public CliTest::ModifyControllerFixture {};

// Just the first line of the question, shared by hbamode=on and portmode=hba, so tests compare it
// as a prefix.
const char kModesHbaOnQuestion[] = "Warning: Turning on HBA Mode will expose the physical drives to the operating\n";

TEST_F(ModifyControllerModes, HbaModeIsAskedForThenRecordedForTheNextReboot)
{
    EXPECT_EQ(Begin("ctrl slot=2 modify hbamode=?").output, "\nAvailable options are:\n   on\n   off\n");
    EXPECT_EQ(Begin("ctrl slot=2 modify hbamode=maybe").output,
              "\nError: Invalid parameters. hbamode\n       Available options are:\n          on\n          off\n\n");

    ClearLog();
    const Turn asked = Begin("ctrl slot=2 modify hbamode=on");
    // rfind from position 0 can match at the very start or not at all, so a result of 0 means the
    // prompt begins with the question.
    EXPECT_EQ(asked.prompt.rfind(kModesHbaOnQuestion, 0), 0u) << asked.prompt;
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_TRUE(Writes("slot2").empty());

    const Turn forced = Begin("ctrl slot=2 modify hbamode=on forced");
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.output, "");
    EXPECT_EQ(Writes("slot2"), std::vector<std::string>{"63"});
    EXPECT_EQ(ControllerValue("2", "ATTR_NAME_HBA_MODE_ENABLED"), "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    // Until the reboot the two attributes differ: HBA mode is recorded as enabled while the
    // controller still runs in its former mode.
    EXPECT_EQ(ControllerValue("2", "ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
}

TEST_F(ModifyControllerModes, AControllerAlreadyInHbaModeIsToldSoAndSetAgainWithoutAQuestion)
{
    ClearLog();
    const Turn again = Begin("ctrl slot=7 modify hbamode=on");
    EXPECT_EQ(again.prompt, "");
    EXPECT_EQ(again.output, "\nError: Invalid parameters. hbamode The controller will remain in HBA mode. No\n"
                            "       reboot is required for changes to take effect.\n\n");
    // Although the message is printed as an error, the setting is still written once.
    EXPECT_EQ(Writes("slot7"), std::vector<std::string>{"63"});
}

TEST_F(ModifyControllerModes, RaidModeBelongsToHostAdapterControllers)
{
    ClearLog();
    // Slot 2 accepts hbamode, yet that does not make it a controller that accepts raidmode.
    EXPECT_EQ(Begin("ctrl slot=2 modify raidmode=on").output,
              "\nError: Raid mode is only supported on Orrin HBA controllers.\n\n");
    EXPECT_TRUE(Writes("slot2").empty());
}

TEST_F(ModifyControllerModes, PortsAreAskedAboutOnceAndAllMixedNeedsNoReboot)
{
    EXPECT_EQ(Begin("ctrl slot=4 modify portmode=?").output, "\nAvailable options are:\n   raid\n   hba\n   mixed\n\n");

    ClearLog();
    const Turn asked = Begin("ctrl slot=4 port all modify portmode=hba");
    EXPECT_EQ(asked.prompt.rfind(kModesHbaOnQuestion, 0), 0u) << asked.prompt;
    // One "y" covers both ports: the empty prompt shows that 2I does not ask again, and each port
    // then gets its own 63 write.
    const Turn set = Continue("y");
    EXPECT_EQ(set.prompt, "");
    EXPECT_EQ(set.output, "Setting port 1I to portmode=hba\nSetting port 2I to portmode=hba\n");
    EXPECT_EQ(Writes("slot4"), (std::vector<std::string>{"63", "63"}));

    // With no port named, the controller is the target and one message stands for all its ports.
    EXPECT_EQ(Begin("ctrl slot=5 modify portmode=mixed").output,
              "No reboot is required for changes to take effect.\nSetting all ports to portmode=mixed\n");
}

TEST_F(ModifyControllerModes, AFailedPortKeepsTheLaterPortsAsTheyAre)
{
    // Makes the 63 write to slot 4 fail, so the command breaks off at port 1I.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x63, "slot4"), Sim::Fault::CommandStatus(4));
    ClearLog();
    const Turn turn = Begin("ctrl slot=4 port all modify portmode=raid forced");
    EXPECT_THAT(turn.output, HasSubstr("Setting port 1I to portmode=raid\n"));
    EXPECT_THAT(turn.output, HasSubstr("Error: This command did not complete properly."));
    EXPECT_THAT(turn.output, testing::Not(HasSubstr("Setting port 2I")));
    EXPECT_EQ(turn.result, 3);
    // The failed write is logged too, so a single 63 means that port 2I was never tried.
    EXPECT_EQ(Writes("slot4"), std::vector<std::string>{"63"});
}

} // namespace
